// The guards of the server's connections, on an HTTP server of their own: a request must arrive
// within its deadline, and a connection idling between requests is closed early only while the
// server is busy.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <openssl/ssl.h>

#include "server/core/HttpServer.h"
#include "server/core/RequestThreads.h"
#include "tests/server/ServerTestFixture.h"
#include "tests/support/TempDocuments.h"

namespace server_tests {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kRequest = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\nhi";

class GuardedServer {
public:
    explicit GuardedServer(server::HttpServer::Guards guards) : http_(guards) {
        http_.set_keep_alive_timeout(30);
        http_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("echo " + req.body, "text/plain");
        });
        http_.new_task_queue = [] { return new server::RequestThreads(4, 16); };
        port_ = http_.bind_to_any_port("127.0.0.1");
        listener_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~GuardedServer() {
        http_.stop();
        listener_.join();
    }
    int port() const { return port_; }
    server::HttpServer& http() { return http_; }

private:
    server::HttpServer http_;
    std::thread listener_;
    int port_ = 0;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Reads until the text has come the given number of times, or the connection ends, or five
// seconds pass.
std::string readUntil(int fd, const std::string& text, std::size_t times = 1) {
    std::string got;
    const auto end = Clock::now() + 5s;
    char buffer[512];
    while (occurrences(got, text) < times && Clock::now() < end) {
        timeval wait{0, 100000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            break;
        }
        if (n > 0) {
            got.append(buffer, static_cast<size_t>(n));
        }
    }
    return got;
}

server::HttpServer::Guards guards(std::size_t busyConnections) {
    server::HttpServer::Guards g;
    g.requestDeadline = 300ms;
    g.busyConnections = busyConnections;
    g.busyIdleGrace = 50ms;
    return g;
}

TEST(HttpServerTest, ARequestTricklingPastItsDeadlineIsCut) {
    GuardedServer server(guards(100));
    struct Case {
        const char* name;
        std::string start;  // then one byte every 100 ms, for longer than the deadline
    };
    const Case cases[] = {{"headers", "POST /echo HTTP/1.1\r\n"},
                          {"body", "POST /echo HTTP/1.1\r\nContent-Length: 40\r\n\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        send(fd, c.start.data(), c.start.size(), MSG_NOSIGNAL);
        bool cut = false;
        for (int i = 0; i < 40 && !cut; ++i) {
            send(fd, "x", 1, MSG_NOSIGNAL);
            cut = closedByServer(fd, Clock::now() + 100ms);
        }
        EXPECT_TRUE(cut);
        close(fd);
    }
    // A request that comes whole is answered, and so is one pipelined behind it.
    const int fd = connectLoopback(server.port());
    ASSERT_GE(fd, 0);
    const std::string two = kRequest + kRequest;
    send(fd, two.data(), two.size(), MSG_NOSIGNAL);
    EXPECT_EQ(occurrences(readUntil(fd, "echo hi", 2), "echo hi"), 2u);
    close(fd);
}

TEST(HttpServerTest, AConnectionIdlingBetweenRequestsIsClosedEarlyOnlyWhileTheServerIsBusy) {
    // A server whose threshold is 0 is busy whenever a connection is open.
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy);
        GuardedServer server(guards(busy ? 0 : 100));
        const int fd = connectLoopback(server.port());
        ASSERT_GE(fd, 0);
        send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL);
        EXPECT_NE(readUntil(fd, "echo hi").find("echo hi"), std::string::npos);
        // The keep-alive time is 30 s: a close within a few seconds is the early one.
        EXPECT_EQ(closedByServer(fd, Clock::now() + (busy ? 5s : 500ms)), busy);
        if (!busy) {
            send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL);
            EXPECT_NE(readUntil(fd, "echo hi").find("echo hi"), std::string::npos);
            EXPECT_EQ(server.http().openConnections(), 1u);
        }
        close(fd);
    }
}

// The same guards over TLS: a handshake trickled in a byte at a time counts toward the request's
// deadline and is cut there.
TEST(HttpServerTest, ATlsHandshakeTricklingPastTheDeadlineIsCut) {
    testing_support::TempDocuments folder;
    const std::string certificate = folder.file("certificate.pem");
    const std::string key = folder.file("key.pem");
    int status = -1;
    runCommand(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + certificate + "' 2>&1",
        &status);
    ASSERT_EQ(status, 0);
    SSL_CTX* context = server::HttpServer::loadTlsContext(certificate, key);
    server::HttpServer http(guards(100), context);
    SSL_CTX_free(context);
    http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("echo " + req.body, "text/plain");
    });
    http.new_task_queue = [] { return new server::RequestThreads(4, 16); };
    const int port = http.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { http.listen_after_bind(); });
    while (!http.is_running()) {
        std::this_thread::sleep_for(1ms);
    }

    // A TLS record header announcing a ClientHello, then its body one byte every 50 ms.
    const int fd = connectLoopback(port);
    ASSERT_GE(fd, 0);
    const unsigned char header[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01};
    send(fd, header, sizeof header, MSG_NOSIGNAL);
    const auto start = Clock::now();
    bool cut = false;
    for (int i = 0; i < 60 && !cut; ++i) {
        send(fd, "\x00", 1, MSG_NOSIGNAL);
        cut = closedByServer(fd, Clock::now() + 50ms);
    }
    EXPECT_TRUE(cut);
    EXPECT_LT(Clock::now() - start, 2s);
    close(fd);
    http.stop();
    listener.join();

    EXPECT_THROW(server::HttpServer::loadTlsContext(key, certificate), std::runtime_error);
}

TEST(RequestThreadsTest, GrowsWhileEveryThreadIsBusyAndShrinksBackWhenIdle) {
    auto threads = std::make_unique<server::RequestThreads>(2, 4, 50ms);
    EXPECT_EQ(threads->threadCount(), 2u);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int finished = 0;
    bool release = false;
    auto job = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++running;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        ++finished;
        changed.notify_all();
    };
    for (int i = 0; i < 5; ++i) {
        threads->enqueue(job);
    }
    {
        // Four run at once, beyond the base of two; the fifth waits for one of them at the limit.
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 5s, [&] { return running == 4; }));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(running, 4);
        EXPECT_EQ(threads->threadCount(), 4u);
        release = true;
        changed.notify_all();
        EXPECT_TRUE(changed.wait_for(lock, 5s, [&] { return finished == 5; }));
    }
    const auto end = Clock::now() + 5s;
    while (threads->threadCount() > 2 && Clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(threads->threadCount(), 2u);
    // A job queued before the shutdown still runs.
    threads->enqueue([&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
    });
    threads->shutdown();
    EXPECT_EQ(finished, 6);
}

}  // namespace
}  // namespace server_tests
