#include "LMREngine/Utils/Network/ServerAddresses.h"

#include <mutex>

namespace lumora {
namespace {

std::mutex& addressMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string gameServerBaseUrl;
std::string socialPictureHostUrl;
std::string webSiteBaseUrl;
std::string socialPageBaseUrl;
std::string storeListingUrl = ServerAddresses::kDefaultStoreListing;
std::string googlePlayHostName = ServerAddresses::kDefaultGooglePlayHost;
std::string amazonHostName = ServerAddresses::kDefaultAmazonHost;

void store(std::string& setting, const std::string& value) {
    std::lock_guard<std::mutex> lock(addressMutex());
    setting = value;
}

std::string read(const std::string& setting) {
    std::lock_guard<std::mutex> lock(addressMutex());
    return setting;
}

void storeBase(std::string& setting, const std::string& url) {
    std::lock_guard<std::mutex> lock(addressMutex());
    setting = url;
    if (!setting.empty() && setting.back() != '/') {
        setting.push_back('/');
    }
}

// The setting, or the game server's base while it is empty.
std::string baseOrGameServer(const std::string& setting) {
    const std::string base = read(setting);
    return base.empty() ? ServerAddresses::gameServerBase() : base;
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
    return base.empty() ? base : base + "jsonrpc/v1/";
}

void ServerAddresses::setSocialPictureHost(const std::string& url) {
    std::lock_guard<std::mutex> lock(addressMutex());
    socialPictureHostUrl = url;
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
            host.pop_back();
        }
    }
    return host;
}

void ServerAddresses::setWebSiteBase(const std::string& url) {
    storeBase(webSiteBaseUrl, url);
}

std::string ServerAddresses::webSiteBase() {
    return baseOrGameServer(webSiteBaseUrl);
}

void ServerAddresses::setSocialPageBase(const std::string& url) {
    storeBase(socialPageBaseUrl, url);
}

std::string ServerAddresses::socialPageBase() {
    return baseOrGameServer(socialPageBaseUrl);
}

void ServerAddresses::setStoreListingAddress(const std::string& url) {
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

void ServerAddresses::Reset() {
    std::lock_guard<std::mutex> lock(addressMutex());
    gameServerBaseUrl.clear();
    socialPictureHostUrl.clear();
    webSiteBaseUrl.clear();
    socialPageBaseUrl.clear();
    storeListingUrl = kDefaultStoreListing;
    googlePlayHostName = kDefaultGooglePlayHost;
    amazonHostName = kDefaultAmazonHost;
}

}  // namespace lumora
