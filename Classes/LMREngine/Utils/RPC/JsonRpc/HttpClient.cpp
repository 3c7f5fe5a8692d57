/*
 * Posts a request body with libcurl and queues the pieces of the reply for the caller. Send blocks
 * while perform drives the transfer; during it libcurl calls back into StaticRecv, StaticHeader
 * and StaticProgress, which store data, pass on header lines and enforce the deadlines. Recv and
 * WaitRecv then take the queued pieces, and mutex_ guards the queue and the times against use from
 * another thread. The response time-out is shared by all clients and adapts to how earlier
 * transfers went.
 */
#include "LMREngine/Utils/RPC/JsonRpc/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "LMREngine/Utils/RPC/SocialProof.h"
#include "engine/platform/Log.h"

using lumora::NetworkSettings;

namespace Json {
namespace Rpc {

namespace {

constexpr const char* kTag = "HttpClient";

// Network time-outs run on real time, like libcurl's own: not on the engine's (settable) clock.
std::int64_t nowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. Its starting point is
    // arbitrary, so only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Longest wait between two looks at the deadlines while nothing happens on the socket.
constexpr int kMaxPollMs = 1000;

}  // namespace

// Each Send starts from this value. A time-out without any data raises it, and arriving data
// lowers it again until too many such time-outs have been counted.
std::atomic<int> HttpClient::timeoutTimer{HttpClient::kNormalTimeoutSeconds};
std::atomic<int> HttpClient::timeOutCountInASession{0};

HttpClient::HttpClient() {
    Initialize();
}

HttpClient::HttpClient(const std::string& address) : Client(address, 80) {
    Initialize();
    // Initialize clears the address, so it has to be set again afterwards. The port stays 0 and no
    // CURLOPT_PORT is given, so libcurl takes the port from the URL.
    SetAddress(address);
}

HttpClient::HttpClient(const std::string& address, std::uint16_t port) : Client(address, port) {
    Initialize();
    SetAddress(address);
    // Unlike SetPort, this also tells libcurl, whose port option overrides the one in the URL.
    ChangePort(port);
}

HttpClient::~HttpClient() {
    if (headers_) {
        curl_slist_free_all(headers_);
    }
    curl_slist_free_all(requestHeaders_);
    if (curlHandle_) {
        curl_easy_cleanup(curlHandle_);
    }
}

void HttpClient::Initialize() {
    NetworkSettings::initialiseLibrary();
    curlHandle_ = curl_easy_init();
    if (!curlHandle_) {
        engine::log(engine::LogPriority::Warn, kTag, "%s", curl_easy_strerror(CURLE_FAILED_INIT));
        return;
    }
    // These two options route the reply body into this object; without them libcurl would write it
    // to the standard output.
    curl_easy_setopt(curlHandle_, CURLOPT_WRITEFUNCTION, &HttpClient::StaticRecv);
    curl_easy_setopt(curlHandle_, CURLOPT_WRITEDATA, this);
    headers_ = curl_slist_append(headers_, "Content-Type: application/json-rpc");
    headers_ = curl_slist_append(headers_, "Accept: application/json-rpc");
    CURLcode code = curl_easy_setopt(curlHandle_, CURLOPT_HTTPHEADER, headers_);
    if (code == CURLE_OK) {
        code = curl_easy_setopt(curlHandle_, CURLOPT_POST, 1L);
    }
    if (code != CURLE_OK) {
        engine::log(engine::LogPriority::Warn, kTag, "%s", curl_easy_strerror(code));
        return;
    }
    // -1 leaves the queue of received pieces without a limit.
    recvListSize_ = -1;
    sendTimeMs_ = lastChunkTimeMs_ = nowMs();
    address_.clear();
    port_ = 0;
    format_ = RAW;
}

void HttpClient::ChangePort(std::uint16_t port) {
    SetPort(port);
    if (!curlHandle_) {
        return;
    }
    const CURLcode code = curl_easy_setopt(curlHandle_, CURLOPT_PORT, static_cast<long>(port));
    if (code != CURLE_OK) {
        engine::log(engine::LogPriority::Warn, kTag, "%s", curl_easy_strerror(code));
    }
}

// Returns 0 on success, -1 without an address, and otherwise the positive CURLcode of the failure.
// The reply is not returned here but waits in the queue.
int HttpClient::Send(const std::string& data) {
    if (address_.empty()) {
        return -1;
    }
    if (!curlHandle_) {
        return CURLE_FAILED_INIT;
    }
    NetworkSettings::TransferScope transfer;
    {
        // Both deadlines count from this moment, and the marks of an earlier transfer must not
        // affect this one.
        std::lock_guard<std::mutex> lock(mutex_);
        sendTimeMs_ = nowMs();
        lastChunkTimeMs_ = sendTimeMs_;
        gotAnyData_ = false;
        deadlineHit_ = false;
    }
    // A netstring puts the length in bytes before the data and a comma after it: "{}" is sent as
    // "2:{},".
    body_ = format_ == NETSTRING ? std::to_string(data.size()) + ":" + data + "," : data;

    // Keeps libcurl from using signals, which are process-wide and unsuitable when transfers run
    // on several threads.
    curl_easy_setopt(curlHandle_, CURLOPT_NOSIGNAL, 1L);
    // Traces for a maintainer, off in play: the standard output is the host's own.
    engine::log(engine::LogPriority::Debug, kTag,
                "curl_easy_setopt(m_curlHandle, CURLOPT_TIMEOUT, timeoutTimer)%d", timeoutTimer.load());
    // A copy for this transfer, so that another client changing the shared value does not move a
    // deadline already running.
    requestTimeout_ = timeoutTimer.load();
    // libcurl holds the hard cap; the sliding per-chunk deadline lives in the progress callback.
    curl_easy_setopt(curlHandle_, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(NetworkSettings::toMilliseconds(kMaxTransferSeconds)));
    curl_easy_setopt(curlHandle_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(NetworkSettings::toMilliseconds(kConnectTimeoutSeconds)));
    curl_easy_setopt(curlHandle_, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curlHandle_, CURLOPT_XFERINFOFUNCTION, &HttpClient::StaticProgress);
    curl_easy_setopt(curlHandle_, CURLOPT_XFERINFODATA, this);
    // Despite the name, 0 switches progress reports on; without it StaticProgress would not be
    // called and the sliding deadline would not work.
    curl_easy_setopt(curlHandle_, CURLOPT_NOPROGRESS, 0L);
    NetworkSettings::applyTlsOptions(curlHandle_);
    // The game id's key rides in the HTTP layer, to the host that gave it only.
    curl_slist* headers = nullptr;
    // The fixed headers are copied into a fresh list for each request, so a cookie or proof from
    // an earlier Send does not pile up or go out again.
    for (curl_slist* line = headers_; line; line = line->next)
        headers = curl_slist_append(headers, line->data);
    const std::string cookie = lumora::CallerCookie::headerFor(address_);
    if (!cookie.empty()) {
        headers = curl_slist_append(headers, cookie.c_str());
    }
    // So is the social network's proof of the signed-in player, to the game server only.
    const std::string proof = lumora::SocialProof::headerFor(address_);
    if (!proof.empty()) {
        headers = curl_slist_append(headers, proof.c_str());
    }
    // libcurl does not copy the list, so it has to live as long as the handle may use it. The
    // previous one can go now because no transfer is running and the new one is installed at once.
    curl_slist_free_all(requestHeaders_);
    requestHeaders_ = headers;
    curl_easy_setopt(curlHandle_, CURLOPT_HTTPHEADER, requestHeaders_);
    curl_easy_setopt(curlHandle_, CURLOPT_HEADERFUNCTION, &HttpClient::StaticHeader);
    curl_easy_setopt(curlHandle_, CURLOPT_HEADERDATA, this);

    CURLcode code = curl_easy_setopt(curlHandle_, CURLOPT_URL, address_.c_str());
    if (code == CURLE_OK) {
        // libcurl keeps only the pointer, which is why the body is a member and must not change
        // during the transfer. The size is passed separately, so the body is not measured as a C
        // string.
        code = curl_easy_setopt(curlHandle_, CURLOPT_POSTFIELDS, body_.data());
    }
    if (code == CURLE_OK) {
        code =
            curl_easy_setopt(curlHandle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    }
    if (code != CURLE_OK) {
        engine::log(engine::LogPriority::Warn, kTag, "%s", curl_easy_strerror(code));
        return code;
    }

    code = perform();
    // A deadline hit in StaticProgress reaches here as an abort; callers should see it as the
    // time-out it is.
    if (code == CURLE_ABORTED_BY_CALLBACK && deadlineHit_) {
        code = CURLE_OPERATION_TIMEDOUT;
    }
    if (code == CURLE_OK) {
        return 0;
    }
    engine::log(engine::LogPriority::Warn, kTag, "%s", curl_easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a wholly silent server raises the time-out for later requests; a reply that stalled
        // midway does not.
        if (!gotAnyData_) {
            timeoutTimer.store(kRaisedTimeoutSeconds);
            ++timeOutCountInASession;
        }
        lastChunkTimeMs_ = nowMs();
    }
    return code;
}

// The transfer on a multi handle of its own, so that the deadlines are looked at as often as they
// need: the easy interface may sleep a whole second between progress calls while the line is quiet.
CURLcode HttpClient::perform() {
    CURLM* multi = curl_multi_init();
    if (!multi) {
        return CURLE_OUT_OF_MEMORY;
    }
    if (curl_multi_add_handle(multi, curlHandle_) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    bool finished = false;
    int running = 1;
    while (!finished) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curlHandle_) {
                // The message belongs to the multi handle, so the result is copied out before
                // further calls on that handle.
                result = message->data.result;
                finished = true;
            }
        }
        if (finished || running == 0) {
            break;
        }
        std::int64_t wait;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The extra millisecond makes the wait end just after the deadline: with 300 ms left
            // it is 301. The clamp below turns an already passed deadline into 1 ms and a distant
            // one into kMaxPollMs. The next curl_multi_perform then lets StaticProgress stop the
            // transfer.
            wait = deadlineMs() - nowMs() + 1;
        }
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<std::int64_t>(wait, 1, kMaxPollMs)),
                        nullptr);
    }
    // The easy handle is detached before the multi handle goes, so it remains usable for the next
    // Send.
    curl_multi_remove_handle(multi, curlHandle_);
    curl_multi_cleanup(multi);
    return result;
}

// Call with mutex_ held. Each received chunk pushes the sliding deadline on: a chunk at 8,000 ms
// with a 10-second time-out gives 18,000 ms, unless the cap counted from the start of the request
// comes earlier.
std::int64_t HttpClient::deadlineMs() const {
    const std::int64_t sliding = lastChunkTimeMs_ + NetworkSettings::toMilliseconds(requestTimeout_);
    const std::int64_t cap = sendTimeMs_ + NetworkSettings::toMilliseconds(kMaxTransferSeconds);
    return std::min(sliding, cap);
}

bool HttpClient::deadlinePassed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (nowMs() < deadlineMs()) {
        return false;
    }
    // Tells Send that the abort came from a deadline.
    deadlineHit_ = true;
    return true;
}

int HttpClient::StaticProgress(void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes libcurl abort the transfer.
    return static_cast<HttpClient*>(object)->deadlinePassed() ? 1 : 0;
}

// libcurl calls this for each header line, the status line included; takeHeader picks out what it
// needs. The data has no terminating zero, so the length must be passed along.
size_t HttpClient::StaticHeader(char* data, size_t size, size_t nmemb, void* object) {
    const size_t length = size * nmemb;
    lumora::CallerCookie::takeHeader(static_cast<HttpClient*>(object)->address_, std::string(data, length));
    return length;
}

size_t HttpClient::StaticRecv(char* data, size_t size, size_t nmemb, void* object) {
    const size_t length = size * nmemb;
    static_cast<HttpClient*>(object)->StoreRecv(std::string(data, length));
    // Any other count than the one received would make libcurl fail the transfer.
    return length;
}

void HttpClient::StoreRecv(const std::string& chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastChunkTimeMs_ = nowMs();
    gotAnyData_ = true;
    engine::log(
        engine::LogPriority::Debug, kTag, "Request response delay %lld",
        static_cast<long long>((lastChunkTimeMs_ - sendTimeMs_) / NetworkSettings::millisecondsPerSecond()));
    // After more silent time-outs than this limit, the raised value stays even when data arrives.
    if (timeOutCountInASession.load() <= kTimeoutCountKeepingRaised) {
        timeoutTimer.store(kNormalTimeoutSeconds);
    }
    recvList_.push_back(chunk);
    // The oldest piece gives way: with a limit of 2, a third chunk pushes out the first. A limit
    // of 0 keeps nothing.
    if (recvListSize_ != -1 && recvList_.size() > static_cast<std::size_t>(recvListSize_)) {
        recvList_.pop_front();
    }
}

// Hands over one piece as libcurl delivered it, not the whole reply; a caller joins the pieces by
// calling until it gets 0.
ssize_t HttpClient::Recv(std::string& data) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (recvList_.empty()) {
        return 0;
    }
    data = std::move(recvList_.front());
    recvList_.pop_front();
    return static_cast<ssize_t>(data.size());
}

// Waits without a limit, so a piece must be queued already or another thread must be in Send. If
// data already holds text, it returns at once with that length.
ssize_t HttpClient::WaitRecv(std::string& data) {
    while (data.empty()) {
        if (Recv(data) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return static_cast<ssize_t>(data.size());
}

// Gives 0 when the time runs out with nothing received.
ssize_t HttpClient::WaitRecv(std::string& data, unsigned int seconds) {
    const std::int64_t end = nowMs() + NetworkSettings::toMilliseconds(seconds);
    while (data.empty() && nowMs() < end) {
        if (Recv(data) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return static_cast<ssize_t>(data.size());
}

void HttpClient::SetRecvListSize(int size) {
    // Everything below -1 counts as no limit. Pieces already queued are not trimmed here.
    recvListSize_ = size < -1 ? -1 : size;
}

}  // namespace Rpc
}  // namespace Json
