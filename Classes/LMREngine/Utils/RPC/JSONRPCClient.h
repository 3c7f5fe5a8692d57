#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationObserver.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

class LMRDataConnectionHolder;

// What a failure callback receives when the call itself failed.
inline constexpr const char* kDCNoNetwork = "DC_NO_NETWORK";
inline constexpr const char* kDCSkip = "DC_SKIP";
inline constexpr const char* kDCSendError = "DC_SEND_ERROR";
inline constexpr const char* kDCResponseError = "DC_RESPONSE_ERROR";
inline constexpr const char* kDCResponseTimeOut = "DC_RESPONSE_TIMEOUT";

// The JSON-RPC 2.0 client of every server call. A call names a success and a failure callback, a
// method and its parameters as texts; the reply arrives on the GL thread in a later frame as
// exactly one of the callbacks: success with the reply's "result" (a dictionary, an array, an
// LMRString, or null), failure with an engine string (a status word, the reply text, or
// "JSON_ERROR"). Replies are matched by method name, and a call of a method still in flight is
// dropped. All operations are for the GL thread.
//
// The parameter texts end with one that reads "__null__"; each is sent as the JSON it reads as
// (numbers, objects, arrays, strings, null), except that a number or boolean text with a letter
// in it (true, 1e5) goes out as a string, and a text that is no JSON goes out as a string.
class JSONRPCClient {
public:
    static constexpr const char* kEndOfParams = "__null__";

    // Creates the client on first use; the URL every CallServerMethodWithParams posts to. Calls
    // made before it fail with "DC_SEND_ERROR".
    static void SetURL(const std::string& url);
    // Null before the first SetURL.
    static JSONRPCClient* sharedClient();

    static void CallServerMethodWithParams(engine::Object* successTarget,
                                           LMRNotificationCallback successCallback,
                                           engine::Object* failureTarget,
                                           LMRNotificationCallback failureCallback, const char* methodName,
                                           ...);
    static void CallServerURLWithParams(const char* url, engine::Object* successTarget,
                                        LMRNotificationCallback successCallback,
                                        engine::Object* failureTarget,
                                        LMRNotificationCallback failureCallback, const char* methodName, ...);
    // Texts that read as JSON other than a number or boolean are signed: "text|number|md5" where
    // the digest covers "text|number|key".
    static void CallServerMethodWithHashing(engine::Object* successTarget,
                                            LMRNotificationCallback successCallback,
                                            engine::Object* failureTarget,
                                            LMRNotificationCallback failureCallback, const char* key,
                                            long number, const char* methodName, ...);

    // The same calls with callbacks of the targets' own classes.
    template <typename S, typename SC, typename F, typename FC>
    static void CallServerMethodWithParams(S* successTarget, void (SC::*successCallback)(engine::Object*),
                                           F* failureTarget, void (FC::*failureCallback)(engine::Object*),
                                           const char* methodName, ...) {
        va_list texts;
        va_start(texts, methodName);
        const std::vector<std::string> params = ReadParams(texts);
        va_end(texts);
        Call(ServerURL(), asObject(successTarget, successCallback), callback(successCallback),
             asObject(failureTarget, failureCallback), callback(failureCallback), methodName, params, nullptr,
             0);
    }
    template <typename S, typename SC, typename F, typename FC>
    static void CallServerURLWithParams(const char* url, S* successTarget,
                                        void (SC::*successCallback)(engine::Object*), F* failureTarget,
                                        void (FC::*failureCallback)(engine::Object*), const char* methodName,
                                        ...) {
        va_list texts;
        va_start(texts, methodName);
        const std::vector<std::string> params = ReadParams(texts);
        va_end(texts);
        Call(url ? url : "", asObject(successTarget, successCallback), callback(successCallback),
             asObject(failureTarget, failureCallback), callback(failureCallback), methodName, params, nullptr,
             0);
    }
    template <typename S, typename SC, typename F, typename FC>
    static void CallServerMethodWithHashing(S* successTarget, void (SC::*successCallback)(engine::Object*),
                                            F* failureTarget, void (FC::*failureCallback)(engine::Object*),
                                            const char* key, long number, const char* methodName, ...) {
        va_list texts;
        va_start(texts, methodName);
        const std::vector<std::string> params = ReadParams(texts);
        va_end(texts);
        Call(ServerURL(), asObject(successTarget, successCallback), callback(successCallback),
             asObject(failureTarget, failureCallback), callback(failureCallback), methodName, params,
             key ? key : "", number);
    }

    // libcurl's global state: set up once per process (later calls do nothing); it is cleaned
    // up at exit, never while a call may be running.
    static void NetworkInit();
    static void NetworkCleanup();

    // Registers the holder for the method's reply unless a call of the method is in flight, and
    // hands the body to the data connection; a dropped call's holder is released.
    static void SendData(const std::string& url, LMRDataConnectionHolder* holder, const std::string& body,
                         const std::string& methodName);

    // The request body: compact JSON, members in name order, "params" ending with null, id 1.
    // With a key, parameters are signed as CallServerMethodWithHashing says.
    static std::string BuildRequest(const std::string& methodName, const std::vector<std::string>& params,
                                    const char* hashKey = nullptr, long hashNumber = 0);

    virtual engine::Array* getCanRemoveHolders() const { return canRemoveHolders_; }
    virtual void setCanRemoveHolders(engine::Array* holders);
    virtual const std::string& getServerURL() const { return serverURL_; }
    virtual void setServerURL(const std::string& url) { serverURL_ = url; }

private:
    JSONRPCClient();
    virtual ~JSONRPCClient();

    static std::vector<std::string> ReadParams(va_list texts);
    static std::string ServerURL();
    static void Call(const std::string& url, engine::Object* successTarget,
                     LMRNotificationCallback successCallback, engine::Object* failureTarget,
                     LMRNotificationCallback failureCallback, const char* methodName,
                     const std::vector<std::string>& params, const char* hashKey, long hashNumber);

    template <typename T, typename C>
    static engine::Object* asObject(T* target, void (C::*)(engine::Object*)) {
        static_assert(std::is_base_of<engine::Object, C>::value && std::is_base_of<C, T>::value,
                      "the callback must be a member of the target, an engine object");
        return static_cast<engine::Object*>(target);
    }
    template <typename C>
    static LMRNotificationCallback callback(void (C::*member)(engine::Object*)) {
        return static_cast<LMRNotificationCallback>(member);
    }

    std::string serverURL_;
    engine::Array* canRemoveHolders_;
};

}  // namespace lumora
