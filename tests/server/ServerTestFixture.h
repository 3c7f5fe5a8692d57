#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <memory>
#include <string>

#include "server/core/GameServer.h"
#include "tests/support/TempDocuments.h"

namespace server_tests {

// A game server on an ephemeral loopback port with a fresh state folder, its control endpoint on,
// and a client for it. Tests that need their own data folder fill dataDir before startServer().
class ServerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the server at a data folder of the test's own holding the two files every data folder
    // needs; writeData adds more, making folders as needed. Both come before startServer().
    void useOwnData(const std::string& gameConfig = "{\"forceUpdate\":false,\"config\":{}}");
    void writeData(const std::string& name, const std::string& text);

    void startServer();
    void stopServer();
    server::GameServer& gameServer() { return *server_; }
    int port() const { return port_; }
    std::string stateDir() const { return folder_.path() + "/state"; }
    std::string scratch(const std::string& name) const { return folder_.file(name); }

    // POSTs a JSON-RPC request and returns the parsed reply (null when it is not JSON).
    Json::Value rpc(const std::string& method, const Json::Value& params);
    Json::Value rpcBody(const std::string& body, std::string* rawReply = nullptr);
    // The "result" of a call that must succeed.
    Json::Value result(const std::string& method, const Json::Value& params);
    // The error code of a call that must fail.
    int errorCode(const std::string& method, const Json::Value& params);

    // A new player, as the game makes one: a game id for fresh device ids (and the social-network
    // id, when given, linked to it with the social network's token for it). Its key is kept and
    // goes with every later call; the game id.
    std::string newPlayer(const std::string& socialId = std::string());
    // The social network's login token for the id, under the key the server checks; and the token
    // the calls now carry (header "X-Social-Token", "" for none).
    static std::string socialTokenFor(const std::string& socialId);
    void setSocialToken(const std::string& token) { socialToken_ = token; }
    static constexpr const char* kSocialKey = "server-tests-social-network-key";
    // The key the calls now carry ("" for none); setting it plays as another player or a stranger.
    const std::string& callerKey() const { return key_; }
    void setCallerKey(const std::string& key) { key_ = key; }

    httplib::Client& client() { return *client_; }
    Json::Value controlGet(const std::string& path);
    Json::Value controlPost(const std::string& path, const Json::Value& body);

    testing_support::TempDocuments folder_;
    std::string dataDir = GLH_SERVER_DEFAULT_DATA_DIR;
    std::string receiptKeyFile;  // none by default
    std::string clubKeyFile;     // none by default

private:
    std::unique_ptr<server::GameServer> server_;
    std::unique_ptr<httplib::Client> client_;
    int port_ = 0;
    std::string key_;
    std::string socialToken_;
    int devices_ = 0;
};

// The key of a reply's "Set-Cookie: glh_key=KEY; ..." header value; empty for any other.
std::string keyOfSetCookie(const std::string& value);

// A params array closed with the null the game's client appends.
Json::Value params(std::initializer_list<Json::Value> values);

// Runs a shell command and returns its standard output.
std::string runCommand(const std::string& command, int* exitCode = nullptr);

// A TCP connection to the port on loopback; -1 when it cannot be made.
int connectLoopback(int port);

// True once the server has closed the connection (its end, or a reset), waiting at most until the
// end; what it sends before that is read and dropped.
bool closedByServer(int fd, std::chrono::steady_clock::time_point end);

// A raw HTTP request over a socket, byte for byte as given (clients normalise paths); returns the
// whole reply.
std::string rawRequest(int port, const std::string& request);

}  // namespace server_tests
