/*
 * Runs an HTTP POST with libcurl on a detached thread and reports the outcome as a notification.
 * The factories build an autoreleased object whose constructor starts the thread, and
 * MethodForThread then does the transfer from the thread's own copies. Whichever way the transfer
 * ends, one post is made from the worker, so observers must not assume that the GL thread made the
 * call.
 */
#include "LMREngine/Utils/Network/LMRHTTPClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <thread>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "LMRHTTPClient";
constexpr const char* kError = "ERROR";

void post(const std::string& name, const std::string& text) {
    // The reply ends at its first NUL byte, as the engine string's text always has.
    auto* string = new LMRString(text.substr(0, text.find('\0')));
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, string, false);
    // Gives up the reference that came with new; whoever keeps the text beyond the post needs a
    // reference of its own.
    string->release();
}

}  // namespace

// libcurl aborts the transfer when the returned count differs from the bytes it offered, so the
// full amount is reported.
size_t writefunc(char* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

LMRHTTPClient* LMRHTTPClient::SendDataToServer(const std::string& url, const std::string& userAgent,
                                               const std::string& body, const std::string& notificationName,
                                               Replies replies) {
    return engine::autoreleased(new LMRHTTPClient(url, userAgent, body, notificationName, replies));
}

LMRHTTPClient* LMRHTTPClient::SendDataToServer(const std::string& url, const std::string& body,
                                               const std::string& notificationName, Replies replies) {
    return SendDataToServer(url, "", body, notificationName, replies);
}

LMRHTTPClient::LMRHTTPClient(const std::string& url, const std::string& userAgent, const std::string& body,
                             const std::string& notificationName, Replies replies)
    : url_(url), userAgent_(userAgent), notificationName_(notificationName) {
    engine::log(engine::LogPriority::Debug, kTag, "LMRHTTPClient::LMRHTTPClient");
    // Must come before the thread starts, so that libcurl's global state is ready when the worker
    // makes its handle.
    NetworkSettings::initialiseLibrary();
    // Everything is captured by value because this object may be gone before the worker finishes.
    // The ticket is made on the calling thread and lives as long as the closure.
    std::thread([url, userAgent, body, notificationName, replies, ticket = engine::BackgroundWork::Ticket()] {
        MethodForThread(url, userAgent, body, notificationName, replies);
    }).detach();
}

int LMRHTTPClient::MethodForThread(const std::string& url, const std::string& userAgent,
                                   const std::string& body, const std::string& notificationName,
                                   Replies replies) {
    // Declared ahead of the handle so the transfer still counts as running during
    // curl_easy_cleanup; the exit clean-up leaves libcurl alone while the count is above zero.
    NetworkSettings::TransferScope transfer;
    CURL* handle = curl_easy_init();
    if (!handle) {
        std::fprintf(stderr, "curl_easy_init() failed\n");
        post(notificationName, kError);
        return 0;
    }
    std::string reply;
    // libcurl copies the address but not the POST body, so body must stay alive and unchanged
    // until the transfer ends. The closure's copy sees to that.
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Sent up to its first NUL, with libcurl's form content type.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writefunc);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    // Keeps libcurl from using signals for time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Concerns only the upgrade of plain protocols such as FTP; an https address still uses TLS.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(NetworkSettings::toMilliseconds(kConnectTimeoutSeconds)));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(NetworkSettings::toMilliseconds(kTransferTimeoutSeconds)));
    NetworkSettings::applyTlsOptions(handle);
    if (!userAgent.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    }
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A transfer error wins over the status, and any part of the reply already received is
    // dropped. With AnyStatus a 404 page is posted as the reply; with SuccessOnly it becomes
    // "ERROR".
    if (code != CURLE_OK) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(code));
        post(notificationName, kError);
    } else if (replies == Replies::SuccessOnly && (status < 200 || status > 299)) {
        engine::log(engine::LogPriority::Warn, kTag, "HTTP status %ld from %s", status, url.c_str());
        post(notificationName, kError);
    } else {
        post(notificationName, reply);
    }
    curl_easy_cleanup(handle);
    return 0;
}

}  // namespace lumora
