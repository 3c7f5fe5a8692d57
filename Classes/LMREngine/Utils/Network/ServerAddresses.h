#pragma once

#include <string>

namespace lumora {

// Every host and key the game's services need, as one deployment's settings. An empty host of ours
// stands for the game server's base; the store hosts and listing keep their public defaults.
struct DeploymentSettings {
    static constexpr const char* kDefaultStoreListing =
        "https://play.google.com/store/apps/details?id=com.kestrane.glimmerhall";
    static constexpr const char* kDefaultGooglePlayHost = "play.google.com";
    static constexpr const char* kDefaultAmazonHost = "www.amazon.com";

    std::string gameServerBase;
    std::string socialPictureHost;
    std::string storeListing = kDefaultStoreListing;
    std::string googlePlayHost = kDefaultGooglePlayHost;
    std::string amazonHost = kDefaultAmazonHost;
    std::string webSite;
    std::string socialPageBase;
    std::string supportSite;
    std::string storyWebHost;
    std::string inHouseTrackerHost;
    std::string eventTrackerHost;
    std::string errorTrackerHost;
    std::string clubProductionHost;
    std::string clubStagingHost;
    std::string receiptKeyFile;
    std::string clubKeyFile;
    // The key the local social network signs its login tokens with (the desktop's stand-in).
    std::string socialKeyFile;
    std::string kontagentKey;
    std::string flurryKey;
    std::string adjustKey;
    std::string remoteVariablesAppId;
    std::string remoteVariablesDevelopmentKey;
    std::string remoteVariablesProductionKey;
    std::string extraCABundle;  // PEM file added to the system's roots; empty: none

    // The settings with each GLH_* variable that is set in place of the base's value (README lists
    // them); unset variables keep the base's.
    static DeploymentSettings fromEnvironment(DeploymentSettings base);
};

// Where the game's servers are: the game server's base address, from which its JSON-RPC address and
// the web address of its files are made, and every other host and key of the deployment beside it.
// The host sets them at start (from the GLH_* variables), tests point them at the local server.
// Safe from any thread.
class ServerAddresses {
public:
    static constexpr const char* kDefaultStoreListing = DeploymentSettings::kDefaultStoreListing;
    static constexpr const char* kDefaultGooglePlayHost = DeploymentSettings::kDefaultGooglePlayHost;
    static constexpr const char* kDefaultAmazonHost = DeploymentSettings::kDefaultAmazonHost;

    // An address ending in "/"; one is added when missing. Empty: no server set.
    static void setGameServerBase(const std::string& url);
    static std::string gameServerBase();
    // The base followed by "jsonrpc/v1/"; empty while no base is set.
    static std::string gameServerRPC();

    // The base of the social network's picture addresses ("https://host", no trailing "/"); while
    // none is set the game server's base stands in, so the offline social network asks the local
    // server.
    static void setSocialPictureHost(const std::string& url);
    static std::string socialPictureHost();

    // The game's web site and the base of the social network's pages, each ending in "/" (one is
    // added when missing); while none is set the game server's base stands in.
    static void setWebSiteBase(const std::string& url);
    static std::string webSiteBase();
    static void setSocialPageBase(const std::string& url);
    static std::string socialPageBase();

    static void setStoreListingAddress(const std::string& url);
    static std::string storeListingAddress();
    static void setGooglePlayStoreHost(const std::string& host);
    static std::string googlePlayStoreHost();
    static void setAmazonStoreHost(const std::string& host);
    static std::string amazonStoreHost();

    // The whole deployment at once; the extra CA bundle goes to the network settings.
    static void setDeployment(const DeploymentSettings& settings);
    // As set, with nothing filled in.
    static DeploymentSettings deployment();

    // The hosts of ours, each as "scheme://host/" (a "/" added when missing), the game server's
    // base when unset.
    static std::string supportSite();
    static std::string storyWebHost();
    static std::string inHouseTrackerHost();
    static std::string eventTrackerHost();
    static std::string errorTrackerHost();
    static std::string clubProductionHost();
    static std::string clubStagingHost();

    // The server settings empty again, the store settings at their defaults. For tests.
    static void Reset();
};

}  // namespace lumora
