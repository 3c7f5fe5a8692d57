#pragma once

#include <json/json.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace server {

// JSON-RPC 2.0 error codes.
enum RpcErrorCode {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kInternalError = -32603,
};

// Thrown by a method to answer with an error reply.
struct RpcFailure : std::runtime_error {
    RpcFailure(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// The parameters of a call. The game's client closes every list with a JSON null and types each
// text by what it reads as (an id of digits travels as a number, a JSON text as an object), so
// readers here take any scalar as text and accept an object either as itself or as its JSON text.
class RpcParams {
public:
    explicit RpcParams(const Json::Value& params);

    size_t size() const { return values_.size(); }
    // Null for a missing parameter.
    const Json::Value& at(size_t index) const;
    // The text of a scalar parameter (a whole number without a fraction, null as the empty text);
    // nothing for an array or an object.
    std::optional<std::string> text(size_t index) const;
    // An object parameter, or a text holding one; nothing otherwise.
    std::optional<Json::Value> object(size_t index) const;

private:
    Json::Value values_{Json::arrayValue};
};

struct RpcCall {
    Json::Value id;
    // A number id's JSON text as sent: JSON-RPC answers with the same value, and a double may not
    // hold all its digits. Empty for other ids.
    std::string idText;
    std::string method;
    Json::Value params{Json::arrayValue};  // as sent, with the closing null
};

// Reads a request body; on failure fills errorReply with the text of the reply to send. A request
// with a text that is not UTF-8 is refused as invalid: replies are JSON text, which is UTF-8.
std::optional<RpcCall> parseRpcCall(const std::string& body, std::string& errorReply);

Json::Value rpcResult(const Json::Value& id, const Json::Value& result);
Json::Value rpcError(const Json::Value& id, int code, const std::string& message);
// The text of a reply, its id written as idText when that is given.
std::string writeRpcReply(const Json::Value& reply, const std::string& idText);

// The text form of a JSON number as the game means it: whole numbers without a fraction (the
// client sends 15-digit ids as reals), others in their shortest exact form.
std::string numberText(const Json::Value& number);

}  // namespace server
