#pragma once

#include <string>

#include "engine/base/Object.h"
#include "studio/services/analytics/AnalyticsSDKMode.h"

namespace kestrane {

// One Kontagent client, known by its logging key; the SDK runs in the Java part
// ("com/lumora/lmrjavalib/KEKontagentManager", KEKontagentBridge). An empty key blocks only the
// session's start: events, stops and sender-id requests still go, and the Java side decides.
class KEKontagentAdapter : public engine::Object {
public:
    KEKontagentAdapter() = default;
    // A started session is stopped on the way out.
    ~KEKontagentAdapter() override;

    // The key, and the mode unless it is 0; the session flag stays.
    void Initialize(const std::string& key, AnalyticsSDKMode mode);
    void SetLoggingKey(const std::string& key) { loggingKey_ = key; }
    std::string GetLoggingKey() const { return loggingKey_; }
    bool GetSessionStarted() const { return sessionStarted_; }
    AnalyticsSDKMode mode() const { return mode_; }

    // Not with an empty key. Otherwise every start asks the platform again, with the test flag 0 in
    // production mode and 1 in any other.
    void StartSession();
    void StopSession();
    // The seven texts of one Kontagent event, after the logging key.
    void LogEvent(const std::string& category, const std::string& subcategory, const std::string& thirdLevel,
                  const std::string& eventName, const std::string& level, const std::string& value,
                  const std::string& extra);
    // Asked of the platform each time.
    std::string GetKontagentSenderId() const;

private:
    bool sessionStarted_ = false;
    std::string loggingKey_;
    AnalyticsSDKMode mode_ = AnalyticsSDKModeKeep;
};

}  // namespace kestrane
