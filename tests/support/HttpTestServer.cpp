/*
 * Serves canned HTTP replies on a loopback port, plain or over TLS with a certificate made on the
 * spot, and records the requests it gets. One thread accepts; each connection gets its own thread,
 * which reads a single request, records it, picks a reply, acts out its delay, pieces or broken
 * ending, and closes. Requests, replies and the handler are shared under mutex_, and changed_
 * announces both new requests and the stop. stop() sets the flag that the socket waits and pause()
 * watch, then joins the accept thread before the connection threads, so that no new ones appear
 * meanwhile.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/TempDocuments.h"

namespace testing_support {

namespace {

// The longest single poll, in milliseconds. poll cannot see the stop flag, so this bounds how late
// a blocked thread looks at it; a smaller value stops sooner but wakes idle threads more often.
constexpr int kPollSliceMs = 20;

// Milliseconds on the steady clock, which clock changes do not move. Its zero point is arbitrary,
// so only differences between two values mean something.
std::int64_t steadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(const std::string& s) {
    std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    std::size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Runs a program with the given arguments (no shell), its output thrown away; true when it exits 0.
bool runQuietly(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<std::string> copies(arguments);
        std::vector<char*> argv;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        // execvp finds the end of the arguments by this null pointer. The other pointers lead into
        // the strings of copies, which therefore must not change after they are collected.
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A signal handler can interrupt the wait before the child has ended, so only EINTR repeats
    // it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isIpAddress(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

}  // namespace

bool HttpRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

// The first match wins when a header is repeated. A missing header and an empty one both give "",
// so hasHeader is the way to tell them apart.
std::string HttpRequest::header(const std::string& name) const {
    for (const auto& header : headers) {
        if (equalsIgnoringCase(header.first, name)) {
            return header.second;
        }
    }
    return "";
}

HttpReply HttpReply::text(int status, std::string body, std::string contentType) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    // An empty type leaves the header out altogether instead of sending it without a value.
    if (!contentType.empty()) {
        reply.headers.emplace_back("Content-Type", std::move(contentType));
    }
    return reply;
}

// Owns the context that each connection's SSL object is made from. As a member it is freed after
// the server's destructor has run stop(), when no connection thread is left to use it.
struct HttpTestServer::Tls {
    SSL_CTX* context = nullptr;
    ~Tls() {
        if (context) {
            SSL_CTX_free(context);
        }
    }
};

namespace {

// One accepted connection, plain or TLS, on a non-blocking socket. Every wait is sliced so that
// a stopping server is noticed within a few milliseconds.
class Connection {
public:
    // Takes over the socket and the SSL object, which may be null for a plain connection. The stop
    // flag is held by reference and must outlive this object; the server sees to that by joining
    // its connection threads in stop().
    Connection(int fd, SSL* ssl, const std::atomic<bool>& stopping)
        : fd_(fd), ssl_(ssl), stopping_(stopping) {}
    ~Connection() {
        if (ssl_) {
            SSL_free(ssl_);
        }
        ::close(fd_);
    }

    bool handshake() {
        if (!ssl_) {
            return true;
        }
        // On a non-blocking socket SSL_accept returns before the handshake is complete. Its error
        // tells whether to wait for reading or for writing, and the same call is then repeated
        // until it succeeds.
        for (;;) {
            const int result = SSL_accept(ssl_);
            if (result == 1) {
                return true;
            }
            if (!waitFor(SSL_get_error(ssl_, result))) {
                return false;
            }
        }
    }

    // Bytes read, 0 when the peer closed, -1 on an error or when the server stops.
    long read(char* buffer, std::size_t size) {
        for (;;) {
            if (ssl_) {
                const int n = SSL_read(ssl_, buffer, static_cast<int>(size));
                if (n > 0) {
                    return n;
                }
                const int error = SSL_get_error(ssl_, n);
                if (error == SSL_ERROR_ZERO_RETURN) {
                    return 0;
                }
                if (!waitFor(error)) {
                    // A failure at socket level counts as the peer having closed, since a client
                    // may go without the TLS closing message; other failures and a stop give -1.
                    return error == SSL_ERROR_SYSCALL ? 0 : -1;
                }
            } else {
                const ssize_t n = ::recv(fd_, buffer, size, 0);
                if (n >= 0) {
                    return n;
                }
                if (errno == EINTR) {
                    continue;
                }
                // An empty non-blocking socket is no error here: wait for data, then go round and
                // receive again.
                if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitReadable()) {
                    return -1;
                }
            }
        }
    }

    bool write(const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            if (ssl_) {
                // When nothing was written, done stays as it is, so the retry passes the same
                // pointer and length, as OpenSSL expects of a repeated SSL_write.
                const int n = SSL_write(ssl_, data.data() + done, static_cast<int>(data.size() - done));
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                } else if (!waitFor(SSL_get_error(ssl_, n))) {
                    return false;
                }
            } else {
                const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    if (!waitEvent(POLLOUT)) {
                        return false;
                    }
                } else {
                    return false;
                }
            }
        }
        return true;
    }

    // Holds the connection open until the peer closes it or the server stops.
    void hang() {
        // What arrives is thrown away; reading is just the means to notice the peer's close, which
        // ends the loop with 0.
        char buffer[256];
        while (read(buffer, sizeof buffer) > 0) {
        }
    }

    // An orderly end: the peer sees the end of the stream after everything that was sent.
    void finish() {
        if (ssl_) {
            // Must come before the socket's write side is shut, because it sends the TLS closing
            // message through that side.
            SSL_shutdown(ssl_);
        }
        ::shutdown(fd_, SHUT_WR);
    }

    // An abrupt end: a reset instead of an orderly close.
    void drop() {
        // Lingering switched on with a time of zero makes close discard unsent data and send a
        // reset. Nothing happens yet: the reset goes out when the destructor closes the socket.
        linger option{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    }

private:
    bool waitFor(int sslError) {
        if (sslError == SSL_ERROR_WANT_READ) {
            return waitReadable();
        }
        if (sslError == SSL_ERROR_WANT_WRITE) {
            return waitEvent(POLLOUT);
        }
        // Anything other than a wish to read or write is final, so the callers give up instead of
        // repeating the call.
        return false;
    }

    bool waitReadable() { return waitEvent(POLLIN); }

    bool waitEvent(short events) {
        while (!stopping_.load()) {
            pollfd entry{fd_, events, 0};
            const int ready = ::poll(&entry, 1, kPollSliceMs);
            // Also true when poll reports an error or a hang-up; the read or write that follows
            // then finds out which it was.
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
        return false;
    }

    int fd_;
    SSL* ssl_;
    const std::atomic<bool>& stopping_;
};

// Reads one request (headers, then a Content-Length body); false when the connection ends first.
bool readRequest(Connection& connection, HttpRequest& request) {
    std::string data;
    char buffer[16384];
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const long n = connection.read(buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, headerEnd);
    // One read may carry the start of the body along with the headers, so what follows the blank
    // line (four characters) is kept as the body's beginning.
    std::string rest = data.substr(headerEnd + 4);

    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t lastSpace = requestLine.rfind(' ');
    // The method, target and version need two separate spaces. In "GET /a HTTP/1.1" they are at 3
    // and 6, so the target is the two characters from 4.
    if (firstSpace == std::string::npos || lastSpace == firstSpace) {
        return false;
    }
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    request.version = requestLine.substr(lastSpace + 1);
    // lineEnd is the position of the line break before the next header. After "GET /a HTTP/1.1" it
    // is 15, so the first header starts at 17; the last header has no break after it and runs to
    // the end of head.
    while (lineEnd != std::string::npos) {
        const std::size_t next = head.find("\r\n", lineEnd + 2);
        const std::string line =
            head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
        }
        lineEnd = next;
    }

    // A client that sent this header may hold back its body until it is told to go on, so the
    // answer has to precede the body loop below.
    if (equalsIgnoringCase(request.header("Expect"), "100-continue")) {
        connection.write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    const std::string lengthText = request.header("Content-Length");
    // Without a Content-Length the request counts as having no body, and the loop below does not
    // run.
    const std::size_t length = lengthText.empty() ? 0 : std::strtoull(lengthText.c_str(), nullptr, 10);
    while (rest.size() < length) {
        const long n = connection.read(buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        rest.append(buffer, static_cast<std::size_t>(n));
    }
    // Bytes beyond the announced length are dropped, since a connection serves a single request.
    request.body = rest.substr(0, length);
    request.receivedAtMs = steadyNowMs();
    return true;
}

// A chunk is its size in hexadecimal, a line break, the bytes and another line break: a piece of
// 26 bytes starts with "1a". An empty piece would give size 0, which is the mark for the end of
// the body.
std::string chunkFrame(const std::string& piece) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    return size + piece + "\r\n";
}

}  // namespace

HttpTestServer::HttpTestServer() : HttpTestServer(Options{}) {}

HttpTestServer::HttpTestServer(Options options) : options_(std::move(options)) {
    // A client that goes away while a reply is written must not kill the test process.
    static const bool ignoreSigpipe = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignoreSigpipe;

    if (options_.tls) {
        std::string pattern = testTempRoot() + "/https-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer with
        // its own terminating zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            throw std::runtime_error("HttpTestServer: mkdtemp failed");
        }
        folder_ = buffer.data();
        certificateFile_ = folder_ + "/certificate.pem";
        keyFile_ = folder_ + "/key.pem";
        // Clients match an address against IP entries and a name against DNS entries, so the kind
        // of entry has to follow the kind of host.
        const std::string altName =
            (isIpAddress(options_.certificateHost) ? "subjectAltName=IP:" : "subjectAltName=DNS:") +
            options_.certificateHost;
        // -nodes leaves the key without a passphrase, so it can be loaded below without a prompt.
        if (!runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                         "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                         "/CN=" + options_.certificateHost, "-addext", altName, "-keyout", keyFile_, "-out",
                         certificateFile_})) {
            throw std::runtime_error("HttpTestServer: openssl could not make a certificate");
        }
        tls_ = std::make_unique<Tls>();
        tls_->context = SSL_CTX_new(TLS_server_method());
        if (!tls_->context ||
            SSL_CTX_use_certificate_file(tls_->context, certificateFile_.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls_->context, keyFile_.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("HttpTestServer: the certificate does not load");
        }
    }

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        throw std::runtime_error("HttpTestServer: socket failed");
    }
    const int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers of parallel tests do not collide;
    // getsockname then tells which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 128) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("HttpTestServer: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the loop and the threads it starts use the listening socket and the
    // TLS context at once.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void HttpTestServer::stop() {
    // The exchange lets only the first call do the work, so the destructor can follow an explicit
    // stop() without joining or closing twice.
    if (stopping_.exchange(true)) {
        return;
    }
    {
        // Taken so that no waiter can miss the wake-up between its check and its wait.
        std::lock_guard<std::mutex> lock(mutex_);
    }
    changed_.notify_all();
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        // Swapped out so that the joins run without holding threadsMutex_.
        threads.swap(connectionThreads_);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ::close(listenFd_);
}

std::string HttpTestServer::url(const std::string& path) const {
    // The address is the loopback one whatever certificateHost says, so a certificate made for
    // another name does not match this URL.
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::setReply(HttpReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    standing_ = std::move(reply);
}

void HttpTestServer::queueReply(HttpReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(std::move(reply));
}

void HttpTestServer::setHandler(std::function<HttpReply(const HttpRequest&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<HttpRequest> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, taken under the lock, because connection threads may append to the list while the
    // test looks at its own.
    return requests_;
}

std::size_t HttpTestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

bool HttpTestServer::waitForRequests(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is checked before the first wait, so requests that came earlier count too, and
    // the result is whether the count was reached in time.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return requests_.size() >= count; });
}

int HttpTestServer::unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Bound but never listening: the kernel keeps the port for us and refuses connections to it.
    // Closing it straight away would let another test take the port.
    static std::mutex mutex;
    static std::vector<int> held;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex);
    held.push_back(fd);
    return ntohs(address.sin_port);
}

// Waits out the time unless the server stops, and returns false in that case so the caller
// abandons its reply. New requests also wake changed_, but the condition looks at the stop flag
// alone and the wait goes on.
bool HttpTestServer::pause(int ms) {
    if (ms <= 0) {
        return !stopping_.load();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_.load(); });
}

void HttpTestServer::acceptLoop() {
    while (!stopping_.load()) {
        pollfd entry{listenFd_, POLLIN, 0};
        if (::poll(&entry, 1, kPollSliceMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Counted at accept, so a connection whose handshake or request fails is included.
        ++connections_;
        std::lock_guard<std::mutex> lock(threadsMutex_);
        connectionThreads_.emplace_back([this, fd] { serve(fd); });
    }
}

// A handler takes precedence over everything else; without one, queued replies are used up in
// order, one a request, and then the standing reply repeats.
HttpReply HttpTestServer::replyFor(const HttpRequest& request) {
    std::function<HttpReply(const HttpRequest&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!handler_) {
            if (!queued_.empty()) {
                HttpReply reply = std::move(queued_.front());
                queued_.pop_front();
                return reply;
            }
            return standing_;
        }
        handler = handler_;
    }
    // Called on a copy with the lock released, so a handler may call requests() or setReply()
    // without deadlock, and a slow one does not hold up other connections. Handlers for parallel
    // requests can run at the same time.
    return handler(request);
}

void HttpTestServer::serve(int fd) {
    const int yes = 1;
    // Sends small writes at once instead of holding them to be merged, so that parts spaced by
    // partIntervalMs leave separately.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(tls_->context);
        SSL_set_fd(ssl, fd);
    }
    Connection connection(fd, ssl, stopping_);
    if (!connection.handshake()) {
        return;
    }
    HttpRequest request;
    if (!readRequest(connection, request)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the reply is chosen, so waitForRequests can return while the client is
        // still waiting, and a handler finds its own request in the list.
        requests_.push_back(request);
    }
    changed_.notify_all();

    const HttpReply reply = replyFor(request);
    if (reply.ending == HttpReply::Ending::DropBeforeReply) {
        connection.drop();
        return;
    }
    if (reply.ending == HttpReply::Ending::Hang) {
        connection.hang();
        return;
    }
    if (!pause(reply.delayMs)) {
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                       (reply.reason.empty() ? reasonPhrase(reply.status) : reply.reason) + "\r\n";
    for (const auto& header : reply.headers) {
        head += header.first + ": " + header.second + "\r\n";
    }
    const bool pieces = !reply.parts.empty();
    std::size_t total = reply.body.size();
    // Parts replace the body: when there are any, the body is neither counted nor sent.
    if (pieces) {
        total = 0;
        for (const std::string& part : reply.parts) {
            total += part.size();
        }
    }
    const bool truncate = reply.ending == HttpReply::Ending::DropAfterHeaders;
    if (pieces && reply.chunkedEncoding) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        // A dropped reply announces more than it sends.
        head += "Content-Length: " + std::to_string(total + (truncate ? 16 : 0)) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";

    if (!pieces) {
        // A truncated body of 10 bytes is announced as 26 and cut to 5, so the client can tell
        // that the reply is incomplete.
        if (!connection.write(head + (truncate ? reply.body.substr(0, reply.body.size() / 2) : reply.body))) {
            return;
        }
    } else {
        if (!connection.write(head)) {
            return;
        }
        for (std::size_t i = 0; i < reply.parts.size(); ++i) {
            if (i > 0 && !pause(reply.partIntervalMs)) {
                return;
            }
            // The last part is held back: of three parts two are sent, and a single part leaves
            // the headers alone. The pause before it still runs, so the drop comes when that part
            // would have been due.
            if (truncate && i + 1 == reply.parts.size()) {
                break;
            }
            if (!connection.write(reply.chunkedEncoding ? chunkFrame(reply.parts[i]) : reply.parts[i])) {
                return;
            }
        }
        // The chunk of size zero ends the body. A truncated reply goes without it, which is how
        // the client notices the cut, as no length was announced.
        if (reply.chunkedEncoding && !truncate && !connection.write("0\r\n\r\n")) {
            return;
        }
    }
    if (truncate) {
        connection.drop();
        return;
    }
    connection.finish();
    // Wait for the client to close, so it reads everything before the socket goes.
    connection.hang();
}

}  // namespace testing_support
