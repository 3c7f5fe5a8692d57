#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "LMREngine/Utils/RPC/JsonRpc/Client.h"

namespace Json {
namespace Rpc {

// Posts one JSON-RPC request body over HTTP(S) with libcurl and keeps the reply as the chunks
// libcurl hands over. One object serves one send, on one thread.
//
// Time-outs, in seconds of NetworkSettings (shrunk in tests): a request gets `timeoutTimer`
// seconds to send its first byte of reply, and each chunk gives it that long again, never more
// than kMaxTransferSeconds from the send. `timeoutTimer` is shared by the process: it rises to
// kRaisedTimeoutSeconds after a request that timed out with no reply at all, and goes back to
// kNormalTimeoutSeconds with the next reply, unless three such time-outs have happened.
class HttpClient : public Client {
public:
    static constexpr int kNormalTimeoutSeconds = 45;
    static constexpr int kRaisedTimeoutSeconds = 60;
    static constexpr int kMaxTransferSeconds = 180;
    static constexpr int kConnectTimeoutSeconds = 20;
    static constexpr int kTimeoutCountKeepingRaised = 2;

    // The time-out the next request starts with.
    static std::atomic<int> timeoutTimer;
    // Requests since the process started that timed out before any reply arrived.
    static std::atomic<int> timeOutCountInASession;

    HttpClient();
    explicit HttpClient(const std::string& address);
    HttpClient(const std::string& address, std::uint16_t port);
    ~HttpClient() override;

    void Initialize();
    void ChangeAddress(const std::string& address) { SetAddress(address); }
    void ChangePort(std::uint16_t port);

    // Posts the body and returns once the transfer has ended: 0 when it completed (whatever the
    // HTTP status), -1 for an empty address, otherwise libcurl's error code (a time-out is 28).
    int Send(const std::string& data);

    bool Connect() override { return false; }
    // Moves the oldest stored chunk into `data` and returns its length; 0 when none is stored.
    ssize_t Recv(std::string& data) override;
    void Close() override {}
    int GetSocket() const { return -1; }

    // Repeat Recv until something arrives (the second form gives up after `seconds`).
    ssize_t WaitRecv(std::string& data);
    ssize_t WaitRecv(std::string& data, unsigned int seconds);

    // Stored chunks beyond the limit push out the oldest; -1 is no limit.
    void SetRecvListSize(int size);
    int GetRecvListSize() const { return recvListSize_; }

    // libcurl's write callback: the bytes are one chunk.
    static size_t StaticRecv(char* data, size_t size, size_t nmemb, void* object);
    // libcurl's header callback: one header line of the reply.
    static size_t StaticHeader(char* data, size_t size, size_t nmemb, void* object);
    void StoreRecv(const std::string& chunk);

private:
    static int StaticProgress(void* object, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    bool deadlinePassed();
    std::int64_t deadlineMs() const;
    CURLcode perform();

    int requestTimeout_ = kNormalTimeoutSeconds;
    std::int64_t sendTimeMs_ = 0;
    std::int64_t lastChunkTimeMs_ = 0;
    bool gotAnyData_ = false;
    bool deadlineHit_ = false;
    CURL* curlHandle_ = nullptr;
    curl_slist* headers_ = nullptr;
    // headers_ and the cookie of the send under way.
    curl_slist* requestHeaders_ = nullptr;
    std::string body_;
    std::list<std::string> recvList_;
    int recvListSize_ = -1;
    std::mutex mutex_;
};

}  // namespace Rpc
}  // namespace Json
