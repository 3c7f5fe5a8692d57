#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "server/core/ClubMethods.h"
#include "server/core/ClubStore.h"
#include "server/core/DataFolder.h"
#include "server/core/FaultPlan.h"
#include "server/core/GameMethods.h"
#include "server/core/JackpotMethods.h"
#include "server/core/OrderStore.h"
#include "server/core/PlayerStore.h"
#include "server/core/PurchaseMethods.h"
#include "server/core/RequestLog.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerOptions.h"
#include "server/core/TournamentMethods.h"
#include "server/core/TournamentStore.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

class HttpServer;

// The local game server: JSON-RPC at "/jsonrpc/v1/", static files with byte ranges, the tracker
// uploads, and (with --control) the control endpoint under "/control/" that tests use to read what
// was asked, set the clock, inject faults and read the data folder again. With a certificate and key
// an HTTPS listener on a port of its own serves the same routes through the same handlers, fault
// plan and request log, under the same connection guards.
class GameServer {
public:
    // Opens the state folder's database and reads the data folder; throws StoreError or DataError.
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and starts serving on a thread of its own (and HTTPS on another, on a free port);
    // returns the plain port (a free one for port 0). Throws std::runtime_error when an address
    // cannot be bound.
    int start();
    // Stops accepting, ends delayed answers early and waits for the request threads.
    void stop();

    int port() const { return port_; }
    // "http://ADDRESS:PORT/"
    std::string baseUrl() const;
    // 0 without TLS.
    int httpsPort() const { return httpsPort_; }
    // "https://ADDRESS:PORT/"
    std::string httpsBaseUrl() const;

    ServerClock& clock() { return clock_; }
    RequestLog& requests() { return requests_; }
    FaultPlan& faults() { return faults_; }
    PlayerStore& store() { return *store_; }

    static constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr size_t kMaxRpcBodyBytes = 1024 * 1024;
    static constexpr const char* kDatabaseFile = "glimmerhall.sqlite3";
    static constexpr const char* kOrdersFile = "purchases.sqlite3";
    static constexpr const char* kTournamentsFile = "tournaments.sqlite3";
    static constexpr const char* kClubFile = "club.sqlite3";

private:
    // Guards, request threads and limits of one listener.
    std::unique_ptr<HttpServer> makeListener(SSL_CTX* tls, int& listenSocket);
    void registerRoutes(httplib::Server& http);
    void registerControl(httplib::Server& http);
    // Binds the listener (the port, or a free one for 0) and runs it on the thread; returns the port.
    int startListener(HttpServer& http, int port, const int& listenSocket, std::thread& thread);
    void handleRpc(const httplib::Request& req, httplib::Response& res);
    void handleFile(const httplib::Request& req, httplib::Response& res);
    void handleInHouseAnalytics(const httplib::Request& req, httplib::Response& res);
    void handleEventTracker(const httplib::Request& req, httplib::Response& res);
    void handleErrorTracker(const httplib::Request& req, httplib::Response& res);
    void handleTime(const httplib::Request& req, httplib::Response& res);
    void handlePicture(const httplib::Request& req, httplib::Response& res);

    void record(const httplib::Request& req, const std::string& rpcMethod, const Json::Value& paramTypes);
    // Applies a fault that every kind of request can have; true when the answer is complete.
    bool applyCommonFault(const Fault& fault, httplib::Response& res, const char* contentType);
    // Waits up to the given time, or less when the server stops.
    void pause(std::int64_t milliseconds);

    ServerOptions options_;
    ServerClock clock_;
    RequestLog requests_;
    FaultPlan faults_;
    std::unique_ptr<PlayerStore> store_;
    std::unique_ptr<DataFolder> data_;
    // Readers of the data folder share it; reading the folder again swaps its contents alone.
    mutable std::shared_mutex dataLock_;
    std::unique_ptr<GameMethods> methods_;
    std::unique_ptr<OrderStore> orders_;
    std::unique_ptr<PurchaseMethods> purchases_;
    std::unique_ptr<JackpotMethods> jackpots_;
    std::unique_ptr<TournamentStore> tournamentStore_;
    std::unique_ptr<TournamentMethods> tournaments_;
    std::unique_ptr<ClubStore> clubStore_;
    std::unique_ptr<ClubMethods> club_;
    // The key the social network's login tokens are checked with; empty: none is taken.
    std::string socialKey_;
    std::unique_ptr<HttpServer> http_;
    std::thread listener_;
    // Written by start() while the first listener already serves requests that read them.
    std::atomic<int> port_{0};
    int listenSocket_ = -1;
    std::unique_ptr<HttpServer> https_;
    std::thread httpsListener_;
    std::atomic<int> httpsPort_{0};
    int httpsListenSocket_ = -1;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

}  // namespace server
