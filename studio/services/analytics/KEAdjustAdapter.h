#pragma once

#include <string>

#include "engine/base/Object.h"
#include "studio/services/analytics/AnalyticsSDKMode.h"

namespace kestrane {

// The Adjust client in the Java part ("com/lumora/lmrjavalib/KEAdjustManager"). Silent while its
// token is empty: every reporting call, the session's start included, then makes no Java call.
class KEAdjustAdapter : public engine::Object {
public:
    static constexpr const char* kJavaClass = "com/lumora/lmrjavalib/KEAdjustManager";

    KEAdjustAdapter() = default;

    // A new token clears the session flag; the mode stays when the given one is 0. The mode is kept
    // for the owner and never sent.
    void Initialize(const std::string& key, AnalyticsSDKMode mode);
    bool GetSessionStarted() const { return sessionStarted_; }
    std::string AdjustKey() const { return key_; }
    AnalyticsSDKMode mode() const { return mode_; }

    void StartSession();
    void TrackRevenue(float amount);
    // The text argument is not forwarded: the Java method takes the amount and the event.
    void TrackRevenueWithEvent(float amount, const std::string& text, const std::string& event);
    void TrackEvent(const std::string& event);

private:
    std::string key_;
    AnalyticsSDKMode mode_ = AnalyticsSDKModeKeep;
    bool sessionStarted_ = false;
};

}  // namespace kestrane
