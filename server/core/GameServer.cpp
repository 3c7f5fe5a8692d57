/*
 * Answers a game client over HTTP and, when TLS is set up, HTTPS: JSON-RPC calls, tracker uploads,
 * server time, pictures and file downloads, plus optional control endpoints. The constructor opens
 * the stores, builds the method groups and gives both listeners the same routes; start() binds
 * them and runs each accept loop on its own thread, and stop() ends and joins them. Game handlers
 * drop the parsed ranges, record the request, take a fault set for it and then answer. Handlers
 * run on several threads at once, so the data folder is read under a shared dataLock_ and replaced
 * under an exclusive one.
 */
#include "server/core/GameServer.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>

#include "server/core/CallerKey.h"
#include "server/core/HttpServer.h"
#include "server/core/JsonRpc.h"
#include "server/core/JsonText.h"
#include "server/core/KeyFile.h"
#include "server/core/RecordOwners.h"
#include "server/core/RequestThreads.h"
#include "server/core/SocialToken.h"
#include "server/core/StaticFiles.h"

namespace server {

namespace {

constexpr const char* kRpcContentType = "application/json-rpc";
constexpr const char* kTextContentType = "text/plain";
constexpr const char* kJsonContentType = "application/json";
// The request threads kept, and the most the pool grows to while connections hold them all.
constexpr size_t kRequestThreads = 64;
constexpr size_t kMaxRequestThreads = 1024;
// The most a download reads from disk per step, so a large file goes out through a 64 KiB buffer
// instead of being held in memory whole.
constexpr size_t kFileChunkBytes = 64 * 1024;
constexpr int kListenBacklog = 256;
// 9999-12-31T23:59:59Z, the last second the control endpoint lets the clock show.
constexpr std::int64_t kMaxClockSeconds = 253402300799;

// The picture of a player the social network has none of.
constexpr const char* kGuestPicture = "/bots/guest.png";

// Also the body of the NonJson fault in handleRpc, where it goes out with status 200 in place of a
// JSON-RPC reply.
constexpr const char* kNotFoundPage =
    "<!DOCTYPE html><html><head><title>404 Not Found</title></head>"
    "<body><h1>Not Found</h1><p>The requested file was not found on this server.</p></body></html>";

// httplib applies Range itself to whatever a handler answers, JSON-RPC replies and error pages
// included; this server decides about ranges on its own, so the parsed ranges are dropped.
void forgetRanges(const httplib::Request& req) {
    // httplib hands handlers a const view of a request it owns as a plain object, and looks at the
    // ranges when it writes the reply, so they must be gone before the handler returns. The Range
    // header itself stays, and handleFile parses it from there.
    const_cast<httplib::Request&>(req).ranges.clear();
}

void reply(httplib::Response& res, int status, const std::string& body, const char* contentType) {
    res.status = status;
    res.set_content(body, contentType);
}

void replyJson(httplib::Response& res, int status, const Json::Value& value) {
    reply(res, status, writeJson(value), kJsonContentType);
}

// A body announced but never sent: the client sees the connection close mid-reply.
void dropConnection(httplib::Response& res, const char* contentType) {
    // The 64 is just a length above zero: an announced length of 0 would make the reply complete
    // without a body. The provider's false makes httplib give up on the body and close the
    // connection.
    res.status = 200;
    res.set_content_provider(
        64, contentType, [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
}

// Turns "+" into a space and "%XX" into the byte it names; a "%" without two hex digits after it
// stays as it is. So "a%2Bb+c%" becomes "a+b c%".
std::string formDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Both characters were just checked to be hex digits, so stoi cannot throw here and
            // its result fits in one byte.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits at "&" first and decodes afterwards, so an encoded "&" or "=" stays inside its name or
// value. The first "=" of a pair separates the two: "a=1&&b&c=x=y" gives a "1", b "" and c "x=y".
// Empty pairs are skipped, and of a repeated name the last value stays.
Json::Value formFields(const std::string& body) {
    Json::Value fields(Json::objectValue);
    size_t start = 0;
    while (start < body.size()) {
        size_t amp = body.find('&', start);
        std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = pair.find('=');
        if (!pair.empty()) {
            fields[formDecode(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : formDecode(pair.substr(eq + 1));
        }
        if (amp == std::string::npos) {
            break;
        }
        start = amp + 1;
    }
    return fields;
}

// A client's key for an upload: letters, digits, "-" and "_", at most 64.
bool isUploadKey(const std::string& text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

// Takes a trailing "&NAME=KEY" off the body and gives the key; empty (the body untouched) when the
// body does not end so.
std::string takeTrailingKey(std::string& body, const std::string& name) {
    const std::string marker = "&" + name + "=";
    // The search runs from the back because the text before the key may hold the same marker. A
    // key cannot contain "&", so a match also means that the key reaches the end of the body. With
    // the name "reportID", "events=a&reportID=k1" gives "k1" and leaves "events=a".
    const std::size_t at = body.rfind(marker);
    if (at == std::string::npos || !isUploadKey(body.substr(at + marker.size()))) {
        return std::string();
    }
    std::string key = body.substr(at + marker.size());
    body.erase(at);
    return key;
}

Json::Value uploadsJson(const std::vector<StoredUpload>& uploads) {
    Json::Value list(Json::arrayValue);
    for (const StoredUpload& upload : uploads) {
        Json::Value item(Json::objectValue);
        item["id"] = Json::Int64(upload.id);
        item["endpoint"] = upload.endpoint;
        item["time"] = Json::Int64(upload.receivedAt);
        item["body"] = upload.body;
        Json::Value fields;
        // The fields are stored as JSON text; text that does not parse is shown as an empty
        // object, so one such row does not spoil the list.
        item["fields"] = parseJson(upload.fieldsJson, fields) ? fields : Json::Value(Json::objectValue);
        list.append(item);
    }
    Json::Value result(Json::objectValue);
    result["uploads"] = list;
    return result;
}

}  // namespace

// The order matters: the state folder must exist before the stores open files in it, and the
// stores and the data folder must exist before the method groups that take references to them. The
// listeners come last, as their routes lead to all of these.
GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {
    // With an error code the call reports failure without throwing, and a folder that is there
    // already is no error.
    std::error_code ec;
    std::filesystem::create_directories(options_.stateDir, ec);
    if (ec) {
        throw StoreError("cannot make the state folder " + options_.stateDir + ": " + ec.message());
    }
    store_ =
        std::make_unique<PlayerStore>((std::filesystem::path(options_.stateDir) / kDatabaseFile).string());
    // GameMethods keeps a reference to this object, so a reload must assign new contents into it;
    // replacing the pointer would leave that reference dangling.
    data_ = std::make_unique<DataFolder>(options_.dataDir);
    methods_ = std::make_unique<GameMethods>(*store_, *data_, clock_);
    orders_ = std::make_unique<OrderStore>((std::filesystem::path(options_.stateDir) / kOrdersFile).string());
    clubStore_ = std::make_unique<ClubStore>((std::filesystem::path(options_.stateDir) / kClubFile).string());
    club_ = std::make_unique<ClubMethods>(
        *clubStore_, clock_, options_.dataDir,
        options_.clubKeyFile.empty() ? std::string() : ClubMethods::readKeyFile(options_.clubKeyFile));
    socialKey_ = options_.socialKeyFile.empty()
                     ? std::string()
                     : readKeyFile(options_.socialKeyFile, "no social-network id is linked to a game id");
    // The club knows a signed-in player by the social-network id; a guest is in no tier.
    auto clubTier = [this](const std::string& playerId) {
        // "glh_42" is looked up as member "42". An id without the prefix, or shorter than it,
        // gives tier 0, and so does a signed-in player the club has no member for.
        const std::string prefix = GameMethods::kPlayerIdPrefix;
        if (playerId.compare(0, prefix.size(), prefix) != 0) {
            return 0;
        }
        const std::optional<ClubStore::Member> member = clubStore_->member(playerId.substr(prefix.size()));
        return member ? club_->tierOf(member->points) : 0;
    };
    purchases_ = std::make_unique<PurchaseMethods>(
        *orders_, *store_, *data_, clock_,
        options_.receiptKeyFile.empty() ? std::string()
                                        : PurchaseMethods::readKeyFile(options_.receiptKeyFile),
        clubTier);
    jackpots_ = std::make_unique<JackpotMethods>(*data_, clock_, options_.stateDir);
    tournamentStore_ = std::make_unique<TournamentStore>(
        (std::filesystem::path(options_.stateDir) / kTournamentsFile).string());
    tournaments_ = std::make_unique<TournamentMethods>(*tournamentStore_, *data_, clock_);
    http_ = makeListener(nullptr, listenSocket_);
    registerRoutes(*http_);
    if (options_.tls()) {
        SSL_CTX* context = HttpServer::loadTlsContext(options_.tlsCertificateFile, options_.tlsKeyFile);
        https_ = makeListener(context, httpsListenSocket_);
        // Gives up the constructor's own reference to the context, which it must hold until the
        // listener has been built from it.
        SSL_CTX_free(context);
        registerRoutes(*https_);
    }
}

// Builds a configured listener that is not bound yet. It is called once for HTTP, with a null
// context, and once for HTTPS, so both get the same limits.
std::unique_ptr<HttpServer> GameServer::makeListener(SSL_CTX* tls, int& listenSocket) {
    HttpServer::Guards guards;
    guards.requestDeadline = options_.requestTimeout;
    guards.busyConnections = kRequestThreads;
    auto http =
        tls != nullptr ? std::make_unique<HttpServer>(guards, tls) : std::make_unique<HttpServer>(guards);
    // httplib calls this when a listener starts to listen and owns the pool it gets, so HTTP and
    // HTTPS do not share request threads.
    http->new_task_queue = [] { return new RequestThreads(kRequestThreads, kMaxRequestThreads); };
    http->set_payload_max_length(kMaxBodyBytes);
    // A kept-alive connection is closed after one idle second or after 1000 requests, so a quiet
    // client does not hold on to the server for long.
    http->set_keep_alive_timeout(1);
    http->set_keep_alive_max_count(1000);
    // Replies go out as headers and body in two writes; without this each reply waits on a delayed ACK.
    http->set_tcp_nodelay(true);
    // Runs while the socket is being bound, before the bind call returns, which is how
    // startListener knows the descriptor. The reference is to a member of GameServer, so it stays
    // valid as long as the listener. SO_REUSEADDR lets a restarted server bind its port while old
    // connections still linger.
    http->set_socket_options([&listenSocket](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket = sock;
    });
    http->set_read_timeout(10, 0);
    http->set_write_timeout(10, 0);
    // Takes what a handler lets through, such as an exception in handleRpc that is none of the
    // three kinds caught there. The client gets a fixed text, not the exception's message.
    http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        reply(res, 500, "internal error", kTextContentType);
    });
    return http;
}

// The listener threads and their handlers use the members, so they must have ended before those
// are destroyed; destroying a thread that is still joinable would also terminate the process.
GameServer::~GameServer() {
    stop();
}

// Returns the HTTP port really bound, which differs from the option when that is 0.
int GameServer::start() {
    port_ = startListener(*http_, options_.port, listenSocket_, listener_);
    // The port is known only after binding, and getEvents puts this address before relative asset
    // paths. The listener is already running by now, which is why GameMethods guards the address
    // with a mutex.
    methods_->setBaseUrl(baseUrl());
    if (https_) {
        try {
            // HTTPS takes whatever port is free; no option chooses it.
            httpsPort_ = startListener(*https_, 0, httpsListenSocket_, httpsListener_);
        } catch (...) {
            // HTTP is already being served at this point. Stopping it before the exception goes on
            // keeps the caller from being left with half a server.
            stop();
            throw;
        }
    }
    return port_;
}

int GameServer::startListener(HttpServer& http, int port, const int& listenSocket, std::thread& thread) {
    // Brings httplib's two ways of binding to one result: bind_to_any_port gives a port number and
    // bind_to_port a bool, and here both become the port or -1.
    const int bound = port == 0 ? http.bind_to_any_port(options_.bindAddress)
                                : (http.bind_to_port(options_.bindAddress, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error("cannot listen on " + options_.bindAddress + ":" + std::to_string(port));
    }
    // httplib listens with a backlog of 5, too short for a burst of clients connecting at once;
    // listening again on the socket raises it. The socket was noted while binding.
    if (listenSocket >= 0) {
        ::listen(listenSocket, kListenBacklog);
    }
    // Binding was done on the caller's thread so that a failure can be thrown from start(); only
    // the accept loop moves to the new thread. The thread refers to the listener, which must
    // therefore outlive it.
    thread = std::thread([&http] { http.listen_after_bind(); });
    // httplib's stop() does nothing until the accept loop runs; a stop right after start must not
    // be lost.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http.is_running()) {
        if (std::chrono::steady_clock::now() > limit) {
            http.stop();
            // After the join the thread is no longer joinable, so a later stop() passes over it.
            thread.join();
            throw std::runtime_error("the server did not start listening");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return bound;
}

// Can be called again, or without a start: a listener whose thread is not joinable is skipped. The
// flag is raised and signalled before the joins because a handler may be sitting in pause(), and
// the listener would otherwise have to wait until its delay runs out.
void GameServer::stop() {
    {
        // Setting the flag under the mutex keeps the signal from falling between a waiter's check
        // of the flag and its sleep, where it would be missed.
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (listener_.joinable()) {
        http_->stop();
        listener_.join();
    }
    if (httpsListener_.joinable()) {
        https_->stop();
        httpsListener_.join();
    }
}

// The trailing "/" is part of the contract: getEvents strips leading slashes from an asset path
// and appends the rest directly. The port is valid only once start() has bound it.
std::string GameServer::baseUrl() const {
    return "http://" + options_.bindAddress + ":" + std::to_string(port_) + "/";
}

std::string GameServer::httpsBaseUrl() const {
    return "https://" + options_.bindAddress + ":" + std::to_string(httpsPort_) + "/";
}

// Sleeps for the given time but wakes at once when stop() is called, and returns immediately if
// that has already happened. The mutex is released during the wait, so several handlers can pause
// side by side.
void GameServer::pause(std::int64_t milliseconds) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    stopSignal_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}

void GameServer::record(const httplib::Request& req, const std::string& rpcMethod,
                        const Json::Value& paramTypes) {
    RecordedRequest entry;
    entry.timeMs = clock_.nowMilliseconds();
    // Both listeners share the handlers, so the port the request came in on tells them apart; an
    // HTTPS port of 0 means that listener is not running.
    entry.scheme = httpsPort_ != 0 && req.local_port == httpsPort_ ? "https" : "http";
    entry.httpMethod = req.method;
    entry.path = req.path;
    // The path httplib gives is decoded and has no query, so the query is cut from the target as
    // the client sent it: "/a?b=%20" records "b=%20".
    const std::size_t question = req.target.find('?');
    if (question != std::string::npos) {
        entry.query = req.target.substr(question + 1);
    }
    entry.rpcMethod = rpcMethod;
    entry.paramTypes = paramTypes;
    entry.body = req.body;
    for (const auto& [name, value] : req.headers) {
        // httplib adds these itself; they are not what the client sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
            continue;
        }
        // The log shows that a key came, never the key.
        const bool secret = name.size() == 6 && strcasecmp(name.c_str(), "Cookie") == 0;
        entry.headers.emplace_back(name, secret ? std::string("(withheld)") : value);
    }
    requests_.add(std::move(entry));
}

// httplib takes the first registered pattern that matches the whole path, so the order counts:
// control routes and fixed paths come before the two ".*" routes, which would swallow them. With
// control off, a GET below "/control/" is handled as a file request and a POST there gets 404.
void GameServer::registerRoutes(httplib::Server& http) {
    if (options_.control) {
        registerControl(http);
    }
    auto rpc = [this](const httplib::Request& req, httplib::Response& res) { handleRpc(req, res); };
    http.Post("/jsonrpc/v1/", rpc);
    http.Post("/jsonrpc/v1", rpc);
    // The trackers' form bodies are read here: httplib's own reading refuses a form past 8 KB.
    auto form = [](std::function<void(const httplib::Request&, httplib::Response&)> handler) {
        return [handler](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& read) {
            std::string body;
            const bool whole = read([&body](const char* data, size_t length) {
                // Checked before appending, so the body kept in memory never grows past the limit.
                if (body.size() + length > kMaxBodyBytes) {
                    return false;
                }
                body.append(data, length);
                return true;
            });
            if (!whole) {
                // The handler has not run, so a refused upload is neither recorded nor counted
                // against a fault.
                reply(res, 413, "too large", kTextContentType);
                return;
            }
            // Puts the body where httplib would have put it, so that record() and the handlers
            // read req.body as they do for any other POST.
            const_cast<httplib::Request&>(req).body = std::move(body);
            handler(req, res);
        };
    };
    http.Post("/tpc-tracker.php", form([this](const httplib::Request& req, httplib::Response& res) {
                  handleInHouseAnalytics(req, res);
              }));
    http.Post("/eventtracker.php", form([this](const httplib::Request& req, httplib::Response& res) {
                  handleEventTracker(req, res);
              }));
    http.Post("/error_tracker.php", form([this](const httplib::Request& req, httplib::Response& res) {
                  handleErrorTracker(req, res);
              }));
    auto time = [this](const httplib::Request& req, httplib::Response& res) { handleTime(req, res); };
    http.Post("/time.php", time);
    http.Get("/time.php", time);
    // The social network's picture path, "/<id>/picture", for the players of the leader boards.
    http.Get(R"(/[^/]+/picture)",
             [this](const httplib::Request& req, httplib::Response& res) { handlePicture(req, res); });
    http.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handleFile(req, res); });
    http.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        // A POST to an unknown path is recorded too, so it can be found in the request log.
        record(req, "", Json::Value(Json::arrayValue));
        reply(res, 404, "not found", kTextContentType);
    });
}

// Applies the faults that work the same for any request. True means the reply is finished and the
// handler must return; false means it goes on, either after a delay or because the kind is the
// handler's own business. A kind that neither side handles changes nothing, though its use has
// been counted.
bool GameServer::applyCommonFault(const Fault& fault, httplib::Response& res, const char* contentType) {
    switch (fault.kind) {
        case FaultKind::Delay:
            // The handlers call this without holding dataLock_, so even a long delay does not hold
            // up a data reload.
            pause(fault.delayMs);
            return false;
        case FaultKind::DropConnection:
            dropConnection(res, contentType);
            return true;
        case FaultKind::Html404:
            reply(res, 404, kNotFoundPage, "text/html");
            return true;
        case FaultKind::Redirect:
            res.status = 302;
            res.set_header("Location", fault.location);
            res.set_content("", kTextContentType);
            return true;
        default:
            return false;
    }
}

// Parses and records the call, takes its fault, runs the method under the shared data lock and
// then shapes the reply. Faults act at two points: the common ones before the method runs, so a
// DropConnection leaves no trace in the stores, and the others after it, when its writes are done.
void GameServer::handleRpc(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    std::string errorReply;
    std::optional<RpcCall> call;
    if (req.body.size() > kMaxRpcBodyBytes) {
        // The body is not parsed at all here, so the call's id is unknown and the error carries a
        // null id.
        errorReply = writeJson(rpcError(Json::Value(), kInvalidRequest, "request too large"));
    } else {
        call = parseRpcCall(req.body, errorReply);
    }
    Json::Value paramTypes(Json::arrayValue);
    if (call) {
        for (const Json::Value& param : call->params) paramTypes.append(jsonTypeName(param));
    }
    // Recorded before any fault applies, so calls that are then dropped, and bodies that are no
    // valid call, appear in the log too.
    record(req, call ? call->method : "", paramTypes);
    if (!call) {
        // JSON-RPC errors travel in the body; the HTTP status stays 200 for them.
        reply(res, 200, errorReply, kRpcContentType);
        return;
    }

    // A fault on the method name goes before one on the path, and the path's fault is not taken,
    // or counted, when the method has one.
    std::optional<Fault> fault = faults_.take(call->method);
    if (!fault) {
        fault = faults_.take(req.path);
    }
    if (fault && applyCommonFault(*fault, res, kRpcContentType)) {
        return;
    }

    Json::Value answer;
    CallContext context;
    try {
        Json::Value result;
        {
            // Held for the whole method call, so a reload cannot change the data halfway through
            // it; it is released before the reply is built.
            std::shared_lock<std::shared_mutex> reading(dataLock_);
            const RpcParams params(call->params);
            const std::string key = CallerKey::fromCookieHeader(req.get_header_value("Cookie"));
            if (!key.empty()) {
                context.caller = store_->callerForKey(key);
            }
            context.socialId = SocialToken::verify(req.get_header_value(SocialToken::kHeader), socialKey_);
            // A guest signing in syncs before it asks for the signed-in game id: its own game id, linked to
            // no social-network id yet, takes the profile's id when no other game id has it and the
            // social network proves it.
            if (call->method == "Device.syncToFacebook" && context.caller &&
                context.caller->facebookId.empty() && context.socialId) {
                const std::optional<Json::Value> profile = params.object(2);
                const std::string facebookId = profile ? (*profile)["fbId"].asString() : std::string();
                // linkIfFree stands last because it writes: it is reached only when the profile's
                // id is the proven one and the player id matches it. For a proven "42" the profile
                // must say "42" and the player id must be "glh_42".
                if (facebookId == *context.socialId &&
                    params.text(1) == GameMethods::kPlayerIdPrefix + facebookId &&
                    store_->linkIfFree(context.caller->gameId, facebookId)) {
                    // The caller was read before the link was made. Without this update the
                    // ownership check below would still judge the call as coming from an unlinked
                    // guest.
                    context.caller->facebookId = facebookId;
                }
            }
            // Has to come before the dispatch, as a refusal after the method ran would find its
            // writes already made. Nothing is returned here, so a refusal can stop the call only
            // by throwing.
            RecordOwners::check(call->method, params, context.caller);
            if (purchases_->has(call->method)) {
                result = purchases_->call(call->method, params, context.caller);
            } else if (jackpots_->has(call->method)) {
                result = jackpots_->call(call->method, params, context.caller);
            } else if (tournaments_->has(call->method)) {
                result = tournaments_->call(call->method, params);
            } else if (club_->has(call->method)) {
                result = club_->call(call->method, params);
            } else {
                // The last resort, which answers an unknown name with "Method not found". It alone
                // receives the whole context, because "User.getGameId" reads the proven social id
                // and leaves a new key in it.
                result = methods_->call(call->method, params, context);
            }
        }
        answer = rpcResult(call->id, result);
    } catch (const RpcFailure& failure) {
        answer = rpcError(call->id, failure.code, failure.what());
    } catch (const BalanceRefused& refused) {
        answer = rpcError(call->id, kInvalidParams, refused.what());
    } catch (const StoreError& error) {
        // The client is told only that storage failed; the error's own text stays out of the
        // reply.
        answer = rpcError(call->id, kInternalError, "storage failed");
    }
    // The method has already run, so its effects stand whatever is answered now. The kinds that
    // return from here also skip the cookie below, so a key just handed out is lost with the
    // reply.
    if (fault) {
        switch (fault->kind) {
            case FaultKind::ErrorReply:
                answer = rpcError(call->id, kInternalError, "injected fault");
                break;
            case FaultKind::NonJson:
                reply(res, 200, kNotFoundPage, "text/html");
                return;
            case FaultKind::BareScalar:
                reply(res, 200, "1", kRpcContentType);
                return;
            case FaultKind::Scripted:
                answer = rpcResult(call->id, fault->result);
                break;
            case FaultKind::DropReply:
                dropConnection(res, kRpcContentType);
                return;
            case FaultKind::MissingData:
                // An error answer has no result to empty and goes out unchanged.
                if (answer.isMember("result")) {
                    answer["result"] = Json::Value(Json::objectValue);
                }
                break;
            default:
                break;
        }
    }
    if (!context.newKey.empty()) {
        res.set_header("Set-Cookie", CallerKey::setCookie(context.newKey));
    }
    reply(res, 200, writeRpcReply(answer, call->idText), kRpcContentType);
}

// Serves a file of the data folder, whole or in part. The handler only decides the status, headers
// and byte range; the body is read piece by piece by the provider at the end, after the handler
// has returned.
void GameServer::handleFile(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    // Comes before the fault and the data folder, so a refused path uses up no fault and is never
    // looked up.
    if (isHostilePath(req.path)) {
        reply(res, 403, "forbidden", kTextContentType);
        return;
    }
    std::optional<Fault> fault = faults_.take(req.path);
    std::optional<std::string> file;
    {
        std::shared_lock<std::shared_mutex> reading(dataLock_);
        // Only the lookup needs the lock. The path is a copy, so a slow download does not keep a
        // reload waiting.
        file = data_->resolveFile(req.path);
    }
    std::string contentType = contentTypeFor(req.path);
    // Applied before the check for a missing file, so a redirect or a delay also works for a path
    // that has no file.
    if (fault && applyCommonFault(*fault, res, contentType.c_str())) {
        return;
    }
    if (!file) {
        reply(res, 404, kNotFoundPage, "text/html");
        return;
    }
    if (fault && fault->kind == FaultKind::EmptyBody) {
        reply(res, 200, "", contentType.c_str());
        return;
    }
    std::error_code ec;
    std::uint64_t size = std::filesystem::file_size(*file, ec);
    // The file may have gone since it was looked up; that counts as not found.
    if (ec) {
        reply(res, 404, kNotFoundPage, "text/html");
        return;
    }

    // Both ends are inclusive: a file of 1000 bytes starts as 0 to 999. The sizes are unsigned, so
    // an empty file is kept from wrapping around at size - 1.
    ByteRange range{0, size == 0 ? 0 : size - 1};
    RangeRequest kind = RangeRequest::Whole;
    bool ignoreRange = fault && fault->kind == FaultKind::IgnoreRange;
    if (req.has_header("Range") && !ignoreRange) {
        kind = parseRange(req.get_header_value("Range"), size, range);
    }
    res.set_header("Accept-Ranges", "bytes");
    if (kind == RangeRequest::Unsatisfiable) {
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        reply(res, 416, "", kTextContentType);
        return;
    }
    // Must be settled before the length is computed: an empty file has the range 0 to 0, which
    // would come out as one byte.
    if (size == 0) {
        reply(res, 200, "", contentType.c_str());
        return;
    }
    if (kind == RangeRequest::Partial) {
        res.status = 206;
        // For bytes 500 to 999 of a 1000-byte file this says "bytes 500-999/1000", and the length
        // below is 999 - 500 + 1 = 500.
        res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                            std::to_string(range.last) + "/" + std::to_string(size));
    } else {
        res.status = 200;
    }
    std::uint64_t length = range.last - range.first + 1;
    // Counts bytes of this reply's body, whereas flipAt below is an offset in the file. With
    // `bytes` 100 and the range 500 to 999, StopAfterBytes sends file bytes 500 to 599, while
    // CorruptByte changes nothing because byte 100 is not in the reply.
    std::uint64_t stopAfter = (fault && fault->kind == FaultKind::StopAfterBytes)
                                  ? static_cast<std::uint64_t>(fault->bytes)
                                  : length;
    // A file offset past every file when no byte is to be flipped.
    std::uint64_t flipAt = (fault && fault->kind == FaultKind::CorruptByte)
                               ? static_cast<std::uint64_t>(fault->bytes)
                               : std::numeric_limits<std::uint64_t>::max();
    // Shared because httplib keeps the provider in a std::function, which must be copyable, and a
    // stream is not; it also has to live on after this handler returns. If the file cannot be
    // opened, the first read yields nothing and the connection closes.
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    std::uint64_t first = range.first;
    res.set_content_provider(
        static_cast<size_t>(length), contentType,
        [stream, first, stopAfter, flipAt](size_t offset, size_t want, httplib::DataSink& sink) {
            // The offset counts from the start of the body. False here ends the reply short of the
            // announced length, which is what StopAfterBytes is for; without that fault the limit
            // is the length itself.
            if (offset >= stopAfter) {
                return false;
            }
            // The check above keeps the subtraction from wrapping. With a limit of 100000 the step
            // at offset 65536 reads at most 34464 bytes.
            size_t chunk = std::min<size_t>({want, kFileChunkBytes, static_cast<size_t>(stopAfter - offset)});
            std::string buffer(chunk, '\0');
            stream->seekg(static_cast<std::streamoff>(first + offset));
            stream->read(buffer.data(), static_cast<std::streamsize>(chunk));
            // If the file has shrunk since its size was taken, the bytes still there are sent, and
            // the next read gets none and ends the reply early.
            std::streamsize got = stream->gcount();
            if (got <= 0) {
                return false;
            }
            const std::uint64_t chunkStart = first + offset;
            // Tested against the bytes really read, so the index stays inside them. For a range
            // starting at 500, the first step with flipAt 600 changes buffer[100]; the XOR inverts
            // all eight bits, turning 0x0f into 0xf0.
            if (flipAt >= chunkStart && flipAt < chunkStart + static_cast<std::uint64_t>(got)) {
                buffer[static_cast<size_t>(flipAt - chunkStart)] ^= static_cast<char>(0xff);
            }
            return sink.write(buffer.data(), static_cast<size_t>(got));
        },
        nullptr);
}

void GameServer::handleInHouseAnalytics(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, kTextContentType)) {
        return;
    }
    // "KestraneAnalyticsTracker=[record,record,...]", the array raw or percent-encoded, maybe
    // followed by the batch's key, "&batchId=KEY".
    const std::string field = "KestraneAnalyticsTracker=";
    std::string body = req.body;
    // The key comes off first, since the JSON parser would reject an array with "&batchId=..."
    // behind it.
    const std::string key = takeTrailingKey(body, "batchId");
    Json::Value records;
    bool wellFormed = false;
    if (body.compare(0, field.size(), field) == 0) {
        std::string value = body.substr(field.size());
        // A raw array must not be decoded: a "+" inside its strings would turn into a space and a
        // "%41" into "A". An encoded one starts with "%5B" instead of "[".
        if (value.empty() || value[0] != '[') {
            value = formDecode(value);
        }
        wellFormed = parseJson(value, records) && records.isArray();
    }
    Json::Value fields(Json::objectValue);
    if (wellFormed) {
        fields["records"] = records;
    }
    if (!key.empty()) {
        fields["batchId"] = key;
    }
    // A reply that begins with "1" confirms the batch; anything else makes the client send it again.
    std::string answer;
    try {
        // The body goes to the store as received, key included, and a malformed batch is handed
        // over too, without "records" and with "0" as its answer. What the client gets is the text
        // the store returns, not the one passed in.
        answer = store_->storeUploadOnce(req.path, key, clock_.nowMilliseconds(), req.body, writeJson(fields),
                                         wellFormed ? "1" : "0");
    } catch (const StoreError&) {
        // Not a "1", so the client keeps the batch and sends it again.
        reply(res, 500, "0", kTextContentType);
        return;
    }
    reply(res, 200, answer, kTextContentType);
}

void GameServer::handleEventTracker(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, kTextContentType)) {
        return;
    }
    // Eight fields in a fixed order, not percent-encoded; the last, "events", runs to the end and
    // may hold any character, so each field ends where the next one's name begins.
    static const char* names[] = {"sessionID",   "recordCount", "appID",           "userID",
                                  "appPlatform", "appVersion",  "sessionDuration", "events"};
    // The report's key, when it has one, comes last: "&reportID=KEY".
    std::string body = req.body;
    const std::string key = takeTrailingKey(body, "reportID");
    Json::Value fields(Json::objectValue);
    size_t pos = 0;
    for (size_t i = 0; i < 8; ++i) {
        // Later names include their "&", because each value ends just before the "&" of the next
        // name.
        const std::string name = std::string(i == 0 ? "" : "&") + names[i] + "=";
        if (body.compare(pos, name.size(), name) != 0) {
            break;
        }
        size_t valueStart = pos + name.size();
        size_t valueEnd =
            i + 1 < 8 ? body.find(std::string("&") + names[i + 1] + "=", valueStart) : body.size();
        // When the next name is missing, the field being read is dropped as well, since its end is
        // unknown: "sessionID=s1&appID=a" gives no fields at all. The upload still goes to the
        // store and is answered.
        if (valueEnd == std::string::npos) {
            break;
        }
        fields[names[i]] = body.substr(valueStart, valueEnd - valueStart);
        pos = valueEnd;
    }
    if (fields.isMember("events")) {
        Json::Value lines(Json::arrayValue);
        std::string events = fields["events"].asString();
        size_t start = 0;
        // A closing newline yields an empty last line: "a\nb" gives "a" and "b", and "a\n" gives
        // "a" and "". Empty events give an empty list.
        while (!events.empty() && start <= events.size()) {
            size_t newline = events.find('\n', start);
            lines.append(
                events.substr(start, newline == std::string::npos ? std::string::npos : newline - start));
            if (newline == std::string::npos) {
                break;
            }
            start = newline + 1;
        }
        fields["eventLines"] = lines;
    }
    if (!key.empty()) {
        fields["reportID"] = key;
    }
    std::string answer;
    try {
        answer = store_->storeUploadOnce(req.path, key, clock_.nowMilliseconds(), req.body, writeJson(fields),
                                         "OK");
    } catch (const StoreError&) {
        reply(res, 500, "ERROR", kTextContentType);
        return;
    }
    reply(res, 200, answer, kTextContentType);
}

void GameServer::handleErrorTracker(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, kTextContentType)) {
        return;
    }
    // A report filed with a key ("report_id") is stored once, however often it is sent.
    const Json::Value fields = formFields(req.body);
    // A "report_id" that does not have the form of an upload key is treated as no key; it stays
    // among the fields.
    const std::string key = fields.isMember("report_id") && isUploadKey(fields["report_id"].asString())
                                ? fields["report_id"].asString()
                                : std::string();
    std::string answer;
    try {
        answer = store_->storeUploadOnce(req.path, key, clock_.nowMilliseconds(), req.body, writeJson(fields),
                                         "1");
    } catch (const StoreError&) {
        reply(res, 500, "0", kTextContentType);
        return;
    }
    reply(res, 200, answer, kTextContentType);
}

void GameServer::handleTime(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, kTextContentType)) {
        return;
    }
    // The same clock the game methods use, so setting it through the control endpoint moves both
    // together.
    reply(res, 200, std::to_string(clock_.nowSeconds()), kTextContentType);
}

void GameServer::handlePicture(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, "image/jpeg")) {
        return;
    }
    // The route guarantees a slash, at least one character and "/picture", so the length cannot
    // wrap. For "/42/picture" it is 11 - 1 - 8 = 2, which gives "42".
    const std::string id = req.path.substr(1, req.path.size() - 1 - std::string("/picture").size());
    // An id names a file here only as one safe path segment.
    const bool safe =
        !id.empty() && id != "." && id != ".." && id.size() <= 128 &&
        std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
        });
    if (!safe) {
        reply(res, 404, kNotFoundPage, "text/html");
        return;
    }
    std::optional<std::string> file;
    {
        std::shared_lock<std::shared_mutex> reading(dataLock_);
        file = data_->resolveFile("/players/" + id + ".jpeg");
        if (!file) {
            file = data_->resolveFile(kGuestPicture);
        }
    }
    std::ifstream in(file ? *file : std::string(), std::ios::binary);
    if (!file || !in) {
        reply(res, 404, kNotFoundPage, "text/html");
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The type follows the file actually found: a player's picture is a .jpeg, the guest picture a
    // .png.
    reply(res, 200, bytes, contentTypeFor(*file).c_str());
}

// These handlers neither record their requests nor take faults, so looking at the log does not add
// to it and a fault cannot block its own removal.
void GameServer::registerControl(httplib::Server& http) {
    auto readBody = [](const httplib::Request& req, httplib::Response& res, Json::Value& out) {
        std::string error;
        // On failure the 400 reply is already written and the caller has only to return. The
        // handlers copy this lambda, as they run long after this function has ended.
        if (!parseJson(req.body, out, &error) || !out.isObject()) {
            Json::Value message(Json::objectValue);
            message["error"] = "the body must be a JSON object";
            replyJson(res, 400, message);
            return false;
        }
        return true;
    };
    http.Get("/control/requests", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        replyJson(res, 200, requests_.toJson());
    });
    http.Delete("/control/requests", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        requests_.clear();
        replyJson(res, 200, Json::Value(Json::objectValue));
    });
    http.Get("/control/uploads", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        replyJson(res, 200, uploadsJson(store_->uploads(req.get_param_value("endpoint"))));
    });
    http.Get("/control/clock", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        Json::Value now(Json::objectValue);
        now["time"] = Json::Int64(clock_.nowSeconds());
        now["frozen"] = clock_.frozen();
        replyJson(res, 200, now);
    });
    // {"time": seconds since 1970} sets the clock, {"advance": seconds} moves it, {"frozen": bool}
    // stops it where it then stands or lets it run on.
    http.Post("/control/clock", [this, readBody](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        Json::Value body;
        if (!readBody(req, res, body)) {
            return;
        }
        // The clock counts milliseconds in 64 bits; a time it cannot hold is refused, not wrapped.
        const Json::Value& time = body["time"];
        // A missing member reads as null, which is not integral, so that part of the request
        // leaves the clock alone.
        const Json::Value& advance = body["advance"];
        // Where the clock will stand once "time" is applied, which is the base "advance" is
        // checked from: {"time": 100, "advance": -200} is refused because it would end before
        // 1970.
        std::int64_t target = clock_.nowSeconds();
        bool inRange = true;
        if (time.isIntegral()) {
            // isInt64 comes first because a number can be whole and still too large for asInt64,
            // which would throw.
            inRange = time.isInt64() && time.asInt64() >= 0 && time.asInt64() <= kMaxClockSeconds;
            target = inRange ? time.asInt64() : target;
        }
        if (inRange && advance.isIntegral()) {
            // The advance is bounded on its own before it is added, so the sums that follow stay
            // far from the 64-bit limit.
            inRange = advance.isInt64() && advance.asInt64() >= -kMaxClockSeconds &&
                      advance.asInt64() <= kMaxClockSeconds && target + advance.asInt64() >= 0 &&
                      target + advance.asInt64() <= kMaxClockSeconds;
        }
        const Json::Value& frozen = body["frozen"];
        if (!frozen.isNull() && !frozen.isBool()) {
            Json::Value message(Json::objectValue);
            message["error"] = "frozen is true or false";
            replyJson(res, 400, message);
            return;
        }
        if (!inRange) {
            Json::Value message(Json::objectValue);
            message["error"] = "the time must lie between 1970 and 9999";
            replyJson(res, 400, message);
            return;
        }
        // The clock is first touched here, after all the checks, so a refused request changes
        // nothing. The steps build on one another: {"time": 1000, "advance": 60, "frozen": true}
        // leaves it standing at 1060.
        if (time.isIntegral()) {
            clock_.setSeconds(time.asInt64());
        }
        if (advance.isIntegral()) {
            clock_.advanceSeconds(advance.asInt64());
        }
        if (frozen.isBool()) {
            clock_.setFrozen(frozen.asBool());
        }
        Json::Value now(Json::objectValue);
        now["time"] = Json::Int64(clock_.nowSeconds());
        now["frozen"] = clock_.frozen();
        replyJson(res, 200, now);
    });
    // Reads the data folder again (a test lifts maintenance that way); a folder that no longer
    // reads leaves the data as it was.
    http.Post("/control/reload-data", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        try {
            // Read in full before the lock is taken, so requests go on being served meanwhile, and
            // a failure throws before the current data is touched. The exclusive lock then waits
            // for the calls still reading and covers just the assignment.
            DataFolder fresh(options_.dataDir);
            std::unique_lock<std::shared_mutex> writing(dataLock_);
            *data_ = std::move(fresh);
        } catch (const DataError& error) {
            Json::Value message(Json::objectValue);
            message["error"] = error.what();
            replyJson(res, 500, message);
            return;
        }
        replyJson(res, 200, Json::Value(Json::objectValue));
    });
    http.Get("/control/faults", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        replyJson(res, 200, faults_.toJson());
    });
    http.Post("/control/faults", [this, readBody](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        Json::Value body;
        if (!readBody(req, res, body)) {
            return;
        }
        std::string error;
        if (!faults_.add(body, error)) {
            Json::Value message(Json::objectValue);
            message["error"] = error;
            replyJson(res, 400, message);
            return;
        }
        // Answers with the whole plan as it stands after the change, so the caller sees what is
        // now in force.
        replyJson(res, 200, faults_.toJson());
    });
    http.Delete("/control/faults", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        faults_.clear();
        replyJson(res, 200, faults_.toJson());
    });
}

}  // namespace server
