#pragma once

#include <json/json.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/TempDocuments.h"

namespace testing_support {

// The real glimmerhall-server (GLH_SERVER_EXE) as a child process on an ephemeral loopback port,
// with its control endpoint, a state folder of its own and optionally a data folder of the test's
// own. Start-up and control calls wait at most a few seconds; the server stops with SIGTERM when
// the object goes (or on stop()), and start() again brings it back on the same state.
//
// With `tls` it also serves HTTPS, with a self-signed certificate for 127.0.0.1 and localhost made
// with the openssl command at construction; clients trust it as their extra CA bundle (caFile()).
class LocalGameServer {
public:
    struct Options {
        std::string dataDir;  // empty: the server's own data
        bool tls = false;
    };

    // Starts at once; dataDir empty means the server's own data.
    explicit LocalGameServer(std::string dataDir = std::string());
    // A key empty: a random one; replayed runs give each of their servers the same keys.
    explicit LocalGameServer(Options options, std::string receiptKey = std::string(),
                             std::string clubKey = std::string());
    ~LocalGameServer();
    LocalGameServer(const LocalGameServer&) = delete;
    LocalGameServer& operator=(const LocalGameServer&) = delete;

    // False (and a test failure) when the server gave no port in time. A restart gets a new port.
    bool start();
    // SIGTERM, then waits for the exit; the exit status, or -1 when it had to be killed.
    int stop();
    bool running() const { return pid_ > 0; }

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/", the game server's base address.
    std::string baseUrl() const;
    // With TLS: "https://127.0.0.1:PORT/" and the certificate to trust; else 0 and empty.
    int httpsPort() const { return httpsPort_; }
    std::string httpsBaseUrl() const;
    const std::string& caFile() const { return caFile_; }
    std::string stateDir() const { return folder_ + "/state"; }
    // The random key this server checks receipts with (the sandbox store signs with it).
    std::string receiptKeyFile() const { return folder_ + "/receipt.key"; }
    // The random 32-hex key this server checks the rewards club's writes with (the game signs with it).
    std::string clubKeyFile() const { return folder_ + "/club.key"; }
    // The random key this server checks the social network's login tokens with (the local social
    // network signs with it: DesktopFacebookManager::setTokenKeyFile, GLH_SOCIAL_KEY_FILE).
    std::string socialKeyFile() const { return folder_ + "/social.key"; }
    // The social network's login token for the id under this server's key.
    std::string socialTokenFor(const std::string& socialId) const;
    // The token the direct calls carry as the header "X-Social-Token" ("" for none).
    void setSocialToken(const std::string& token) const { socialToken_ = token; }

    struct Reply {
        int status = 0;    // 0: no answer
        std::string head;  // the status line and the headers
        std::string body;
        Json::Value json() const;
        // A header's value by its name in any case; empty when absent.
        std::string header(const std::string& name) const;
    };
    // One HTTP request on a fresh connection; extraHeaders are whole "Name: value\r\n" lines.
    Reply request(const std::string& httpMethod, const std::string& path, const std::string& body = "",
                  const std::string& extraHeaders = "") const;

    // The recorded requests ("requests" of /control/requests), optionally only those of one
    // JSON-RPC method, oldest first; and forgetting them.
    Json::Value requests(const std::string& rpcMethod = std::string()) const;
    void clearRequests() const;
    // The "params" of each recorded call of the method, parsed from its body, oldest first.
    Json::Value paramsOf(const std::string& rpcMethod) const;

    // The stored uploads of one endpoint ("uploads" of /control/uploads), oldest first.
    Json::Value uploads(const std::string& endpoint) const;

    long long clock() const;
    void setClock(long long secondsSince1970) const;
    void advanceClock(long long seconds) const;
    // Stops the server's clock at the time given (advanceClock still moves it), so a replayed run
    // gets the same times in every answer.
    void freezeClock(long long secondsSince1970) const;

    // A fault on a JSON-RPC method or a path ({"target", "kind", "times"} plus the extra members).
    void addFault(const std::string& target, const std::string& kind, int times = 1,
                  const Json::Value& extra = Json::Value()) const;
    void clearFaults() const;
    // Has the server read its data folder again.
    void reloadData() const;

    // A JSON-RPC call made directly, as the game's client would send it; the parsed reply. It
    // carries the player key the server last handed to these calls, as the client's cookie.
    Json::Value call(const std::string& rpcMethod, const Json::Value& params) const;
    // A new player for the direct calls: a game id for fresh device ids, the social-network id
    // (when given, with the social network's token for it) linked to it, and its key kept for later
    // calls. The game id.
    std::string newPlayer(const std::string& socialId = std::string()) const;
    // A new player for the game in this process: the key goes into the documents folder, where the
    // game's transport keeps it, so the game's calls on the game id's record are the player's. The
    // game id.
    std::string newPlayerOfTheGame(const std::string& socialId = std::string()) const;
    const std::string& callerKey() const { return callerKey_; }
    // Takes the key the game kept in a documents folder (its "server-key.json"), so the direct
    // calls are that game's player's; false when the folder keeps none.
    bool useKeyOf(const std::string& documentsFolder) const;
    void setCallerKey(const std::string& key) const { callerKey_ = key; }

private:
    Reply control(const std::string& httpMethod, const std::string& path, const Json::Value& body) const;

    // Not a TempDocuments: the documents folder of the test stays where it is.
    std::string folder_;
    std::string dataDir_;
    bool tls_ = false;
    std::string caFile_;
    std::string keyFile_;
    int httpsPort_ = 0;
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
    mutable std::string callerKey_;
    std::string socialKey_;
    mutable std::string socialToken_;
};

// Where a run's game and server clocks stand together, so that nothing it meets follows the wall
// clock: 2026-12-22, a Tuesday, 280 s into a tournament round's joins on the server's own data.
constexpr long long kStillClock = 1798000000;

// Stops the server's clock at `at` and answers the host's arguments of a run in step with it:
// seeded, so each frame first waits for the server's answers, downloads and callbacks under way,
// and with the game's clock starting where the server's stands. Such a run meets the same screens
// in the same frames and asks the same however slow the machine. A later run on the same documents
// starts later.
std::vector<std::string> lockstepArguments(const LocalGameServer& server, long long at = kStillClock);

// One line of a child's output (without its end), waiting at most the given time; what came so far
// when the time runs out or the output ends.
std::string readOutputLine(int fd, int timeoutMs);

}  // namespace testing_support
