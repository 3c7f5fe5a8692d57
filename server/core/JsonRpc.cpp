/*
 * Turns a JSON-RPC request body into a call, reads the call's positional parameters and writes
 * replies. parseRpcCall gives either the call or the finished text of an error reply, so there is
 * something to send in both cases. RpcParams wraps a params array and hands its values out as text
 * or objects, with numberText doing the numbers. rpcResult and rpcError build a reply and
 * writeRpcReply turns it into text; it needs the call's idText to repeat a number id exactly as it
 * was sent.
 */
#include "server/core/JsonRpc.h"

#include <cmath>
#include <cstdio>

#include "server/core/JsonText.h"

namespace server {

RpcParams::RpcParams(const Json::Value& params) {
    if (!params.isArray()) {
        return;
    }
    Json::ArrayIndex count = params.size();
    // Drops one closing null and no more: ["a", null, null] keeps two values, the second of them
    // null.
    if (count > 0 && params[count - 1].isNull()) {
        --count;
    }
    for (Json::ArrayIndex i = 0; i < count; ++i) values_.append(params[i]);
}

const Json::Value& RpcParams::at(size_t index) const {
    // Static, so the reference returned for a missing index stays valid after the call.
    static const Json::Value null;
    if (index >= values_.size()) {
        return null;
    }
    return values_[static_cast<Json::ArrayIndex>(index)];
}

std::optional<std::string> RpcParams::text(size_t index) const {
    const Json::Value& value = at(index);
    switch (value.type()) {
        case Json::nullValue:
            return std::string();
        case Json::stringValue:
            return value.asString();
        case Json::booleanValue:
            return std::string(value.asBool() ? "true" : "false");
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
            return numberText(value);
        default:
            return std::nullopt;
    }
}

std::optional<Json::Value> RpcParams::object(size_t index) const {
    const Json::Value& value = at(index);
    if (value.isObject()) {
        return value;
    }
    // A text that parses to something other than an object, such as "[1]", gives nothing, like a
    // text that does not parse.
    if (value.isString()) {
        Json::Value parsed;
        if (parseJson(value.asString(), parsed) && parsed.isObject()) {
            return parsed;
        }
    }
    return std::nullopt;
}

std::string numberText(const Json::Value& number) {
    if (number.isInt64()) {
        return std::to_string(number.asInt64());
    }
    if (number.isUInt64()) {
        return std::to_string(number.asUInt64());
    }
    double value = number.asDouble();
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e18) {
        return std::to_string(static_cast<long long>(value));
    }
    char buffer[64];
    // Takes the fewest digits that read back as the same double: 0.1 stops at 15, one third needs
    // 16. 17 digits are enough for any finite double.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

std::optional<RpcCall> parseRpcCall(const std::string& body, std::string& errorReply) {
    Json::Value request;
    if (!parseJson(body, request)) {
        errorReply = writeJson(rpcError(Json::Value(), kParseError, "Parse error"));
        return std::nullopt;
    }
    // The object test must come before the member lookups below, which need an object. The reply
    // carries a null id because no id has been read yet.
    if (!request.isObject() || !hasOnlyUtf8Texts(request)) {
        errorReply = writeJson(rpcError(Json::Value(), kInvalidRequest, "Invalid Request"));
        return std::nullopt;
    }
    RpcCall call;
    // An absent member reads as null here, so a request without an id is handled like one with a
    // null id.
    const Json::Value& id = request["id"];
    // An id of another kind, such as an array, is not copied; the refusal further down then
    // answers with a null id.
    if (id.isString() || id.isNumeric() || id.isNull()) {
        call.id = id;
    }
    // The parser marks where each value lies in the body.
    const std::ptrdiff_t idStart = id.getOffsetStart();
    const std::ptrdiff_t idLimit = id.getOffsetLimit();
    // In {"id":7} the id starts at offset 6 and ends before 7, so idText is "7". The bounds are
    // checked before the body is cut.
    if (id.isNumeric() && idStart >= 0 && idLimit > idStart &&
        static_cast<std::size_t>(idLimit) <= body.size()) {
        call.idText =
            body.substr(static_cast<std::size_t>(idStart), static_cast<std::size_t>(idLimit - idStart));
    }
    // The version may come as the text "2.0" or as the number 2.
    const Json::Value& version = request["jsonrpc"];
    bool versionOk = version.isNull() || (version.isString() && version.asString() == "2.0") ||
                     (version.isNumeric() && version.asDouble() == 2.0);
    if (!versionOk || !request["method"].isString() || !(id.isString() || id.isNumeric() || id.isNull())) {
        errorReply = writeRpcReply(rpcError(call.id, kInvalidRequest, "Invalid Request"), call.idText);
        return std::nullopt;
    }
    call.method = request["method"].asString();
    const Json::Value& params = request["params"];
    // Absent or null params leave the call with its empty array. Named parameters, sent as an
    // object, are refused.
    if (params.isArray()) {
        call.params = params;
    } else if (!params.isNull()) {
        errorReply = writeRpcReply(rpcError(call.id, kInvalidParams, "params must be an array"), call.idText);
        return std::nullopt;
    }
    return call;
}

Json::Value rpcResult(const Json::Value& id, const Json::Value& result) {
    Json::Value reply(Json::objectValue);
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["result"] = result;
    return reply;
}

Json::Value rpcError(const Json::Value& id, int code, const std::string& message) {
    Json::Value reply(Json::objectValue);
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    Json::Value error(Json::objectValue);
    error["code"] = code;
    error["message"] = message;
    reply["error"] = error;
    return reply;
}

std::string writeRpcReply(const Json::Value& reply, const std::string& idText) {
    if (idText.empty() || !reply.isObject()) {
        return writeJson(reply);
    }
    // Member by member in the writer's own (sorted) order, the id as the request wrote it.
    std::string text = "{";
    for (const std::string& name : reply.getMemberNames()) {
        // The text starts as "{", so a length above 1 means a member is already written and a
        // comma is due. With idText "7" a null result gives
        // {"id":7,"jsonrpc":"2.0","result":null}.
        if (text.size() > 1) {
            text += ',';
        }
        text += writeJson(Json::Value(name));
        text += ':';
        text += name == "id" ? idText : writeJson(reply[name]);
    }
    text += '}';
    return text;
}

}  // namespace server
