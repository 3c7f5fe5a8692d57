#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Analytics/LMRInHouseClient.h"
#include "studio/services/analytics/InHouseEventsClient.h"

namespace lumora {
class LMRTimer;
}

namespace kestrane {

// The studio's own analytics client: each event becomes a fourteen-member JSON record, queued in the
// documents file "KEInHouseAnalyticsDataQueue.json" until the tracker ("tpc-tracker.php", HTTPS)
// confirms it with a reply beginning "1". Uploads go when a session starts or stops and every 30 s
// from the first start on, one at a time, each a frozen batch with its key (LMRInHouseClient), so
// failures, error pages and restarts neither lose nor repeat a record. GL thread only.
//
//     auto* client = new KEInHouseAnalytics();
//     client->Initialize(appId, userId, "Android", trackerUrl, version);
//     client->StartSession();
//     client->TrackInhouseAnalytics("game_action", "spin", "", "", "", "", "100", "5", "");
class KEInHouseAnalytics : public lumora::LMRInHouseClient, public InHouseEventsClient {
public:
    static constexpr const char* kQueueFileName = "KEInHouseAnalyticsDataQueue.json";
    static constexpr const char* kResponseNotification = "KEInHouseAnalytics::Response";
    static constexpr double kUploadIntervalSeconds = 30.0;

    // Restores the queue from its file and reads the device's user agent.
    KEInHouseAnalytics();
    ~KEInHouseAnalytics() override;

    // The timer setter retains the new timer and releases the old one.
    virtual lumora::LMRTimer* getRestartTimer() const { return restartTimer_; }
    virtual void setRestartTimer(lumora::LMRTimer* timer);
    virtual std::string getVersion() const { return version_; }
    void setVersion(const std::string& version) override { version_ = version; }

    // Session not started, the five texts kept, the event counter back to 0.
    void Initialize(const std::string& appId, const std::string& userId, const std::string& platform,
                    const std::string& url, const std::string& version) override;
    // With a user id: the session starts, the 30 s cycle is armed (never doubled), a "session_start"
    // record is made and the queue uploaded. A second start changes nothing.
    void StartSession() override;
    // With a user id and a started session: a "session_stop" record and an upload; the cycle goes on.
    void StopSession() override;
    bool GetSessionStarted() const override { return sessionStarted_; }
    std::string GetUserId() const override { return getUserID(); }
    void SetUserID(const std::string& userId) override { setUserID(userId); }

    // The nine texts of one event (category, action, label, values 1 to 3, coins, xp, other): one
    // record, queued and saved to the file before this returns. Works in every state.
    void TrackInhouseAnalytics(const std::string& category, const std::string& action,
                               const std::string& label, const std::string& value1, const std::string& value2,
                               const std::string& value3, const std::string& coins, const std::string& xp,
                               const std::string& other) override;

    void RestartTimer();

    std::int64_t eventCounter() const { return eventCounter_; }

private:
    void armTimer();

    bool sessionStarted_ = false;
    std::int64_t eventCounter_ = 0;
    lumora::LMRTimer* restartTimer_ = nullptr;
    std::string version_;
};

}  // namespace kestrane
