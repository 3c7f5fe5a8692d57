#pragma once

#include <string>

#include "LMREngine/Analytics/LMREventTracker.h"
#include "studio/services/analytics/EventTrackerClient.h"
#include "studio/services/analytics/KEAnalyticsEvent.h"

namespace lumora {
class LMRHTTPClient;
}

namespace kestrane {

// The studio's event tracker (the workings are aam::LMREventTracker's): configured by Initialize,
// started once by the first StartSession with a user id, then running until the process ends.
class KEAdvanceAnalyticsManager : public aam::LMREventTracker, public EventTrackerClient {
public:
    KEAdvanceAnalyticsManager();
    ~KEAdvanceAnalyticsManager() override;

    virtual lumora::LMRHTTPClient* getPostDataConnection() const { return dataConnection_; }
    virtual void setPostDataConnection(lumora::LMRHTTPClient* connection);
    virtual lumora::LMRHTTPClient* getPostTimeConnection() const { return timeConnection_; }
    virtual void setPostTimeConnection(lumora::LMRHTTPClient* connection);

    // Refused (logged) once started; else keeps the texts and interval and makes a session id.
    void Initialize(const std::string& appId, const std::string& platform, const std::string& userId,
                    const std::string& version, int interval) override;
    // With a user id, once: restores the stored state, starts the report timer and the time
    // exchange, queues APPSTARTUP.
    void StartSession() override;
    bool GetSessionStarted() const override { return sessionStarted_; }

    // The tracker's events as the studio analytics manager sends them.
    std::string GetUserId() const override { return LMREventTracker::GetUserId(); }
    void SetUserID(const std::string& userId) override { LMREventTracker::SetUserID(userId); }
    void TrackStandardEvent(const std::string& name) override { LMREventTracker::TrackStandardEvent(name); }
    void TrackLevelUp(int first, int second, int third) override {
        LMREventTracker::TrackLevelUp(first, second, third);
    }
    void TrackLoadingStart() override { LMREventTracker::TrackLoadingStart(); }
    void TrackLoadingComplete() override { LMREventTracker::TrackLoadingComplete(); }
    void TrackActivityStart(const std::string& name, const std::string& text2,
                            const std::string& text3) override {
        LMREventTracker::TrackActivityStart(name, text2, text3);
    }
    void TrackActivityEnd(const std::string& name, long duration, const std::string& text3) override {
        LMREventTracker::TrackActivityEnd(name, duration, text3);
    }
    void TrackPurchase(const std::string& detail, const std::string& price) override {
        LMREventTracker::TrackPurchase(detail, price);
    }
    void TrackCoinSource(std::int64_t amount) override { LMREventTracker::TrackCoinSource(amount); }
    void TrackCoinSink(std::int64_t amount) override { LMREventTracker::TrackCoinSink(amount); }
    void TrackSecondarySource(std::int64_t amount) override { LMREventTracker::TrackSecondarySource(amount); }
    void TrackSecondarySink(std::int64_t amount) override { LMREventTracker::TrackSecondarySink(amount); }

private:
    void holdTimeConnection(lumora::LMRHTTPClient* connection) override { setPostTimeConnection(connection); }
    void holdDataConnection(lumora::LMRHTTPClient* connection) override { setPostDataConnection(connection); }

    bool sessionStarted_ = false;
    lumora::LMRHTTPClient* dataConnection_ = nullptr;
    lumora::LMRHTTPClient* timeConnection_ = nullptr;
};

}  // namespace kestrane
