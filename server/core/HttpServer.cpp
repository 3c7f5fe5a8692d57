#include "server/core/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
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

// A connection's socket as httplib reads and writes it, with reads buffered as httplib's own stream
// does (it reads the headers a byte at a time) and held to the deadline of the request being read.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int fd, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout)
        : fd_(fd), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    // The request that begins now must be read by the deadline.
    void beginRequest(Clock::time_point deadline) { deadline_ = deadline; }
    bool hasBufferedBytes() const { return offset_ < filled_; }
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
        if (!hasBufferedBytes()) {
            if (!waitUntil(fd_, POLLIN, readLimit())) {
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
        ssize_t got = 0;
        do {
            got = recv(fd_, into, size, 0);
        } while (got < 0 && errno == EINTR);
        return got;
    }

    const int fd_;
    const std::chrono::microseconds readTimeout_;
    const std::chrono::microseconds writeTimeout_;
    Clock::time_point deadline_ = Clock::time_point::max();
    mutable bool timedOut_ = false;
    char buffer_[kReadBufferBytes];
    std::size_t offset_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace

bool HttpServer::process_and_close_socket(socket_t sock) {
    ++connections_;
    ConnectionStream stream(
        sock, std::chrono::seconds(read_timeout_sec_) + std::chrono::microseconds(read_timeout_usec_),
        std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
    // Until the next request's first byte: at most the keep-alive time, and only the grace while the
    // server is busy. False when none came or the server stops.
    auto waitForRequest = [&] {
        if (stream.hasBufferedBytes()) {
            return true;  // a pipelined request, already read
        }
        const auto idleSince = Clock::now();
        const auto keepAliveEnd = idleSince + std::chrono::seconds(keep_alive_timeout_sec_);
        while (svr_sock_ != INVALID_SOCKET) {
            auto until = keepAliveEnd;
            if (connections_.load() > guards_.busyConnections) {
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
    for (std::size_t left = keep_alive_max_count_; left > 0 && waitForRequest(); --left) {
        stream.beginRequest(Clock::now() + guards_.requestDeadline);
        bool closed = false;
        answered = process_request(stream, left == 1, closed, nullptr);
        if (!answered || closed || stream.timedOut()) {
            break;
        }
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    --connections_;
    return answered;
}

}  // namespace server
