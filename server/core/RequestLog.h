#pragma once

#include <json/json.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct RecordedRequest {
    std::int64_t timeMs = 0;      // server clock
    std::string scheme = "http";  // "https" for the TLS listener
    std::string httpMethod;
    std::string path;
    std::string query;                         // what followed "?" in the target, as sent
    std::string rpcMethod;                     // empty for anything but JSON-RPC
    Json::Value paramTypes{Json::arrayValue};  // JSON type names of the first params, in order
    std::string body;
    bool bodyTruncated = false;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Every client request, in arrival order, for tests and developers to read back. Bounded: the
// oldest entries go first and long bodies and parameter lists are cut, so a busy client cannot grow
// the server without limit.
class RequestLog {
public:
    static constexpr size_t kMaxEntries = 5000;
    static constexpr size_t kMaxBodyBytes = 256 * 1024;
    static constexpr size_t kMaxParamTypes = 64;
    // Bodies, headers and parameter types together.
    static constexpr size_t kMaxTotalBodyBytes = 64 * 1024 * 1024;

    void add(RecordedRequest request);
    void clear();
    // {"requests": [...], "dropped": n}
    Json::Value toJson() const;

private:
    mutable std::mutex mutex_;
    std::deque<RecordedRequest> entries_;
    std::int64_t nextSequence_ = 1;
    std::deque<std::int64_t> sequences_;
    std::int64_t dropped_ = 0;
    size_t totalBodyBytes_ = 0;
};

}  // namespace server
