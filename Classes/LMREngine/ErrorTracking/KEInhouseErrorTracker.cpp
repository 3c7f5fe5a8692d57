#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Dictionary.h"

namespace kestrane {

KEInhouseErrorTracker* KEInhouseErrorTracker::GetInstance() {
    static KEInhouseErrorTracker* tracker = new KEInhouseErrorTracker();
    return tracker;
}

const char* KEInhouseErrorTracker::errorOwnerId() {
    return GLH_ERROR_OWNER_ID;
}

void KEInhouseErrorTracker::TrackErrorMessage(const std::string& tag, const std::string& message,
                                              const std::string& owner) {
    engine::Dictionary* report = engine::Dictionary::create();
    report->setObject(lumora::LMRString::createWithRawString(message), "error_message");
    report->setObject(lumora::LMRString::createWithRawString(tag), "error_tag");
    report->setObject(lumora::LMRString::createWithRawString(owner), "owner_id");
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        KEInhouseErrorEvents::AddToQueue(), report, false);
}

void KEInhouseErrorTracker::Initialize(const std::string& userId, const std::string& appId,
                                       const std::string& platform, const std::string& version) {
    userId_ = userId;
    appId_ = appId;
    platform_ = platform;
    version_ = version;
    sendingEnabled_ = true;
}

void KEInhouseErrorTracker::ResetIdentities() {
    Initialize("", "", "", "");
    sendingEnabled_ = false;
}

}  // namespace kestrane
