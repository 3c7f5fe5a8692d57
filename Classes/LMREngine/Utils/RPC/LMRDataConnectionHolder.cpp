/*
 * Turns the notification posted for one call into a success or failure callback. The text is first
 * tested for the skip word, then for the transport's status words, and only then parsed as JSON,
 * where the "error" member decides which target hears of it. Whatever the outcome, the holder
 * stops observing and gives up its own reference, so it handles one notification and no more.
 */
#include "LMREngine/Utils/RPC/LMRDataConnectionHolder.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionContainer.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "JSONRPCClient";

bool isStatusWord(const std::string& text) {
    return text == kDCNoNetwork || text == kDCSendError || text == kDCResponseError ||
           text == kDCResponseTimeOut;
}

// Absent, JSON null (read as an empty dictionary), {} and [] all mean "no error".
bool isNoError(const engine::Object* error) {
    if (!error) {
        return true;
    }
    if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(error)) {
        return dictionary->empty();
    }
    if (const auto* array = dynamic_cast<const engine::Array*>(error)) {
        return array->count() == 0;
    }
    // Any other kind of object counts as an error, even a blank string. So `"error":{}` passes as
    // success, while `"error":{"code":5}` does not.
    return false;
}

}  // namespace

LMRDataConnectionHolder::LMRDataConnectionHolder(engine::Object* successTarget,
                                                 LMRNotificationCallback successCallback,
                                                 engine::Object* failureTarget,
                                                 LMRNotificationCallback failureCallback,
                                                 const std::string& methodName)
    : successTarget_(successTarget),
      successCallback_(successCallback),
      failureTarget_(failureTarget),
      failureCallback_(failureCallback),
      methodName_(methodName) {}

void LMRDataConnectionHolder::succeed(engine::Object* result) {
    // Without a target or a callback the outcome is silently dropped, so a caller may leave either
    // side out.
    if (successTarget_ && successCallback_) {
        (successTarget_->*successCallback_)(result);
    }
}

void LMRDataConnectionHolder::fail(engine::Object* reason) {
    if (failureTarget_ && failureCallback_) {
        (failureTarget_->*failureCallback_)(reason);
    }
}

void LMRDataConnectionHolder::Response(engine::Object* object) {
    auto* posted = dynamic_cast<engine::String*>(object);
    if (posted && posted->text() == kDCSkip) {
        // A skip calls neither target and leaves the name in the in-flight list as it was.
        addToRemoveArray();
        return;
    }
    // Done before any callback runs, so that a callback may send the same method again; with the
    // name still listed, that new call would be dropped.
    LMRDataConnectionContainer::sharedLMRDataConnections()->RemoveCurrentLMRDataConnections(methodName_);

    if (!posted) {
        // Something other than a reply was posted under the method's name.
        auto* reason = new LMRString(kDCResponseError);
        // The callback runs inside this call and the string is released right after it, so a
        // target that wants to keep the reason must retain it.
        fail(reason);
        reason->release();
    } else if (isStatusWord(posted->text())) {
        fail(posted);
    } else {
        engine::Object* reply = LMRJSONParser::ParseData(posted->text());
        auto* dictionary = dynamic_cast<engine::Dictionary*>(reply);
        if (!reply) {
            engine::log(engine::LogPriority::Error, kTag, "LMRJSONParser no Data");
            fail(posted);
        } else if (!dictionary) {
            // A bare value or an array is no JSON-RPC reply.
            auto* reason = new LMRString("JSON_ERROR");
            fail(reason);
            reason->release();
        } else if (isNoError(dictionary->objectForKey("error"))) {
            // A reply with neither "error" nor "result" still ends here, so the success callback
            // must cope with a null object.
            succeed(dictionary->objectForKey("result"));
        } else {
            // The failure target gets the whole reply text, not just the "error" member.
            fail(posted);
        }
    }
    addToRemoveArray();
}

void LMRDataConnectionHolder::addToRemoveArray() {
    LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, methodName_);
    // Not a plain release: Response may still be running on this object, and the last reference
    // must not go under it.
    autorelease();
}

}  // namespace lumora
