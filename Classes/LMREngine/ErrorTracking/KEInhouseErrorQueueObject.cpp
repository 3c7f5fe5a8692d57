/*
 * Holds one error report and turns it into a form post. CallToServer adds the application's fields
 * to the dictionary, encodes the whole of it with GetAsURLParam and keeps the client that sends
 * it. Both held objects are swapped through assignRetained, so the setters and the destructor
 * share one way of releasing.
 */
#include "LMREngine/ErrorTracking/KEInhouseErrorQueueObject.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/LMRFormEncoding.h"
#include "LMREngine/Utils/Network/LMRHTTPClient.h"
#include "engine/base/String.h"

namespace kestrane {

KEInhouseErrorQueueObject::KEInhouseErrorQueueObject(engine::Dictionary* params) {
    setParams(params);
}

KEInhouseErrorQueueObject::~KEInhouseErrorQueueObject() {
    setParams(nullptr);
    setPostDataConnection(nullptr);
}

void KEInhouseErrorQueueObject::setParams(engine::Dictionary* params) {
    engine::assignRetained(params_, params);
}

void KEInhouseErrorQueueObject::setPostDataConnection(lumora::LMRHTTPClient* connection) {
    engine::assignRetained(connection_, connection);
}

void KEInhouseErrorQueueObject::CallToServer(const std::string& url, const std::string& appId,
                                             const std::string& userId, const std::string& platform,
                                             const std::string& version, const std::string& userAgent) {
    // Without a report nothing is sent, and an earlier connection stays held.
    if (!params_) {
        return;
    }
    params_->setObject(lumora::LMRString::createWithRawString(appId), "app_id");
    params_->setObject(lumora::LMRString::createWithRawString(userId), "user_id");
    params_->setObject(lumora::LMRString::createWithRawString(version), "version");
    params_->setObject(lumora::LMRString::createWithRawString(platform), "platform");
    // The fields must be in before this call, as the body is built from the dictionary here.
    setPostDataConnection(lumora::LMRHTTPClient::SendDataToServer(
        url, userAgent, GetAsURLParam(params_), KEInhouseErrorEvents::ErrorTrackingCalled(),
        lumora::LMRHTTPClient::Replies::SuccessOnly));
}

std::string KEInhouseErrorQueueObject::GetAsURLParam(const engine::Dictionary* params) {
    std::string body;
    if (!params) {
        return body;
    }
    for (const auto& entry : *params) {
        const auto* value = dynamic_cast<const engine::String*>(entry.value);
        // Every entry writes at least "=", so an empty body marks the first one.
        if (!body.empty()) {
            body += '&';
        }
        body += lumora::LMRFormEncoding::Encode(entry.key);
        body += '=';
        // The held form is undone before encoding: the text a&b is sent as a%26b, so its ampersand
        // is not taken for a separator. A value that is not a string leaves the key and a bare
        // "=".
        if (value) {
            body += lumora::LMRFormEncoding::Encode(lumora::LMRJSONParser::UnescapeString(value->text()));
        }
    }
    return body;
}

}  // namespace kestrane
