/*
 * Forwards session, revenue and event reports to static methods of one Java class. The key given
 * to Initialize is the only gate: reports do not check the session flag, so they go out before
 * StartSession too.
 */
#include "studio/services/analytics/KEAdjustAdapter.h"

#include "engine/java/JavaPart.h"

namespace kestrane {

using engine::JavaValue;

void KEAdjustAdapter::Initialize(const std::string& key, AnalyticsSDKMode mode) {
    // Cleared even when the same key is given again, so GetSessionStarted answers false until the
    // next StartSession.
    sessionStarted_ = false;
    key_ = key;
    if (mode != AnalyticsSDKModeKeep) {
        mode_ = mode;
    }
}

void KEAdjustAdapter::StartSession() {
    if (key_.empty()) {
        return;
    }
    sessionStarted_ = true;
    engine::JavaPart::callStaticVoid(kJavaClass, "StartSession", "()V");
}

void KEAdjustAdapter::TrackRevenue(float amount) {
    if (key_.empty()) {
        return;
    }
    engine::JavaPart::callStaticVoid(kJavaClass, "TrackRevenue", "(F)V", {JavaValue::floating(amount)});
}

void KEAdjustAdapter::TrackRevenueWithEvent(float amount, const std::string&, const std::string& event) {
    if (key_.empty()) {
        return;
    }
    // The signature must match the argument list in order and type: a float, then a string.
    engine::JavaPart::callStaticVoid(kJavaClass, "TrackRevenueWithEvent", "(FLjava/lang/String;)V",
                                     {JavaValue::floating(amount), JavaValue::text(event)});
}

void KEAdjustAdapter::TrackEvent(const std::string& event) {
    if (key_.empty()) {
        return;
    }
    engine::JavaPart::callStaticVoid(kJavaClass, "TrackEvent", "(Ljava/lang/String;)V",
                                     {JavaValue::text(event)});
}

}  // namespace kestrane
