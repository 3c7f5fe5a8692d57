/*
 * Runs the game server as a child process for tests and talks to it over plain HTTP on loopback.
 * Construction writes the key files, makes a certificate when TLS is asked for, and calls start(),
 * which learns the ports from the child's standard output. The control methods go through
 * control() to the server's /control paths, while call() posts JSON-RPC as a player. The caller
 * key and social token are state shared between calls and change even in const methods, so order
 * matters: the latest newPlayer() or useKeyOf() decides who later calls speak for.
 */
#include "tests/support/LocalGameServer.h"

#include "engine/base/Base64.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Generous for a loaded machine; every wait ends as soon as its answer is there.
constexpr int kStartLimitMs = 20000;
constexpr auto kStopLimit = std::chrono::seconds(10);
// Used as whole seconds and for each receive, not for the request as a whole. Keep it at 1000 or
// more: a smaller value divides to zero, which for SO_RCVTIMEO means no timeout.
constexpr int kRequestTimeoutMs = 10000;

std::string writeJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// False on malformed text; the parser's message is dropped, so callers report or replace the value
// themselves.
bool parseJson(const std::string& text, Json::Value& value) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

}  // namespace

// Takes one byte at a time so that nothing after the newline is consumed: with TLS, start() calls
// this twice and the second line must still be in the pipe. On a timeout or at the end of the
// output it returns what has arrived so far, so the caller has to check the text.
std::string readOutputLine(int fd, int timeoutMs) {
    std::string line;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Short waits let the deadline be checked again; a quiet pipe and an interrupted poll both
        // just go round once more.
        if (poll(&p, 1, 50) <= 0) {
            continue;
        }
        char c = 0;
        // Zero bytes means the child closed its output, usually by exiting, so the wait ends
        // early.
        if (read(fd, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return line;
}

LocalGameServer::LocalGameServer(std::string dataDir) : LocalGameServer(Options{std::move(dataDir), false}) {}

// An empty receiptKey or clubKey is replaced by a random one. The files must be written before
// start(), which passes their paths to the server. Failures are reported as test failures, not
// exceptions, so the object can exist without a running server.
LocalGameServer::LocalGameServer(Options options, std::string receiptKey, std::string clubKey)
    : folder_(makeUniqueTempFolder("server")), dataDir_(std::move(options.dataDir)), tls_(options.tls) {
    if (tls_) {
        caFile_ = folder_ + "/certificate.pem";
        keyFile_ = folder_ + "/key.pem";
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
            " -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
            " -keyout '" +
            keyFile_ + "' -out '" + caFile_ + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make the server's certificate";
        }
    }
    // A random key of this server's own, as tools/run-server.sh makes one at a first start.
    std::string key = std::move(receiptKey);
    std::random_device random;
    if (key.empty()) {
        // 32 hex digits of 4 random bits each make a 128-bit key; a remainder of 10, for example,
        // gives 'a'.
        for (int i = 0; i < 32; ++i) {
            key += "0123456789abcdef"[random() % 16];
        }
    }
    if (clubKey.empty()) {
        for (int i = 0; i < 32; ++i) {
            clubKey += "0123456789abcdef"[random() % 16];
        }
    }
    // Kept in a member because socialTokenFor() has to sign with the same key the server is given.
    for (int i = 0; i < 32; ++i) {
        socialKey_ += "0123456789abcdef"[random() % 16];
    }
    for (const auto& [file, text] : {std::pair{receiptKeyFile(), key}, std::pair{clubKeyFile(), clubKey},
                                     std::pair{socialKeyFile(), socialKey_}}) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the permissions change and the server starts.
        std::ofstream(file, std::ios::binary) << text << "\n";
        std::filesystem::permissions(
            file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    start();
}

// The server has to be gone before its folder is removed. The error_code overload keeps a failed
// removal from throwing out of the destructor.
LocalGameServer::~LocalGameServer() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Port 0 lets the system choose a free port, and the server's first output line tells which. A
// restart can land on another port, so take baseUrl() again after it.
bool LocalGameServer::start() {
    if (running()) {
        return true;
    }
    std::vector<std::string> arguments = {GLH_SERVER_EXE,
                                          "--port",
                                          "0",
                                          "--state",
                                          stateDir(),
                                          "--control",
                                          "--receipt-key-file",
                                          receiptKeyFile(),
                                          "--krc-key-file",
                                          clubKeyFile(),
                                          "--social-key-file",
                                          socialKeyFile()};
    if (!dataDir_.empty()) {
        arguments.insert(arguments.end(), {"--data", dataDir_});
    }
    if (tls_) {
        arguments.insert(arguments.end(), {"--tls-cert", caFile_, "--tls-key", keyFile_});
    }
    int pipeFds[2];
    // Close-on-exec removes both pipe ends from the new program; the copy dup2 puts on standard
    // output does not inherit the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the server's output";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // A test process that dies (a sanitizer abort) takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipeFds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and buffered output copied from
        // the test process; the parent then sees an empty line and reports the failed start.
        _exit(127);
    }
    // While the parent held a write end, a dead child would not show as end of output, and
    // readOutputLine() would wait out its full limit.
    close(pipeFds[1]);
    // Set before the output is checked, so that stop() can end the child and close the pipe on the
    // failure paths below.
    pid_ = pid;
    output_ = pipeFds[0];
    const std::string line = readOutputLine(output_, kStartLimitMs);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "the server did not start: \"" << line << "\"";
        stop();
        return false;
    }
    port_ = std::stoi(line.substr(prefix.size()));
    if (tls_) {
        const std::string secure = readOutputLine(output_, kStartLimitMs);
        const std::string securePrefix = "listening for https on 127.0.0.1:";
        if (secure.rfind(securePrefix, 0) != 0) {
            ADD_FAILURE() << "the server did not start HTTPS: \"" << secure << "\"";
            stop();
            return false;
        }
        httpsPort_ = std::stoi(secure.substr(securePrefix.size()));
    }
    return true;
}

// Returns the server's exit code, 0 when it was not running, 128 when a signal ended it, and -1
// when it outlasted the limit and had to be killed.
int LocalGameServer::stop() {
    if (!running()) {
        return 0;
    }
    kill(pid_, SIGTERM);
    int result = -1;
    const auto deadline = Clock::now() + kStopLimit;
    while (Clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (result == -1) {
        kill(pid_, SIGKILL);
        // Waits without a limit, as SIGKILL cannot be ignored; this also reaps the child so that
        // no zombie is left.
        waitpid(pid_, nullptr, 0);
    }
    close(output_);
    pid_ = -1;
    output_ = -1;
    port_ = 0;
    httpsPort_ = 0;
    return result;
}

std::string LocalGameServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string LocalGameServer::httpsBaseUrl() const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/";
}

// An unreadable or empty body gives a null value. Lookups on null give null again, ending in an
// empty string or 0, so callers can chain them after a failed request.
Json::Value LocalGameServer::Reply::json() const {
    Json::Value value;
    if (!parseJson(body, value)) {
        return Json::Value();
    }
    return value;
}

// Finds the name in a lowercase copy but cuts the value from the original; lowering goes byte by
// byte, so positions agree. The leading line break in the key ties the match to the start of a
// line. The first match wins, and a missing header gives an empty string.
std::string LocalGameServer::Reply::header(const std::string& name) const {
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string lowered = lower(head);
    const std::string key = "\r\n" + lower(name) + ":";
    const std::size_t at = lowered.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    const std::size_t start = head.find_first_not_of(' ', at + key.size());
    const std::size_t end = head.find("\r\n", at + key.size());
    // For a blank value the search for a non-space stops at the line break itself, so start is not
    // before end.
    return start == std::string::npos || start >= end ? std::string() : head.substr(start, end - start);
}

// Opens one connection per request and reads until the server closes it, which "Connection: close"
// asks for. Without a complete reply head the default Reply comes back. Each line in extraHeaders
// must end with its own line break, because the blank line ending the head follows directly.
LocalGameServer::Reply LocalGameServer::request(const std::string& httpMethod, const std::string& path,
                                                const std::string& body,
                                                const std::string& extraHeaders) const {
    Reply reply;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return reply;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{kRequestTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string raw;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string head =
            httpMethod + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
            extraHeaders + "\r\n";
        const std::string message = head + body;
        // MSG_NOSIGNAL turns a connection closed by the server into an error instead of a SIGPIPE
        // that would end the test process.
        send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        char buffer[8192];
        ssize_t got = 0;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) raw.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos) {
        return reply;
    }
    // In "HTTP/1.1 200 OK" the number starts after the first space, and atoi stops at the next
    // one.
    reply.status = std::atoi(raw.c_str() + raw.find(' ') + 1);
    // The extra 2 keeps the last header's line break, which header() needs to find where that
    // value ends.
    reply.head = raw.substr(0, headEnd + 2);
    reply.body = raw.substr(headEnd + 4);
    // The control answers come whole; a chunked one would be a server change worth seeing.
    EXPECT_EQ(raw.substr(0, headEnd).find("chunked"), std::string::npos) << path;
    return reply;
}

// A null body is sent as no content, while an empty object goes out as "{}". A status other than
// 200 fails the test, but the reply is still returned.
LocalGameServer::Reply LocalGameServer::control(const std::string& httpMethod, const std::string& path,
                                                const Json::Value& body) const {
    Reply reply = request(httpMethod, path, body.isNull() ? std::string() : writeJson(body));
    EXPECT_EQ(reply.status, 200) << httpMethod << " " << path << " " << reply.body;
    return reply;
}

// An empty rpcMethod keeps every entry; the result is an array even when nothing matches.
Json::Value LocalGameServer::requests(const std::string& rpcMethod) const {
    const Json::Value all = control("GET", "/control/requests", Json::Value()).json()["requests"];
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& entry : all) {
        if (rpcMethod.empty() || entry["method"].asString() == rpcMethod) {
            kept.append(entry);
        }
    }
    return kept;
}

void LocalGameServer::clearRequests() const {
    control("DELETE", "/control/requests", Json::Value());
}

// Each recorded body is JSON held as text, so it is parsed a second time here. The list has one
// element per request, in the recorded order, with null where a request had no params.
Json::Value LocalGameServer::paramsOf(const std::string& rpcMethod) const {
    Json::Value list(Json::arrayValue);
    for (const Json::Value& entry : requests(rpcMethod)) {
        Json::Value body;
        parseJson(entry["body"].asString(), body);
        list.append(body["params"]);
    }
    return list;
}

// The endpoint goes into the query unescaped, so it must already be fit for a URL.
Json::Value LocalGameServer::uploads(const std::string& endpoint) const {
    return control("GET", "/control/uploads?endpoint=" + endpoint, Json::Value()).json()["uploads"];
}

long long LocalGameServer::clock() const {
    return control("GET", "/control/clock", Json::Value()).json()["time"].asInt64();
}

void LocalGameServer::setClock(long long secondsSince1970) const {
    Json::Value body(Json::objectValue);
    // The cast picks one of Json::Value's integer constructors; a plain long long is ambiguous
    // where Int64 is a long.
    body["time"] = Json::Int64(secondsSince1970);
    control("POST", "/control/clock", body);
}

void LocalGameServer::freezeClock(long long secondsSince1970) const {
    Json::Value body(Json::objectValue);
    body["time"] = Json::Int64(secondsSince1970);
    body["frozen"] = true;
    control("POST", "/control/clock", body);
}

void LocalGameServer::advanceClock(long long seconds) const {
    Json::Value body(Json::objectValue);
    body["advance"] = Json::Int64(seconds);
    control("POST", "/control/clock", body);
}

void LocalGameServer::addFault(const std::string& target, const std::string& kind, int times,
                               const Json::Value& extra) const {
    // Extra fields are copied first, so target, kind and times win over entries of the same name.
    // Anything but an object is ignored.
    Json::Value body = extra.isObject() ? extra : Json::Value(Json::objectValue);
    body["target"] = target;
    body["kind"] = kind;
    body["times"] = times;
    control("POST", "/control/faults", body);
}

void LocalGameServer::clearFaults() const {
    control("DELETE", "/control/faults", Json::Value());
}

void LocalGameServer::reloadData() const {
    control("POST", "/control/reload-data", Json::Value(Json::objectValue));
}

// Unlike control(), this does not check the status, so a test can look at error answers. The fixed
// id is enough because each call has its own connection and one answer.
Json::Value LocalGameServer::call(const std::string& rpcMethod, const Json::Value& params) const {
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["id"] = 1;
    message["method"] = rpcMethod;
    message["params"] = params;
    std::string headers = callerKey_.empty() ? std::string() : "Cookie: glh_key=" + callerKey_ + "\r\n";
    if (!socialToken_.empty()) {
        headers += "X-Social-Token: " + socialToken_ + "\r\n";
    }
    const Reply reply = request("POST", "/jsonrpc/v1/", writeJson(message), headers);
    const std::string handed = reply.header("Set-Cookie");
    if (handed.rfind("glh_key=", 0) == 0) {
        // The prefix is 8 characters long: in "glh_key=abc; Path=/" the semicolon is at 11, so 3
        // characters, "abc", are taken. Without a semicolon the count is huge and substr stops at
        // the end.
        callerKey_ = handed.substr(8, handed.find(';') - 8);
    }
    return reply.json();
}

// The counter is shared by all servers in the process, so device names do not repeat within a run.
// Clearing the caller key sends the request without a cookie, and call() then keeps the key the
// server hands out.
std::string LocalGameServer::newPlayer(const std::string& socialId) const {
    static int devices = 0;
    const std::string device = "test-device-" + std::to_string(++devices);
    callerKey_.clear();
    Json::Value params(Json::arrayValue);
    for (const std::string& text : {device, socialId, device + "-vendor", device + "-ad", std::string()}) {
        params.append(text);
    }
    params.append(Json::Value());
    // Signed in: with the social network's proof of the id.
    const std::string token = socialToken_;
    // The token is swapped in for this one call and the previous one put back after it; an empty
    // socialId sends no token.
    socialToken_ = socialId.empty() ? std::string() : socialTokenFor(socialId);
    const std::string gameId = call("User.getGameId", params)["result"]["data"]["id"].asString();
    socialToken_ = token;
    return gameId;
}

// The token is the id, a dot, and the base64 of the id's HMAC-SHA256. The digest is raw bytes that
// may include zeros, hence the explicit length.
std::string LocalGameServer::socialTokenFor(const std::string& socialId) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), socialKey_.data(), static_cast<int>(socialKey_.size()),
         reinterpret_cast<const unsigned char*>(socialId.data()), socialId.size(), digest, &length);
    return socialId + "." + engine::base64Encode(std::string(reinterpret_cast<const char*>(digest), length));
}

// Takes over the key that newPlayerOfTheGame() or a game stored in the folder. A missing file, bad
// JSON or a key that is no string leaves the current key alone; an empty key replaces it and gives
// false.
bool LocalGameServer::useKeyOf(const std::string& documentsFolder) const {
    std::ifstream in(documentsFolder + "/server-key.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value kept;
    if (!in || !parseJson(text, kept) || !kept.isObject() || !kept["key"].isString()) {
        return false;
    }
    callerKey_ = kept["key"].asString();
    return !callerKey_.empty();
}

// Also stores the new player's key in the documents folder, in the form useKeyOf() reads. The host
// carries no port, so the file does not depend on the one this start was given.
std::string LocalGameServer::newPlayerOfTheGame(const std::string& socialId) const {
    const std::string gameId = newPlayer(socialId);
    Json::Value kept(Json::objectValue);
    kept["host"] = "127.0.0.1";
    kept["key"] = callerKey_;
    engine::DocumentsFolder::ensureExists();
    EXPECT_TRUE(engine::AtomicFile::writeWhole(engine::DocumentsFolder::path() + "/server-key.json",
                                               writeJson(kept)));
    return gameId;
}

// The server must be running, since its clock is frozen by a control request. The same second goes
// into the arguments, so both sides begin at one time: 1000 gives "--clock-start" "1000".
std::vector<std::string> lockstepArguments(const LocalGameServer& server, long long at) {
    server.freezeClock(at);
    return {"--seed", "1", "--clock-start", std::to_string(at)};
}

}  // namespace testing_support
