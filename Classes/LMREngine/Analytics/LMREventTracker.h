#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LMREngine/Analytics/LMRAnalyticsEvent.h"
#include "LMREngine/Analytics/LMRTrackerFile.h"
#include "LMREngine/Analytics/LMRTrackerState.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {
class LMRHTTPClient;
class LMRTimer;
}  // namespace lumora

namespace aam {

// The event tracker's workings, shared by the studio's tracker and the framework's twin: typed
// events and economy sums, kept in the stored settings under "LMRAAM_<app id>_<user id>" and
// reported with the tracker server's clock to "eventtracker.php" every interval (HTTPS, a status
// other than 2xx a failure).
//
// Nothing is lost or counted twice: a report, once formed, is frozen with a random key
// ("reportID", its last field) and stored before it is sent; a failure or a restart sends the same
// events under the same key until a reply confirms them; later events wait for the next report.
// The stored state is read back before anything is stored, so an early source does not replace the
// previous run's events, and a change of user moves it to the new user's key. At most 10,000 events
// wait. The state is kept in a documents file of its own (LMRTrackerFile), not the stored settings:
// each event and each source or sink is appended to its journal as it comes, and the whole state is
// written when a report is frozen or delivered. GL thread only.
class LMREventTracker : public engine::Object {
public:
    static constexpr std::size_t kMaxEvents = 10000;
    static constexpr const char* kTimeNotification = "NotificationServerTimeRequestComplete";
    static constexpr const char* kReportNotification = "NotificationEventComplete";

    ~LMREventTracker() override;

    // Accepts events from StartSession (the studio's) or Initialize (the twin's) on.
    bool isInitialised() const { return initialised_; }
    const std::string& GetUserId() const { return userId_; }
    void SetUserID(const std::string& userId);
    void SetServerURL(const std::string& url) { serverUrl_ = url; }
    void SetServerTimeURL(const std::string& url) { serverTimeUrl_ = url; }
    const std::string& serverURL() const { return serverUrl_; }
    const std::string& serverTimeURL() const { return serverTimeUrl_; }

    void AddEventToQueue(LMRAnalyticsEvent* event);
    void TrackStandardEvent(const std::string& name);
    void TrackLevelUp(int level, int bonus, int extra);
    void TrackLoadingStart();
    void TrackLoadingComplete();
    void TrackActivityStart(const std::string& name, const std::string& text2, const std::string& text3);
    void TrackActivityEnd(const std::string& name, long duration, const std::string& text3);
    void TrackPurchase(const std::string& detail, const std::string& price);
    void TrackCoinSource(std::int64_t amount);
    void TrackCoinSink(std::int64_t amount);
    void TrackSecondarySource(std::int64_t amount);
    void TrackSecondarySink(std::int64_t amount);
    void SetManualFlushEnabled(bool enabled) { manualFlush_ = enabled; }
    void flushData() { WriteToLocalStorage(); }

    void TimerSync();
    void ReportEventsToBackEnd();
    void SummarizeSourcesAndSinks();
    void OnTimeRequestComplete(engine::Object* reply);
    void OnTimeRequestError();
    void OnRequestComplete(engine::Object* reply);
    void OnRequestError(const std::string& reply);
    void ReadFromLocalStorage();
    void WriteToLocalStorage();
    std::string GenerateRandomSessionID(const std::string& userId) const;

    // For tests and the two trackers' own checks.
    const std::string& sessionId() const { return sessionId_; }
    std::string stateKey() const;
    std::size_t queuedEvents() const { return events_->count(); }
    LMRAnalyticsEvent* eventAt(std::size_t index) const;
    std::int64_t serverTimeOffset() const { return serverTimeOffset_; }
    bool isServerTimeKnown() const { return serverTimeKnown_; }
    bool isRequestInFlight() const { return requestInFlight_; }
    std::int64_t sum(LMRTrackerState::Sum which) const { return sums_[which]; }
    int reportInterval() const { return reportInterval_; }

protected:
    // The storage singleton of the tracker's kind and its default endpoints' host.
    LMRTrackerState* storage_;
    explicit LMREventTracker(LMRTrackerState* storage);

    // Logs the refusal and answers true once initialised.
    bool refuseReinitialising() const;
    // Keeps the texts and interval and makes the session id.
    void configure(const std::string& appId, const std::string& platform, const std::string& userId,
                   const std::string& version, int interval);
    // Restores the stored state, starts the report timer and the time exchange, queues APPSTARTUP.
    void start();
    // The studio's tracker holds its two connections; the twin does not.
    virtual void holdTimeConnection(lumora::LMRHTTPClient*) {}
    virtual void holdDataConnection(lumora::LMRHTTPClient*) {}

private:
    void queue(LMRAnalyticsEvent* event);
    // Queued without its own store; false (logged) before the start.
    bool accept(LMRAnalyticsEvent* event);
    void removeHead(std::size_t count);
    void restoreOnce();
    // Adds the current key's stored state to what is queued and summed.
    void mergeStoredState();
    void changeSum(LMRTrackerState::Sum count, LMRTrackerState::Sum amount, std::int64_t by);
    // The file of the current state key (made again when the key changes).
    LMRTrackerFile& file();
    // A change appended to the journal, or (when it cannot be, or the journal has grown past the
    // state's size) the whole state written.
    void journalled(bool appended);
    std::string reportBody(std::size_t count, const std::string& key) const;

    std::string serverTimeUrl_;
    std::string serverUrl_;
    std::string appId_;
    std::string platform_;
    std::string userId_;
    std::string appVersion_;
    engine::Array* events_;  // LMRAnalyticsEvent, oldest first
    engine::Array* lines_;   // their stored lines, kept beside them so a store builds nothing
    int reportInterval_ = 30;
    lumora::LMRTimer* reportTimer_ = nullptr;  // retained, invalidated when the tracker goes
    std::int64_t sums_[LMRTrackerState::kSumCount] = {};
    std::string sessionId_;
    std::int64_t sessionStartTime_;
    std::size_t recordsInFlight_ = 0;
    std::int64_t serverTimeOffset_ = 0;
    bool initialised_ = false;
    bool requestInFlight_ = false;
    bool serverTimeKnown_ = false;
    std::int64_t loadingStartTime_;
    bool manualFlush_ = false;
    bool restored_ = false;
    // The frozen report: its key and how many of the oldest events it carries.
    std::string reportKey_;
    std::size_t reportCount_ = 0;
    std::unique_ptr<LMRTrackerFile> file_;
};

}  // namespace aam
