#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace server {

// httplib's server with its connections guarded against slow and idle clients, which each hold a
// request thread: httplib restarts its read time-out with every byte, so a request trickling in
// held its thread for as long as the client liked. Here a request's headers and body must arrive
// within the request deadline from its first byte, and while more connections are open than
// `busyConnections` a connection waiting for its next request is closed after `busyIdleGrace`
// instead of the keep-alive time; a new connection's first request may take the request deadline
// to begin unless more than `crowdedConnections` are open.
//
// With a TLS context the same loop speaks HTTPS: the handshake starts the first request's deadline
// (a handshake trickled in byte by byte is cut like a trickled request).
class HttpServer : public httplib::Server {
public:
    struct Guards {
        std::chrono::milliseconds requestDeadline{std::chrono::seconds(5)};
        std::size_t busyConnections = 64;
        std::chrono::milliseconds busyIdleGrace{100};
        // Past this many open connections even a new one waiting for its first request gets only
        // the grace.
        std::size_t crowdedConnections = 768;
    };

    explicit HttpServer(Guards guards) : guards_(guards) {}
    // Serves HTTPS with the context's certificate and key; the server takes a reference on it.
    HttpServer(Guards guards, SSL_CTX* tls);
    ~HttpServer() override;

    // A server context of a PEM certificate (chain) and key; throws std::runtime_error, saying
    // why, when either does not load or they do not match.
    static SSL_CTX* loadTlsContext(const std::string& certificateFile, const std::string& keyFile);

    // Connections being served or waiting for their next request.
    std::size_t openConnections() const { return connections_.load(); }

private:
    // The keep-alive loop of one connection, as httplib's own but with the guards; httplib's
    // request reading and answering run inside it.
    bool process_and_close_socket(socket_t sock) override;

    const Guards guards_;
    SSL_CTX* tls_ = nullptr;
    std::atomic<std::size_t> connections_{0};
};

}  // namespace server
