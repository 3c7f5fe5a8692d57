#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Dictionary.h"

namespace kestrane {
namespace {

// Reports are stored and sent as JSON, so the texts go in held (escaped) form.
lumora::LMRString* heldText(const std::string& text) {
    return engine::autoreleased(new lumora::LMRString(lumora::LMRJSONParser::EscapeString(text)))
        ->setAsString();
}

}  // namespace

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
    report->setObject(heldText(message), "error_message");
    report->setObject(heldText(tag), "error_tag");
    report->setObject(heldText(owner), "owner_id");
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        KEInhouseErrorEvents::AddToQueue(), report, false);
}

}  // namespace kestrane
