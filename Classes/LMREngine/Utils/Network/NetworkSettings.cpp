#include "LMREngine/Utils/Network/NetworkSettings.h"

#include <cstdlib>
#include <mutex>

namespace lumora {

namespace {

std::atomic<int> millisecondsPerSecond_{1000};
std::atomic<int> runningTransfers_{0};
std::mutex caMutex;
std::string extraCABundle_;

void cleanUpAtExit() {
    // A detached worker that is still in a transfer keeps libcurl's state; the process ends anyway.
    if (runningTransfers_.load() == 0) {
        curl_global_cleanup();
    }
}

}  // namespace

void NetworkSettings::initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_ALL);
        std::atexit(cleanUpAtExit);
    });
}

void NetworkSettings::setMillisecondsPerSecond(int milliseconds) {
    millisecondsPerSecond_.store(milliseconds > 0 ? milliseconds : 1);
}

int NetworkSettings::millisecondsPerSecond() {
    return millisecondsPerSecond_.load();
}

void NetworkSettings::setExtraCABundle(const std::string& path) {
    std::lock_guard<std::mutex> lock(caMutex);
    extraCABundle_ = path;
}

std::string NetworkSettings::extraCABundle() {
    std::lock_guard<std::mutex> lock(caMutex);
    return extraCABundle_;
}

void NetworkSettings::applyTlsOptions(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string bundle = extraCABundle();
    if (!bundle.empty()) {
        // Replaces libcurl's bundle file only; the system's certificate folder (libcurl's CA path)
        // is still searched, so the system's authorities stay trusted.
        curl_easy_setopt(handle, CURLOPT_CAINFO, bundle.c_str());
    }
}

NetworkSettings::TransferScope::TransferScope() {
    ++runningTransfers_;
}

NetworkSettings::TransferScope::~TransferScope() {
    --runningTransfers_;
}

int NetworkSettings::runningTransfers() {
    return runningTransfers_.load();
}

}  // namespace lumora
