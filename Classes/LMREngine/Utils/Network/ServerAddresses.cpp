/*
 * Holds one deployment's addresses and keys in a single settings object behind one mutex, and
 * hands out copies. Values arrive through single setters or all at once through setDeployment,
 * usually after fromEnvironment has laid the environment over a base. Slashes are put right partly
 * on storing and partly on reading, and an empty host falls back to the game server's base only
 * when read. The mutex is not recursive, so code that holds it must not call another accessor.
 */
#include "LMREngine/Utils/Network/ServerAddresses.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "LMREngine/Utils/Network/NetworkSettings.h"

namespace lumora {
namespace {

std::mutex& addressMutex() {
    static std::mutex mutex;
    return mutex;
}
DeploymentSettings current;
// These references name fields inside current. Assigning a whole new DeploymentSettings to current
// changes the strings in place, so the references stay valid.
std::string& gameServerBaseUrl = current.gameServerBase;
std::string& socialPictureHostUrl = current.socialPictureHost;
std::string& storeListingUrl = current.storeListing;
std::string& googlePlayHostName = current.googlePlayHost;
std::string& amazonHostName = current.amazonHost;
std::string& webSiteBaseUrl = current.webSite;
std::string& socialPageBaseUrl = current.socialPageBase;

// Empty stays empty, so an unset address never turns into a lone "/".
std::string withSlash(std::string url) {
    if (!url.empty() && url.back() != '/') {
        url.push_back('/');
    }
    return url;
}

// Reads the chosen host and its fallback under one lock, so both come from the same state. The
// slash goes on the returned copy and the stored value stays as it was: with webSite empty and a
// base of "host/", the result is "host/".
std::string ours(std::string DeploymentSettings::*host) {
    std::lock_guard<std::mutex> lock(addressMutex());
    const std::string& set = current.*host;
    return withSlash(set.empty() ? current.gameServerBase : set);
}

void fromVariable(const char* name, std::string& setting) {
    // A variable set to the empty text counts as unset, so the environment can replace a value but
    // cannot blank one.
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
        setting = value;
    }
}

// Taking the reference before the lock is fine, since it always names the same string; only the
// contents need guarding.
void store(std::string& setting, const std::string& value) {
    std::lock_guard<std::mutex> lock(addressMutex());
    setting = value;
}

// The returned copy is made before the lock is released, so a later store cannot change it.
std::string read(const std::string& setting) {
    std::lock_guard<std::mutex> lock(addressMutex());
    return setting;
}

// Adds the slash on storing: "host" is kept as "host/", and an empty address stays empty to mean
// unset.
void storeBase(std::string& setting, const std::string& url) {
    std::lock_guard<std::mutex> lock(addressMutex());
    setting = url;
    if (!setting.empty() && setting.back() != '/') {
        setting.push_back('/');
    }
}

}  // namespace

void ServerAddresses::setGameServerBase(const std::string& url) {
    storeBase(gameServerBaseUrl, url);
}

std::string ServerAddresses::gameServerBase() {
    std::lock_guard<std::mutex> lock(addressMutex());
    return gameServerBaseUrl;
}

std::string ServerAddresses::gameServerRPC() {
    const std::string base = gameServerBase();
    // Relies on the base's closing "/" to join the path; without a base, a bare path would look
    // like a usable address.
    return base.empty() ? base : base + "jsonrpc/v1/";
}

void ServerAddresses::setSocialPictureHost(const std::string& url) {
    std::lock_guard<std::mutex> lock(addressMutex());
    socialPictureHostUrl = url;
    // Removes every trailing slash, so "host//" becomes "host".
    while (!socialPictureHostUrl.empty() && socialPictureHostUrl.back() == '/') {
        socialPictureHostUrl.pop_back();
    }
}

std::string ServerAddresses::socialPictureHost() {
    std::string host;
    {
        std::lock_guard<std::mutex> lock(addressMutex());
        host = socialPictureHostUrl;
    }
    if (host.empty()) {
        host = gameServerBase();
        if (!host.empty()) {
            // The base is stored with a closing "/", while picture addresses are built on a host
            // without one.
            host.pop_back();
        }
    }
    return host;
}

void ServerAddresses::setWebSiteBase(const std::string& url) {
    storeBase(webSiteBaseUrl, url);
}

std::string ServerAddresses::webSiteBase() {
    // A site stored by setWebSiteBase already ends in "/"; one that came through setDeployment is
    // stored as given and gets its slash here.
    return ours(&DeploymentSettings::webSite);
}

void ServerAddresses::setSocialPageBase(const std::string& url) {
    storeBase(socialPageBaseUrl, url);
}

std::string ServerAddresses::socialPageBase() {
    return ours(&DeploymentSettings::socialPageBase);
}

void ServerAddresses::setStoreListingAddress(const std::string& url) {
    // Stored exactly as given: a listing is a complete address, and a slash added after its query
    // would change it.
    store(storeListingUrl, url);
}

std::string ServerAddresses::storeListingAddress() {
    return read(storeListingUrl);
}

void ServerAddresses::setGooglePlayStoreHost(const std::string& host) {
    store(googlePlayHostName, host);
}

std::string ServerAddresses::googlePlayStoreHost() {
    return read(googlePlayHostName);
}

void ServerAddresses::setAmazonStoreHost(const std::string& host) {
    store(amazonHostName, host);
}

std::string ServerAddresses::amazonStoreHost() {
    return read(amazonHostName);
}

// Works on its own copy and touches no shared state, so the result takes effect only once it is
// passed to setDeployment. Values are taken as written, without any slash being added or removed.
DeploymentSettings DeploymentSettings::fromEnvironment(DeploymentSettings base) {
    DeploymentSettings settings = std::move(base);
    fromVariable("GLH_SERVER_URL", settings.gameServerBase);
    fromVariable("GLH_PICTURE_HOST", settings.socialPictureHost);
    fromVariable("GLH_STORE_LISTING", settings.storeListing);
    fromVariable("GLH_GOOGLE_PLAY_HOST", settings.googlePlayHost);
    fromVariable("GLH_AMAZON_HOST", settings.amazonHost);
    fromVariable("GLH_WEB_SITE", settings.webSite);
    fromVariable("GLH_SOCIAL_PAGE_BASE", settings.socialPageBase);
    fromVariable("GLH_SUPPORT_SITE", settings.supportSite);
    fromVariable("GLH_STORY_HOST", settings.storyWebHost);
    fromVariable("GLH_TRACKER_HOST", settings.inHouseTrackerHost);
    fromVariable("GLH_EVENT_TRACKER_HOST", settings.eventTrackerHost);
    fromVariable("GLH_ERROR_TRACKER_HOST", settings.errorTrackerHost);
    fromVariable("GLH_CLUB_HOST", settings.clubProductionHost);
    fromVariable("GLH_CLUB_STAGING_HOST", settings.clubStagingHost);
    fromVariable("GLH_RECEIPT_KEY_FILE", settings.receiptKeyFile);
    fromVariable("GLH_CLUB_KEY_FILE", settings.clubKeyFile);
    fromVariable("GLH_SOCIAL_KEY_FILE", settings.socialKeyFile);
    fromVariable("GLH_KONTAGENT_KEY", settings.kontagentKey);
    fromVariable("GLH_FLURRY_KEY", settings.flurryKey);
    fromVariable("GLH_ADJUST_KEY", settings.adjustKey);
    fromVariable("GLH_REMOTE_VARIABLES_APP_ID", settings.remoteVariablesAppId);
    fromVariable("GLH_REMOTE_VARIABLES_DEV_KEY", settings.remoteVariablesDevelopmentKey);
    fromVariable("GLH_REMOTE_VARIABLES_PROD_KEY", settings.remoteVariablesProductionKey);
    // Only recorded here; setDeployment hands the path on to NetworkSettings.
    fromVariable("GLH_CA_BUNDLE", settings.extraCABundle);
    return settings;
}

void ServerAddresses::setDeployment(const DeploymentSettings& settings) {
    {
        // The lock covers the copy alone, because the two setters called afterwards lock the same
        // mutex themselves.
        std::lock_guard<std::mutex> lock(addressMutex());
        current = settings;
    }
    // Through the setters, so the base and picture host take their usual form.
    setGameServerBase(settings.gameServerBase);
    setSocialPictureHost(settings.socialPictureHost);
    // An empty path leaves whatever bundle NetworkSettings already holds.
    if (!settings.extraCABundle.empty()) {
        NetworkSettings::setExtraCABundle(settings.extraCABundle);
    }
}

// Hosts left empty come back empty here, unlike from the single getters, which put the game
// server's base in their place.
DeploymentSettings ServerAddresses::deployment() {
    std::lock_guard<std::mutex> lock(addressMutex());
    return current;
}

// Like the tracker, story and club hosts, this one has no setter of its own and changes only with
// the whole deployment.
std::string ServerAddresses::supportSite() {
    return ours(&DeploymentSettings::supportSite);
}

std::string ServerAddresses::storyWebHost() {
    return ours(&DeploymentSettings::storyWebHost);
}

std::string ServerAddresses::inHouseTrackerHost() {
    return ours(&DeploymentSettings::inHouseTrackerHost);
}

std::string ServerAddresses::eventTrackerHost() {
    return ours(&DeploymentSettings::eventTrackerHost);
}

std::string ServerAddresses::errorTrackerHost() {
    return ours(&DeploymentSettings::errorTrackerHost);
}

std::string ServerAddresses::clubProductionHost() {
    return ours(&DeploymentSettings::clubProductionHost);
}

std::string ServerAddresses::clubStagingHost() {
    return ours(&DeploymentSettings::clubStagingHost);
}

void ServerAddresses::Reset() {
    std::lock_guard<std::mutex> lock(addressMutex());
    // A fresh object brings back the defaults written in the struct, so a field added there is
    // reset without a change here.
    current = DeploymentSettings();
}

}  // namespace lumora
