#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// One request as the server read it.
struct HttpRequest {
    std::string method;
    std::string target;  // the path and query as sent
    std::string version;
    HttpHeaders headers;  // in arrival order, names as sent
    std::string body;
    std::int64_t receivedAtMs = 0;  // steady clock, when the body was complete

    bool hasHeader(const std::string& name) const;  // names compare case-insensitively
    // The first value of a header; empty when it is missing.
    std::string header(const std::string& name) const;
};

// What the server does with one request.
struct HttpReply {
    enum class Ending {
        Complete,          // the reply is sent, then the connection is closed
        DropBeforeReply,   // the connection is closed once the request is read; nothing is sent
        DropAfterHeaders,  // status line and headers go out, then the connection is closed mid-body
        Hang,  // nothing is ever sent; the connection stays open until the client or the server goes
    };

    int status = 200;
    std::string reason;   // empty: the usual phrase for the status
    HttpHeaders headers;  // extra headers; Content-Length or Transfer-Encoding and Connection are added
    std::string body;     // sent with a Content-Length when `parts` is empty
    // When not empty, the body is sent as these pieces, each flushed alone, with `partIntervalMs` of
    // silence before every piece after the first (a reply trickling in).
    std::vector<std::string> parts;
    int partIntervalMs = 0;
    bool chunkedEncoding = true;  // pieces framed as chunked transfer coding, else one Content-Length
    int delayMs = 0;              // silence before the status line
    Ending ending = Ending::Complete;

    static HttpReply text(int status, std::string body, std::string contentType = "text/plain");
    static HttpReply json(std::string body) { return text(200, std::move(body), "application/json-rpc"); }
};

// A small HTTP/1.1 server on an ephemeral 127.0.0.1 port, for tests. It records every request and
// answers from a script: a handler if one is set, else the queued replies in order, else the
// standing reply. Each connection gets its own thread, so slow replies do not hold up others.
// With `tls` it speaks HTTPS with a self-signed certificate made at start with the openssl
// command; the certificate names `certificateHost` (an IP address or a DNS name).
//
//     HttpTestServer server;
//     server.setReply(HttpReply::json("{\"result\":1}"));
//     ... post to server.url("/jsonrpc/v1/") ...
//     server.waitForRequests(1, 5000);
//     EXPECT_EQ(server.requests()[0].body, ...);
//
// Every connection is closed after its one reply (no keep-alive); request bodies are read by
// Content-Length, and "Expect: 100-continue" is answered.
class HttpTestServer {
public:
    struct Options {
        bool tls = false;
        std::string certificateHost = "127.0.0.1";
    };

    HttpTestServer();
    explicit HttpTestServer(Options options);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>" (https with TLS).
    std::string url(const std::string& path = "/") const;
    // The self-signed certificate, to be trusted as a CA by the client; empty without TLS.
    const std::string& certificateFile() const { return certificateFile_; }

    void setReply(HttpReply reply);
    void queueReply(HttpReply reply);
    void setHandler(std::function<HttpReply(const HttpRequest&)> handler);

    std::vector<HttpRequest> requests() const;
    std::size_t requestCount() const;
    // Waits until at least `count` requests were read; false when the time ran out first.
    bool waitForRequests(std::size_t count, int timeoutMs) const;
    // Connections that were accepted (TLS ones that failed their handshake included).
    std::size_t connectionCount() const { return connections_.load(); }

    // Stops accepting, wakes every waiting reply and joins every thread. The destructor calls it.
    void stop();

    // A loopback port with nothing listening on it (connections are refused).
    static int unusedPort();

private:
    struct Tls;

    void acceptLoop();
    void serve(int fd);
    HttpReply replyFor(const HttpRequest& request);
    // Sleeps up to `ms`; false when the server is stopping.
    bool pause(int ms);

    Options options_;
    int listenFd_ = -1;
    int port_ = 0;
    std::string certificateFile_;
    std::string keyFile_;
    std::string folder_;
    std::unique_ptr<Tls> tls_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<HttpRequest> requests_;
    std::deque<HttpReply> queued_;
    HttpReply standing_;
    std::function<HttpReply(const HttpRequest&)> handler_;

    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};
    std::thread acceptThread_;
    std::mutex threadsMutex_;
    std::vector<std::thread> connectionThreads_;
};

}  // namespace testing_support
