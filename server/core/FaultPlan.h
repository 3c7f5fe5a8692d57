#pragma once

#include <json/json.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

enum class FaultKind {
    // JSON-RPC replies
    ErrorReply,   // an "error" member instead of the result
    NonJson,      // an HTML page
    BareScalar,   // the JSON value 1
    MissingData,  // a result without its "data" (an empty result object)
    Scripted,     // the given `result` in place of the method's own
    // any request
    Delay,           // waits delayMs before answering normally
    DropConnection,  // sends the headers and closes the connection without a body
    DropReply,       // a JSON-RPC method runs, then its reply is lost as with DropConnection
    // downloads
    IgnoreRange,     // answers 200 with the whole file whatever Range asks
    StopAfterBytes,  // announces the whole body and closes after `bytes` bytes
    Html404,         // an HTML "not found" page
    EmptyBody,       // 200 with the file's content type and no body
    Redirect,        // 302 to `location`
    CorruptByte,     // the file's byte at offset `bytes` goes out flipped, where the reply carries it
};

struct Fault {
    FaultKind kind = FaultKind::ErrorReply;
    std::int64_t delayMs = 0;
    std::int64_t bytes = 0;
    std::string location;
    Json::Value result;
    std::int64_t remaining = -1;  // uses left; -1 until cleared
};

// Faults on demand, one per target: a JSON-RPC method name ("User.getData") or a request path
// ("/machines/CREATION.zip"). Set through the control endpoint.
class FaultPlan {
public:
    // {"target": ..., "kind": ..., "delayMs": n, "bytes": n, "location": text, "result": any JSON,
    // "times": n}
    bool add(const Json::Value& settings, std::string& error);
    // The fault for a target, counting one use; nothing when none is set.
    std::optional<Fault> take(const std::string& target);
    void clear();
    Json::Value toJson() const;

    static const char* kindName(FaultKind kind);

private:
    mutable std::mutex mutex_;
    std::map<std::string, Fault> faults_;
};

}  // namespace server
