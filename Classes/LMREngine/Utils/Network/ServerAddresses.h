#pragma once

#include <string>

namespace lumora {

// Where the game's servers are: one setting for the game server's base address, from which its
// JSON-RPC address and the web address of its files are made, and the social network's picture
// host. The host sets them at start (from GLH_SERVER_URL), tests point them at the local server.
// Beside them the game's store listing and the host names that tell which store a listing
// belongs to. Safe from any thread.
class ServerAddresses {
public:
    static constexpr const char* kDefaultStoreListing =
        "https://play.google.com/store/apps/details?id=com.kestrane.glimmerhall";
    static constexpr const char* kDefaultGooglePlayHost = "play.google.com";
    static constexpr const char* kDefaultAmazonHost = "www.amazon.com";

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

    // The server settings empty again, the store settings at their defaults. For tests.
    static void Reset();
};

}  // namespace lumora
