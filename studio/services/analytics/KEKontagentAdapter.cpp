/*
 * Holds one logging key, mode and session flag, and passes them with each request to the
 * KEKontagentBridge functions. The key travels with every call, so two adapters with different
 * keys can work side by side through the same Java class.
 */
#include "studio/services/analytics/KEKontagentAdapter.h"

#include "studio/services/analytics/KEKontagentBridge.h"

namespace kestrane {

KEKontagentAdapter::~KEKontagentAdapter() {
    // Only a session this object started is stopped; the flag is the sole test.
    if (sessionStarted_) {
        StopSession();
    }
}

void KEKontagentAdapter::Initialize(const std::string& key, AnalyticsSDKMode mode) {
    loggingKey_ = key;
    if (mode != AnalyticsSDKModeKeep) {
        mode_ = mode;
    }
}

void KEKontagentAdapter::StartSession() {
    if (loggingKey_.empty()) {
        return;
    }
    sessionStarted_ = true;
    // A new adapter that was never given a mode still has AnalyticsSDKModeKeep, and so starts with
    // test flag 1.
    KEStartSessionJni(loggingKey_.c_str(), mode_ == AnalyticsSDKModeProduction ? 0 : 1);
}

void KEKontagentAdapter::StopSession() {
    sessionStarted_ = false;
    KEStopKontagentSessionJni(loggingKey_.c_str());
}

void KEKontagentAdapter::LogEvent(const std::string& category, const std::string& subcategory,
                                  const std::string& thirdLevel, const std::string& eventName,
                                  const std::string& level, const std::string& value,
                                  const std::string& extra) {
    KELogEventJni(loggingKey_.c_str(), category.c_str(), subcategory.c_str(), thirdLevel.c_str(),
                  eventName.c_str(), level.c_str(), value.c_str(), extra.c_str());
}

std::string KEKontagentAdapter::GetKontagentSenderId() const {
    return KEGetSenderIdJni(loggingKey_.c_str());
}

}  // namespace kestrane
