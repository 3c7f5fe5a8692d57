/*
 * Turns variadic calls into JSON-RPC request bodies and hands them to the data connection, with a
 * holder registered to hear the reply. The entry points collect their texts with ReadParams, then
 * Call builds the body and the holder, and SendData decides whether the holder is registered or
 * released. Replies are found through the notification centre under the method name, which is why
 * two calls of one method cannot be in flight together. The single client object holds the server
 * URL, so SetURL has to come before calls that do not bring their own.
 */
#include "LMREngine/Utils/RPC/JSONRPCClient.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <cstring>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/RPC/JsonRpc/Networking.h"
#include "LMREngine/Utils/RPC/LMRDataConnection.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionContainer.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionHolder.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "JSONRPCClient";

// Returns a reference to the pointer so that SetURL can fill it in place. There is no lock, in
// line with the GL-thread rule of the class.
JSONRPCClient*& clientSlot() {
    static JSONRPCClient* client = nullptr;
    return client;
}

bool isNumberOrBool(const Json::Value& value) {
    switch (value.type()) {
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            return true;
        default:
            return false;
    }
}

// One parameter text as the element it becomes in "params".
Json::Value paramValue(const std::string& text, const char* hashKey, long hashNumber) {
    Json::Reader reader(Json::Features::all());
    Json::Value value;
    bool read = false;
    try {
        read = reader.parse(text, value, false);
    } catch (const Json::Exception&) {
        // Thrown for nesting past jsoncpp's depth limit: a text that does not read.
    }
    if (!read) {
        return Json::Value(text);
    }
    if (isNumberOrBool(value)) {
        // The letter test keeps the caller's spelling: "1e5" stays the string "1e5" instead of
        // being rewritten as a number.
        return LMRString::hasAlpha(text) ? Json::Value(text) : value;
    }
    // Null means no signing, while an empty key still signs. With the key "k" and the number 7,
    // "[1,2]" becomes "[1,2]|7|" followed by the MD5 of "[1,2]|7|k". The original text is signed,
    // not the parsed value, so its spacing counts.
    if (hashKey) {
        const std::string signedPart = text + "|" + std::to_string(hashNumber);
        return Json::Value(signedPart + "|" + MD5::digestString((signedPart + "|" + hashKey).c_str()));
    }
    return value;
}

}  // namespace

// The array starts with the reference from new, which the destructor or setCanRemoveHolders gives
// back.
JSONRPCClient::JSONRPCClient() : canRemoveHolders_(new engine::Array()) {}

JSONRPCClient::~JSONRPCClient() {
    canRemoveHolders_->release();
}

// Later calls keep the same client and only replace its URL, so a pointer from sharedClient()
// stays valid.
void JSONRPCClient::SetURL(const std::string& url) {
    JSONRPCClient*& client = clientSlot();
    if (!client) {
        client = new JSONRPCClient();
    }
    client->setServerURL(url);
}

JSONRPCClient* JSONRPCClient::sharedClient() {
    return clientSlot();
}

void JSONRPCClient::setCanRemoveHolders(engine::Array* holders) {
    if (holders == canRemoveHolders_) {
        return;
    }
    // The new array is retained before the old one is released, so an object reachable only
    // through the old array survives the exchange.
    if (holders) {
        holders->retain();
    }
    if (canRemoveHolders_) {
        canRemoveHolders_->release();
    }
    canRemoveHolders_ = holders;
}

std::string JSONRPCClient::ServerURL() {
    JSONRPCClient* client = sharedClient();
    if (!client) {
        // With no address the transport sends nothing and the call fails with "DC_SEND_ERROR".
        engine::log(engine::LogPriority::Error, kTag, "No server URL set before a call");
        return "";
    }
    return client->getServerURL();
}

// The caller owns the va_list and must call va_end after this returns. Each text has to be a const
// char*, since va_arg cannot check the type.
std::vector<std::string> JSONRPCClient::ReadParams(va_list texts) {
    std::vector<std::string> params;
    // A null pointer ends the list too, so a forgotten marker cannot read past the arguments'
    // end when the caller ended the list with nullptr.
    while (const char* text = va_arg(texts, const char*)) {
        // The marker is compared by content, so any copy of the text ends the list. It is not
        // itself added to the parameters.
        if (std::strcmp(text, kEndOfParams) == 0) {
            break;
        }
        params.emplace_back(text);
    }
    return params;
}

std::string JSONRPCClient::BuildRequest(const std::string& methodName, const std::vector<std::string>& params,
                                        const char* hashKey, long hashNumber) {
    Json::Value request(Json::objectValue);
    request["jsonrpc"] = "2.0";
    request["id"] = 1;
    request["method"] = methodName;
    // The assignment returns the member inside request, so appending to list fills the request
    // directly.
    Json::Value& list = request["params"] = Json::Value(Json::arrayValue);
    for (const std::string& text : params) {
        list.append(paramValue(text, hashKey, hashNumber));
    }
    // This null closes the array even when there are no parameters: "m" with "5" and "abc" gives
    // "params":[5,"abc",null], and without texts it gives [null].
    list.append(Json::Value());
    return Json::FastWriter().write(request);
}

void JSONRPCClient::CallServerMethodWithParams(engine::Object* successTarget,
                                               LMRNotificationCallback successCallback,
                                               engine::Object* failureTarget,
                                               LMRNotificationCallback failureCallback,
                                               const char* methodName, ...) {
    va_list texts;
    va_start(texts, methodName);
    const std::vector<std::string> params = ReadParams(texts);
    va_end(texts);
    Call(ServerURL(), successTarget, successCallback, failureTarget, failureCallback, methodName, params,
         nullptr, 0);
}

void JSONRPCClient::CallServerURLWithParams(const char* url, engine::Object* successTarget,
                                            LMRNotificationCallback successCallback,
                                            engine::Object* failureTarget,
                                            LMRNotificationCallback failureCallback, const char* methodName,
                                            ...) {
    va_list texts;
    va_start(texts, methodName);
    const std::vector<std::string> params = ReadParams(texts);
    va_end(texts);
    // A null URL becomes an empty one, because std::string cannot be built from a null pointer.
    Call(url ? url : "", successTarget, successCallback, failureTarget, failureCallback, methodName, params,
         nullptr, 0);
}

void JSONRPCClient::CallServerMethodWithHashing(engine::Object* successTarget,
                                                LMRNotificationCallback successCallback,
                                                engine::Object* failureTarget,
                                                LMRNotificationCallback failureCallback, const char* key,
                                                long number, const char* methodName, ...) {
    va_list texts;
    va_start(texts, methodName);
    const std::vector<std::string> params = ReadParams(texts);
    va_end(texts);
    // A null key is turned into an empty one here, since null would tell paramValue not to sign at
    // all.
    Call(ServerURL(), successTarget, successCallback, failureTarget, failureCallback, methodName, params,
         key ? key : "", number);
}

void JSONRPCClient::Call(const std::string& url, engine::Object* successTarget,
                         LMRNotificationCallback successCallback, engine::Object* failureTarget,
                         LMRNotificationCallback failureCallback, const char* methodName,
                         const std::vector<std::string>& params, const char* hashKey, long hashNumber) {
    const std::string method = methodName ? methodName : "";
    const std::string body = BuildRequest(method, params, hashKey, hashNumber);
    // The holder carries both targets and callbacks until the reply; SendData takes over
    // responsibility for it.
    auto* holder =
        new LMRDataConnectionHolder(successTarget, successCallback, failureTarget, failureCallback, method);
    SendData(url, holder, body, method);
}

void JSONRPCClient::SendData(const std::string& url, LMRDataConnectionHolder* holder, const std::string& body,
                             const std::string& methodName) {
    // This test must come before addObserver: observers are found by method name, so a second
    // holder would also receive the reply meant for the call already in flight.
    if (LMRDataConnectionContainer::sharedLMRDataConnections()->CheckCurrentLMRDataConnections(methodName)) {
        // Dropped by the data connection below; this holder will never hear anything.
        LMRDataConnection::SendDataToServer(url, body, methodName);
        holder->release();
        return;
    }
    // Registered before the body is handed over, so that no outcome can be announced while nobody
    // listens.
    LMRNotificationCenter::sharedNotificationCenter()->addObserver(holder, &LMRDataConnectionHolder::Response,
                                                                   methodName);
    LMRDataConnection::SendDataToServer(url, body, methodName);
}

void JSONRPCClient::NetworkInit() {
    NetworkSettings::initialiseLibrary();
}

void JSONRPCClient::NetworkCleanup() {
    // libcurl's global clean-up waits for process exit: a detached call may still be running.
    Json::Rpc::Networking::cleanup();
}

}  // namespace lumora
