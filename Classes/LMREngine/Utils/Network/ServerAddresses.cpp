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

}  // namespace

void ServerAddresses::setGameServerBase(const std::string& url) {
    std::lock_guard<std::mutex> lock(addressMutex());
    gameServerBaseUrl = url;
    if (!gameServerBaseUrl.empty() && gameServerBaseUrl.back() != '/') {
        gameServerBaseUrl.push_back('/');
    }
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

void ServerAddresses::Reset() {
    std::lock_guard<std::mutex> lock(addressMutex());
    gameServerBaseUrl.clear();
    socialPictureHostUrl.clear();
}

}  // namespace lumora
