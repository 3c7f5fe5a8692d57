#include "server/core/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// How often a connection waiting for its next request looks again at how busy the server is.
constexpr std::chrono::milliseconds kWaitSlice{50};
constexpr std::size_t kReadBufferBytes = 4096;

// True once the socket is ready for the events (or has failed, which the next call reports); false
// when the time came first.
bool waitUntil(int fd, short events, Clock::time_point until) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched{fd, events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// Waits for what a TLS call asked for; false when the time came first or the call failed for good.
bool waitForTls(SSL* ssl, int fd, int result, Clock::time_point until) {
    switch (SSL_get_error(ssl, result)) {
        case SSL_ERROR_WANT_READ:
            return waitUntil(fd, POLLIN, until);
        case SSL_ERROR_WANT_WRITE:
            return waitUntil(fd, POLLOUT, until);
        default:
            return false;
    }
}

// The server side of the handshake on a non-blocking socket, by the deadline.
bool acceptTls(SSL* ssl, int fd, Clock::time_point deadline) {
    for (;;) {
        const int result = SSL_accept(ssl);
        if (result == 1) {
            return true;
        }
        if (!waitForTls(ssl, fd, result, deadline)) {
            return false;
        }
    }
}

// A connection's socket as httplib reads and writes it, with reads buffered as httplib's own stream
// does (it reads the headers a byte at a time) and held to the deadline of the request being read.
// Plain, or TLS once a handshake has succeeded.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int fd, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout)
        : fd_(fd), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    void useTls(SSL* ssl) { ssl_ = ssl; }
    // The request that begins now must be read by the deadline.
    void beginRequest(Clock::time_point deadline) { deadline_ = deadline; }
    bool hasBufferedBytes() const { return offset_ < filled_ || (ssl_ != nullptr && SSL_pending(ssl_) > 0); }
    // True once a read ran out of time. httplib may still answer such a request (400), and would
    // then read the rest of a trickle as further requests: the connection must close instead.
    bool timedOut() const { return timedOut_; }

    bool is_readable() const override {
        if (hasBufferedBytes() || waitUntil(fd_, POLLIN, readLimit())) {
            return true;
        }
        timedOut_ = true;
        return false;
    }
    bool is_writable() const override { return waitUntil(fd_, POLLOUT, Clock::now() + writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        if (offset_ >= filled_) {
            if (!hasBufferedBytes() && !waitUntil(fd_, POLLIN, readLimit())) {
                timedOut_ = true;
                return -1;
            }
            if (size >= kReadBufferBytes) {
                return receive(ptr, size);
            }
            const ssize_t got = receive(buffer_, kReadBufferBytes);
            if (got <= 0) {
                return got;
            }
            offset_ = 0;
            filled_ = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, filled_ - offset_);
        std::memcpy(ptr, buffer_ + offset_, taken);
        offset_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (ssl_ != nullptr) {
            return writeTls(ptr, size);
        }
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent = 0;
        do {
            sent = send(fd_, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describe(address, ip, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describe(address, ip, port);
        }
    }

    socket_t socket() const override { return fd_; }

private:
    Clock::time_point readLimit() const { return std::min(Clock::now() + readTimeout_, deadline_); }

    ssize_t receive(char* into, std::size_t size) {
        if (ssl_ != nullptr) {
            return receiveTls(into, size);
        }
        ssize_t got = 0;
        do {
            got = recv(fd_, into, size, 0);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    ssize_t receiveTls(char* into, std::size_t size) {
        const auto limit = readLimit();
        for (;;) {
            const int got = SSL_read(ssl_, into, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
            if (got > 0) {
                return got;
            }
            if (SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN) {
                return 0;
            }
            // A record arrives in pieces: the rest is waited for under the same limit.
            if (!waitForTls(ssl_, fd_, got, limit)) {
                timedOut_ = timedOut_ || Clock::now() >= limit;
                return -1;
            }
        }
    }

    ssize_t writeTls(const char* ptr, std::size_t size) {
        const auto until = Clock::now() + writeTimeout_;
        for (;;) {
            const int sent = SSL_write(ssl_, ptr, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
            if (sent > 0) {
                return sent;
            }
            if (!waitForTls(ssl_, fd_, sent, until)) {
                return -1;
            }
        }
    }

    const int fd_;
    SSL* ssl_ = nullptr;
    const std::chrono::microseconds readTimeout_;
    const std::chrono::microseconds writeTimeout_;
    Clock::time_point deadline_ = Clock::time_point::max();
    mutable bool timedOut_ = false;
    char buffer_[kReadBufferBytes];
    std::size_t offset_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace

HttpServer::HttpServer(Guards guards, SSL_CTX* tls) : guards_(guards), tls_(tls) {
    SSL_CTX_up_ref(tls_);
    // A client gone mid-reply must not end the process: TLS writes cannot ask send() for
    // MSG_NOSIGNAL as the plain ones do.
    std::signal(SIGPIPE, SIG_IGN);
}

HttpServer::~HttpServer() {
    if (tls_ != nullptr) {
        SSL_CTX_free(tls_);
    }
}

SSL_CTX* HttpServer::loadTlsContext(const std::string& certificateFile, const std::string& keyFile) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        throw std::runtime_error("no TLS context");
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    std::string failure;
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1) {
        failure = "the certificate " + certificateFile + " does not load";
    } else if (SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        failure = "the key " + keyFile + " does not load";
    } else if (SSL_CTX_check_private_key(context) != 1) {
        failure = "the key " + keyFile + " does not match the certificate";
    }
    if (!failure.empty()) {
        ERR_clear_error();
        SSL_CTX_free(context);
        throw std::runtime_error(failure);
    }
    return context;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    ++connections_;
    ConnectionStream stream(
        sock, std::chrono::seconds(read_timeout_sec_) + std::chrono::microseconds(read_timeout_usec_),
        std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
    // Until the next request's first byte: at most the keep-alive time, and only the grace while the
    // server is busy. A connection's first request is given the grace only while the server is
    // crowded: a burst of clients that connect at once and then each ask is answered whole, while
    // connections that only idle are still cut before they can take every request thread. False when
    // none came or the server stops.
    auto waitForRequest = [&](std::chrono::milliseconds idleLimit, bool first) {
        const std::size_t busy = first ? guards_.crowdedConnections : guards_.busyConnections;
        if (stream.hasBufferedBytes()) {
            return true;  // a pipelined request, already read
        }
        const auto idleSince = Clock::now();
        const auto keepAliveEnd = idleSince + idleLimit;
        while (svr_sock_ != INVALID_SOCKET) {
            auto until = keepAliveEnd;
            if (connections_.load() > busy) {
                until = std::min(until, idleSince + guards_.busyIdleGrace);
            }
            const auto now = Clock::now();
            if (now >= until) {
                return false;
            }
            if (waitUntil(sock, POLLIN, std::min(until, now + kWaitSlice))) {
                return true;
            }
        }
        return false;
    };
    bool answered = false;
    SSL* ssl = nullptr;
    // The first request's deadline; with TLS it began with the handshake.
    std::optional<Clock::time_point> firstDeadline;
    const std::chrono::milliseconds keepAlive = std::chrono::seconds(keep_alive_timeout_sec_);
    if (tls_ != nullptr) {
        // A TLS client sets up its trust before its first byte, which may take longer than the
        // keep-alive time on a loaded machine: the first byte may take as long as a request.
        if (waitForRequest(std::max(keepAlive, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   guards_.requestDeadline)),
                           true)) {
            firstDeadline = Clock::now() + guards_.requestDeadline;
            ssl = SSL_new(tls_);
            fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
            if (ssl != nullptr && SSL_set_fd(ssl, sock) == 1 && acceptTls(ssl, sock, *firstDeadline)) {
                stream.useTls(ssl);
            } else {
                ERR_clear_error();
                firstDeadline.reset();
            }
        }
    }
    const bool serving = tls_ == nullptr || firstDeadline.has_value();
    const auto firstWait =
        std::max(keepAlive, std::chrono::duration_cast<std::chrono::milliseconds>(guards_.requestDeadline));
    bool first = tls_ == nullptr;
    for (std::size_t left = keep_alive_max_count_;
         serving && left > 0 && waitForRequest(first ? firstWait : keepAlive, first); --left) {
        first = false;
        stream.beginRequest(firstDeadline ? *firstDeadline : Clock::now() + guards_.requestDeadline);
        firstDeadline.reset();
        bool closed = false;
        answered = process_request(stream, left == 1, closed, nullptr);
        if (!answered || closed || stream.timedOut()) {
            break;
        }
    }
    if (ssl != nullptr) {
        if (serving) {
            SSL_shutdown(ssl);  // one try: the close notify, not waiting for the client's
        }
        SSL_free(ssl);
        ERR_clear_error();
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    --connections_;
    return answered;
}

}  // namespace server
