/*
 * Runs a real game server inside the test process and talks to it over loopback HTTP. startServer
 * builds it from the fixture's paths, and the port the server reports is what the client connects
 * to. The JSON-RPC helpers all end in rpcBody, which sends the caller's key and social token and
 * keeps a key handed back by the reply, so calls in a test build on one another. Paths and data
 * files have to be settled before startServer, which copies them into the options. The free
 * functions at the end work below the HTTP client, with shell commands and plain sockets.
 */
#include "tests/server/ServerTestFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "server/core/JsonText.h"
#include "server/core/SocialToken.h"

namespace server_tests {

void ServerTest::SetUp() {
    startServer();
}

void ServerTest::TearDown() {
    stopServer();
}

void ServerTest::useOwnData(const std::string& gameConfig) {
    // Set before the writes, because writeData resolves names against dataDir and would otherwise
    // write into the default data folder.
    dataDir = scratch("data");
    writeData("gameConfig.json", gameConfig);
    writeData("machineConfig.json", "{\"machines\":[]}");
}

void ServerTest::writeData(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / name;
    // An ofstream does not make folders, so a name such as "files/machines/archive.zip" needs its
    // parents made first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void ServerTest::startServer() {
    server::ServerOptions options;
    // Port 0 leaves the choice to the system, so the number returned by start() is the one to
    // connect to.
    options.port = 0;
    options.stateDir = stateDir();
    options.dataDir = dataDir;
    options.control = true;
    options.receiptKeyFile = receiptKeyFile;
    options.clubKeyFile = clubKeyFile;
    options.socialKeyFile = scratch("social.key");
    // Must be on disk before the server is built. The temporary stream closes at the end of the
    // statement, which flushes the key.
    std::ofstream(options.socialKeyFile, std::ios::binary) << kSocialKey << "\n";
    server_ = std::make_unique<server::GameServer>(options);
    port_ = server_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(10, 0);
}

// A test may stop the server itself and TearDown will call this again, hence the null check.
// Starting again afterwards uses the same state folder, key and social token, but asks for a new
// port.
void ServerTest::stopServer() {
    client_.reset();
    if (server_) {
        server_->stop();
    }
    server_.reset();
}

Json::Value ServerTest::rpcBody(const std::string& body, std::string* rawReply) {
    httplib::Headers headers = {{"Accept", "application/json-rpc"}};
    if (!key_.empty()) {
        headers.emplace("Cookie", std::string("glh_key=") + key_);
    }
    if (!socialToken_.empty()) {
        headers.emplace(server::SocialToken::kHeader, socialToken_);
    }
    auto response = client_->Post("/jsonrpc/v1/", headers, body, "application/json-rpc");
    if (!response) {
        return Json::Value();
    }
    // Taken before the body is parsed, so a new key is kept even when the reply is not JSON. A
    // reply that hands out no key leaves the current one in place.
    const std::string handed = keyOfSetCookie(response->get_header_value("Set-Cookie"));
    if (!handed.empty()) {
        key_ = handed;
    }
    // Also filled before parsing, so the caller can look at text that comes back as null. When no
    // response arrives, it is left untouched.
    if (rawReply) {
        *rawReply = response->body;
    }
    Json::Value reply;
    if (!server::parseJson(response->body, reply)) {
        return Json::Value();
    }
    return reply;
}

Json::Value ServerTest::rpc(const std::string& method, const Json::Value& params) {
    Json::Value request(Json::objectValue);
    request["jsonrpc"] = "2.0";
    request["id"] = 1;
    request["method"] = method;
    request["params"] = params;
    return rpcBody(server::writeJson(request));
}

Json::Value ServerTest::result(const std::string& method, const Json::Value& params) {
    Json::Value reply = rpc(method, params);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The test goes on after a failure, and a null reply simply gives a null result.
    EXPECT_TRUE(reply.isObject() && reply.isMember("result") && !reply.isMember("error"))
        << method << ": " << server::writeJson(reply);
    return reply["result"];
}

int ServerTest::errorCode(const std::string& method, const Json::Value& params) {
    Json::Value reply = rpc(method, params);
    EXPECT_TRUE(reply.isObject() && reply["error"].isObject()) << method << ": " << server::writeJson(reply);
    EXPECT_FALSE(reply.isMember("result"));
    // A reply without an error indexes to null here, which asInt reads as 0.
    return reply["error"]["code"].asInt();
}

std::string ServerTest::newPlayer(const std::string& socialId) {
    const std::string device = "device-" + std::to_string(++devices_);
    // With no key the request goes out as a stranger's; rpcBody then stores the key that the reply
    // hands over.
    key_.clear();
    const std::string token = socialToken_;
    // Replaced for this one call and put back below, so a token chosen with setSocialToken
    // outlives the making of a player.
    socialToken_ = socialId.empty() ? std::string() : socialTokenFor(socialId);
    const std::string gameId =
        result("User.getGameId",
               params({device, socialId, device + "-vendor", device + "-ad", ""}))["data"]["id"]
            .asString();
    socialToken_ = token;
    return gameId;
}

std::string ServerTest::socialTokenFor(const std::string& socialId) {
    return server::SocialToken::make(socialId, kSocialKey);
}

std::string keyOfSetCookie(const std::string& value) {
    const std::string name = "glh_key=";
    if (value.compare(0, name.size(), name) != 0) {
        return std::string();
    }
    // For "glh_key=abc; Path=/" the semicolon is at 11 and the name is 8 long, which leaves the 3
    // characters "abc". Without a semicolon, npos minus 8 is still past the end, so substr takes
    // the rest.
    return value.substr(name.size(), value.find(';') - name.size());
}

Json::Value ServerTest::controlGet(const std::string& path) {
    auto response = client_->Get(path.c_str());
    Json::Value value;
    if (response) {
        server::parseJson(response->body, value);
    }
    return value;
}

Json::Value ServerTest::controlPost(const std::string& path, const Json::Value& body) {
    auto response = client_->Post(path.c_str(), server::writeJson(body), "application/json");
    Json::Value value;
    if (response) {
        server::parseJson(response->body, value);
    }
    EXPECT_TRUE(response && response->status == 200) << path << " " << server::writeJson(body);
    return value;
}

Json::Value params(std::initializer_list<Json::Value> values) {
    Json::Value list(Json::arrayValue);
    for (const Json::Value& value : values) list.append(value);
    list.append(Json::Value());
    return list;
}

std::string runCommand(const std::string& command, int* exitCode) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return output;
    }
    std::array<char, 4096> buffer;
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    int status = pclose(pipe);
    // -1 stands for a command ended by a signal. If popen fails, exitCode is not written at all.
    if (exitCode) {
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return output;
}

int connectLoopback(int port) {
    // SOCK_CLOEXEC keeps the socket out of commands started by runCommand; an inherited copy would
    // hold the connection open after close().
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool closedByServer(int fd, std::chrono::steady_clock::time_point end) {
    char buffer[256];
    // Each poll waits for the time still left, and a timeout or an interrupted wait goes back to
    // the clock check.
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1,
                 static_cast<int>(
                     std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count())) <= 0) {
            continue;
        }
        // Zero is an orderly end, and an error such as a reset counts as closed too. EAGAIN and
        // EINTR say nothing about the connection, so the loop goes on.
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            return true;
        }
    }
    return false;
}

std::string rawRequest(int port, const std::string& request) {
    int fd = connectLoopback(port);
    if (fd < 0) {
        return std::string();
    }
    std::string reply;
    // The loop below ends when the server closes the connection, so the request should carry
    // "Connection: close" to avoid waiting on a kept-alive one.
    send(fd, request.data(), request.size(), 0);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(got));
    close(fd);
    return reply;
}

}  // namespace server_tests
