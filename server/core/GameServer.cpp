#include "server/core/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "server/core/HttpServer.h"
#include "server/core/JsonRpc.h"
#include "server/core/JsonText.h"
#include "server/core/RequestThreads.h"
#include "server/core/StaticFiles.h"

namespace server {

namespace {

constexpr const char* kRpcContentType = "application/json-rpc";
constexpr const char* kTextContentType = "text/plain";
constexpr const char* kJsonContentType = "application/json";
// The request threads kept, and the most the pool grows to while connections hold them all.
constexpr size_t kRequestThreads = 64;
constexpr size_t kMaxRequestThreads = 1024;
constexpr size_t kFileChunkBytes = 64 * 1024;
constexpr int kListenBacklog = 256;
// 9999-12-31T23:59:59Z, the last second the control endpoint lets the clock show.
constexpr std::int64_t kMaxClockSeconds = 253402300799;

constexpr const char* kNotFoundPage =
    "<!DOCTYPE html><html><head><title>404 Not Found</title></head>"
    "<body><h1>Not Found</h1><p>The requested file was not found on this server.</p></body></html>";

// httplib applies Range itself to whatever a handler answers, JSON-RPC replies and error pages
// included; this server decides about ranges on its own, so the parsed ranges are dropped.
void forgetRanges(const httplib::Request& req) {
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
    res.status = 200;
    res.set_content_provider(
        64, contentType, [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
}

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
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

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

Json::Value uploadsJson(const std::vector<StoredUpload>& uploads) {
    Json::Value list(Json::arrayValue);
    for (const StoredUpload& upload : uploads) {
        Json::Value item(Json::objectValue);
        item["id"] = Json::Int64(upload.id);
        item["endpoint"] = upload.endpoint;
        item["time"] = Json::Int64(upload.receivedAt);
        item["body"] = upload.body;
        Json::Value fields;
        item["fields"] = parseJson(upload.fieldsJson, fields) ? fields : Json::Value(Json::objectValue);
        list.append(item);
    }
    Json::Value result(Json::objectValue);
    result["uploads"] = list;
    return result;
}

}  // namespace

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::create_directories(options_.stateDir, ec);
    if (ec) {
        throw StoreError("cannot make the state folder " + options_.stateDir + ": " + ec.message());
    }
    store_ =
        std::make_unique<PlayerStore>((std::filesystem::path(options_.stateDir) / kDatabaseFile).string());
    data_ = std::make_unique<DataFolder>(options_.dataDir);
    methods_ = std::make_unique<GameMethods>(*store_, *data_, clock_);
    HttpServer::Guards guards;
    guards.requestDeadline = options_.requestTimeout;
    guards.busyConnections = kRequestThreads;
    http_ = std::make_unique<HttpServer>(guards);
    http_->new_task_queue = [] { return new RequestThreads(kRequestThreads, kMaxRequestThreads); };
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_keep_alive_timeout(1);
    http_->set_keep_alive_max_count(1000);
    // Replies go out as headers and body in two writes; without this each reply waits on a delayed ACK.
    http_->set_tcp_nodelay(true);
    http_->set_socket_options([this](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenSocket_ = sock;
    });
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        reply(res, 500, "internal error", kTextContentType);
    });
    registerRoutes();
}

GameServer::~GameServer() {
    stop();
}

int GameServer::start() {
    int bound = options_.port == 0
                    ? http_->bind_to_any_port(options_.bindAddress)
                    : (http_->bind_to_port(options_.bindAddress, options_.port) ? options_.port : -1);
    if (bound <= 0) {
        throw std::runtime_error("cannot listen on " + options_.bindAddress + ":" +
                                 std::to_string(options_.port));
    }
    port_ = bound;
    // httplib listens with a backlog of 5, too short for a burst of clients connecting at once;
    // listening again on the socket raises it.
    if (listenSocket_ >= 0) {
        ::listen(listenSocket_, kListenBacklog);
    }
    methods_->setBaseUrl(baseUrl());
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    // httplib's stop() does nothing until the accept loop runs; a stop right after start must not
    // be lost.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http_->is_running()) {
        if (std::chrono::steady_clock::now() > limit) {
            http_->stop();
            listener_.join();
            throw std::runtime_error("the server did not start listening");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port_;
}

void GameServer::stop() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (listener_.joinable()) {
        http_->stop();
        listener_.join();
    }
}

std::string GameServer::baseUrl() const {
    return "http://" + options_.bindAddress + ":" + std::to_string(port_) + "/";
}

void GameServer::pause(std::int64_t milliseconds) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    stopSignal_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}

void GameServer::record(const httplib::Request& req, const std::string& rpcMethod,
                        const Json::Value& paramTypes) {
    RecordedRequest entry;
    entry.timeMs = clock_.nowMilliseconds();
    entry.httpMethod = req.method;
    entry.path = req.path;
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
        entry.headers.emplace_back(name, value);
    }
    requests_.add(std::move(entry));
}

void GameServer::registerRoutes() {
    if (options_.control) {
        registerControl();
    }
    auto rpc = [this](const httplib::Request& req, httplib::Response& res) { handleRpc(req, res); };
    http_->Post("/jsonrpc/v1/", rpc);
    http_->Post("/jsonrpc/v1", rpc);
    http_->Post("/tpc-tracker.php", [this](const httplib::Request& req, httplib::Response& res) {
        handleInHouseAnalytics(req, res);
    });
    http_->Post("/eventtracker.php", [this](const httplib::Request& req, httplib::Response& res) {
        handleEventTracker(req, res);
    });
    http_->Post("/error_tracker.php", [this](const httplib::Request& req, httplib::Response& res) {
        handleErrorTracker(req, res);
    });
    auto time = [this](const httplib::Request& req, httplib::Response& res) { handleTime(req, res); };
    http_->Post("/time.php", time);
    http_->Get("/time.php", time);
    http_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handleFile(req, res); });
    http_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        record(req, "", Json::Value(Json::arrayValue));
        reply(res, 404, "not found", kTextContentType);
    });
}

bool GameServer::applyCommonFault(const Fault& fault, httplib::Response& res, const char* contentType) {
    switch (fault.kind) {
        case FaultKind::Delay:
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

void GameServer::handleRpc(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    std::string errorReply;
    std::optional<RpcCall> call;
    if (req.body.size() > kMaxRpcBodyBytes) {
        errorReply = writeJson(rpcError(Json::Value(), kInvalidRequest, "request too large"));
    } else {
        call = parseRpcCall(req.body, errorReply);
    }
    Json::Value paramTypes(Json::arrayValue);
    if (call) {
        for (const Json::Value& param : call->params) paramTypes.append(jsonTypeName(param));
    }
    record(req, call ? call->method : "", paramTypes);
    if (!call) {
        reply(res, 200, errorReply, kRpcContentType);
        return;
    }

    std::optional<Fault> fault = faults_.take(call->method);
    if (!fault) {
        fault = faults_.take(req.path);
    }
    if (fault && applyCommonFault(*fault, res, kRpcContentType)) {
        return;
    }

    Json::Value answer;
    try {
        Json::Value result;
        {
            std::shared_lock<std::shared_mutex> reading(dataLock_);
            result = methods_->call(call->method, RpcParams(call->params));
        }
        answer = rpcResult(call->id, result);
    } catch (const RpcFailure& failure) {
        answer = rpcError(call->id, failure.code, failure.what());
    } catch (const StoreError& error) {
        answer = rpcError(call->id, kInternalError, "storage failed");
    }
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
            case FaultKind::MissingData:
                if (answer.isMember("result")) {
                    answer["result"] = Json::Value(Json::objectValue);
                }
                break;
            default:
                break;
        }
    }
    reply(res, 200, writeRpcReply(answer, call->idText), kRpcContentType);
}

void GameServer::handleFile(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    if (isHostilePath(req.path)) {
        reply(res, 403, "forbidden", kTextContentType);
        return;
    }
    std::optional<Fault> fault = faults_.take(req.path);
    std::optional<std::string> file;
    {
        std::shared_lock<std::shared_mutex> reading(dataLock_);
        file = data_->resolveFile(req.path);
    }
    std::string contentType = contentTypeFor(req.path);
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
    if (ec) {
        reply(res, 404, kNotFoundPage, "text/html");
        return;
    }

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
    if (size == 0) {
        reply(res, 200, "", contentType.c_str());
        return;
    }
    if (kind == RangeRequest::Partial) {
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                            std::to_string(range.last) + "/" + std::to_string(size));
    } else {
        res.status = 200;
    }
    std::uint64_t length = range.last - range.first + 1;
    std::uint64_t stopAfter = (fault && fault->kind == FaultKind::StopAfterBytes)
                                  ? static_cast<std::uint64_t>(fault->bytes)
                                  : length;
    // A file offset past every file when no byte is to be flipped.
    std::uint64_t flipAt = (fault && fault->kind == FaultKind::CorruptByte)
                               ? static_cast<std::uint64_t>(fault->bytes)
                               : std::numeric_limits<std::uint64_t>::max();
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    std::uint64_t first = range.first;
    res.set_content_provider(
        static_cast<size_t>(length), contentType,
        [stream, first, stopAfter, flipAt](size_t offset, size_t want, httplib::DataSink& sink) {
            if (offset >= stopAfter) {
                return false;
            }
            size_t chunk = std::min<size_t>({want, kFileChunkBytes, static_cast<size_t>(stopAfter - offset)});
            std::string buffer(chunk, '\0');
            stream->seekg(static_cast<std::streamoff>(first + offset));
            stream->read(buffer.data(), static_cast<std::streamsize>(chunk));
            std::streamsize got = stream->gcount();
            if (got <= 0) {
                return false;
            }
            const std::uint64_t chunkStart = first + offset;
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
    // "KestraneAnalyticsTracker=[record,record,...]", sent without percent-encoding.
    const std::string field = "KestraneAnalyticsTracker=";
    Json::Value records;
    bool wellFormed = req.body.compare(0, field.size(), field) == 0 &&
                      parseJson(req.body.substr(field.size()), records) && records.isArray();
    Json::Value fields(Json::objectValue);
    if (wellFormed) {
        fields["records"] = records;
    }
    try {
        store_->storeUpload(req.path, clock_.nowMilliseconds(), req.body, writeJson(fields));
    } catch (const StoreError&) {
        reply(res, 500, "0", kTextContentType);
        return;
    }
    // A reply that begins with "1" confirms the batch; anything else makes the client send it again.
    reply(res, 200, wellFormed ? "1" : "0", kTextContentType);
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
    Json::Value fields(Json::objectValue);
    size_t pos = 0;
    for (size_t i = 0; i < 8; ++i) {
        std::string key = std::string(i == 0 ? "" : "&") + names[i] + "=";
        if (req.body.compare(pos, key.size(), key) != 0) {
            break;
        }
        size_t valueStart = pos + key.size();
        size_t valueEnd =
            i + 1 < 8 ? req.body.find(std::string("&") + names[i + 1] + "=", valueStart) : req.body.size();
        if (valueEnd == std::string::npos) {
            break;
        }
        fields[names[i]] = req.body.substr(valueStart, valueEnd - valueStart);
        pos = valueEnd;
    }
    if (fields.isMember("events")) {
        Json::Value lines(Json::arrayValue);
        std::string events = fields["events"].asString();
        size_t start = 0;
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
    try {
        store_->storeUpload(req.path, clock_.nowMilliseconds(), req.body, writeJson(fields));
    } catch (const StoreError&) {
        reply(res, 500, "ERROR", kTextContentType);
        return;
    }
    reply(res, 200, "OK", kTextContentType);
}

void GameServer::handleErrorTracker(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, kTextContentType)) {
        return;
    }
    try {
        store_->storeUpload(req.path, clock_.nowMilliseconds(), req.body, writeJson(formFields(req.body)));
    } catch (const StoreError&) {
        reply(res, 500, "0", kTextContentType);
        return;
    }
    reply(res, 200, "1", kTextContentType);
}

void GameServer::handleTime(const httplib::Request& req, httplib::Response& res) {
    forgetRanges(req);
    record(req, "", Json::Value(Json::arrayValue));
    std::optional<Fault> fault = faults_.take(req.path);
    if (fault && applyCommonFault(*fault, res, kTextContentType)) {
        return;
    }
    reply(res, 200, std::to_string(clock_.nowSeconds()), kTextContentType);
}

void GameServer::registerControl() {
    auto readBody = [](const httplib::Request& req, httplib::Response& res, Json::Value& out) {
        std::string error;
        if (!parseJson(req.body, out, &error) || !out.isObject()) {
            Json::Value message(Json::objectValue);
            message["error"] = "the body must be a JSON object";
            replyJson(res, 400, message);
            return false;
        }
        return true;
    };
    http_->Get("/control/requests", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        replyJson(res, 200, requests_.toJson());
    });
    http_->Delete("/control/requests", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        requests_.clear();
        replyJson(res, 200, Json::Value(Json::objectValue));
    });
    http_->Get("/control/uploads", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        replyJson(res, 200, uploadsJson(store_->uploads(req.get_param_value("endpoint"))));
    });
    http_->Get("/control/clock", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        Json::Value now(Json::objectValue);
        now["time"] = Json::Int64(clock_.nowSeconds());
        replyJson(res, 200, now);
    });
    // {"time": seconds since 1970} sets the clock, {"advance": seconds} moves it.
    http_->Post("/control/clock", [this, readBody](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        Json::Value body;
        if (!readBody(req, res, body)) {
            return;
        }
        // The clock counts milliseconds in 64 bits; a time it cannot hold is refused, not wrapped.
        const Json::Value& time = body["time"];
        const Json::Value& advance = body["advance"];
        std::int64_t target = clock_.nowSeconds();
        bool inRange = true;
        if (time.isIntegral()) {
            inRange = time.isInt64() && time.asInt64() >= 0 && time.asInt64() <= kMaxClockSeconds;
            target = inRange ? time.asInt64() : target;
        }
        if (inRange && advance.isIntegral()) {
            inRange = advance.isInt64() && advance.asInt64() >= -kMaxClockSeconds &&
                      advance.asInt64() <= kMaxClockSeconds && target + advance.asInt64() >= 0 &&
                      target + advance.asInt64() <= kMaxClockSeconds;
        }
        if (!inRange) {
            Json::Value message(Json::objectValue);
            message["error"] = "the time must lie between 1970 and 9999";
            replyJson(res, 400, message);
            return;
        }
        if (time.isIntegral()) {
            clock_.setSeconds(time.asInt64());
        }
        if (advance.isIntegral()) {
            clock_.advanceSeconds(advance.asInt64());
        }
        Json::Value now(Json::objectValue);
        now["time"] = Json::Int64(clock_.nowSeconds());
        replyJson(res, 200, now);
    });
    // Reads the data folder again (a test lifts maintenance that way); a folder that no longer
    // reads leaves the data as it was.
    http_->Post("/control/reload-data", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        try {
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
    http_->Get("/control/faults", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        replyJson(res, 200, faults_.toJson());
    });
    http_->Post("/control/faults", [this, readBody](const httplib::Request& req, httplib::Response& res) {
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
        replyJson(res, 200, faults_.toJson());
    });
    http_->Delete("/control/faults", [this](const httplib::Request& req, httplib::Response& res) {
        forgetRanges(req);
        faults_.clear();
        replyJson(res, 200, faults_.toJson());
    });
}

}  // namespace server
