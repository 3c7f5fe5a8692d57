/*
 * Collects events and economy sums, keeps them on disk between runs and posts them in batches.
 * Events pass through accept and queue, sums through changeSum, and both are journalled unless
 * manual flushing is on. The timer calls TimerSync, which forms a report or repeats the frozen
 * one, and OnRequestComplete takes the confirmed events off the head of the queue. The arrays
 * events_ and lines_ run in parallel and must be changed together, since one index names the same
 * event in both. Call configure before start, which needs the ids and the interval.
 */
#include "LMREngine/Analytics/LMREventTracker.h"

#include <cinttypes>
#include <cstdio>

#include "LMREngine/Analytics/LMRAppPlatform.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/LMRFormEncoding.h"
#include "LMREngine/Utils/Network/LMRHTTPClient.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace aam {

namespace {

constexpr const char* kTag = "LMRAdvanceAnalyticsManager";
constexpr const char* kError = "ERROR";

lumora::LMRNotificationCenter* center() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

std::int64_t now() {
    return engine::Clock::nowSeconds();
}

// Stops at the first non-digit, so a reply of "1050" followed by a line break gives 1050. The
// bound is tested before the multiplication to keep the result inside 64 bits.
std::int64_t leadingNumber(const std::string& text) {
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || number > (INT64_MAX - 9) / 10) {
            break;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

// The storage object belongs to the caller and is not released here, while the two arrays are
// owned and released in the destructor. Both start times begin as the construction time, so a
// loading time measured without TrackLoadingStart counts from there.
LMREventTracker::LMREventTracker(LMRTrackerState* storage)
    : storage_(storage),
      serverTimeUrl_(lumora::ServerAddresses::eventTrackerHost() + "time.php"),
      serverUrl_(lumora::ServerAddresses::eventTrackerHost() + "eventtracker.php"),
      platform_(LMRAppPlatform::PLATFORM_NONE),
      events_(new engine::Array()),
      lines_(new engine::Array()),
      sessionStartTime_(now()),
      loadingStartTime_(now()) {}

// The timer and the notification center were both given this object as their target, so both are
// detached as it goes; otherwise a later tick or reply could reach a destroyed tracker.
LMREventTracker::~LMREventTracker() {
    if (reportTimer_) {
        reportTimer_->invalidate();
        reportTimer_->release();
    }
    center()->removeObserver(this, kTimeNotification);
    center()->removeObserver(this, kReportNotification);
    events_->release();
    lines_->release();
}

// User "42" at second 1000 gives "42_1000", so two ids made for one user within the same second
// are equal.
std::string LMREventTracker::GenerateRandomSessionID(const std::string& userId) const {
    return userId + "_" + std::to_string(now());
}

std::string LMREventTracker::stateKey() const {
    return "LMRAAM_" + appId_ + "_" + userId_;
}

// An index past the end gives null, which reportBody does not test for; its count must not exceed
// the queue's length.
LMRAnalyticsEvent* LMREventTracker::eventAt(std::size_t index) const {
    return index < events_->count() ? static_cast<LMRAnalyticsEvent*>(events_->objectAt(index)) : nullptr;
}

bool LMREventTracker::refuseReinitialising() const {
    if (initialised_) {
        engine::log(engine::LogPriority::Error, kTag,
                    "ERROR: LMRAdvancedAnalyticsManager cannot be re-initialized!");
    }
    return initialised_;
}

void LMREventTracker::configure(const std::string& appId, const std::string& platform,
                                const std::string& userId, const std::string& version, int interval) {
    appId_ = appId;
    platform_ = platform;
    userId_ = userId;
    appVersion_ = version;
    reportInterval_ = interval;
    sessionId_ = GenerateRandomSessionID(userId);
}

void LMREventTracker::start() {
    engine::log(engine::LogPriority::Debug, kTag,
                "Starting up LMR Advanced Analytics Manager, session id: %s", sessionId_.c_str());
    // Restoring comes before anything is queued, so the previous run's events stay ahead of this
    // run's APPSTARTUP and a report frozen by that run can be taken up again, which needs an empty
    // queue.
    restoreOnce();
    reportTimer_ = lumora::LMRTimer::setTimerWithDurationInMainThread(
        static_cast<double>(reportInterval_), this, &LMREventTracker::TimerSync, true);
    reportTimer_->retain();
    // Must be set before APPSTARTUP is added below, because accept refuses events until then.
    initialised_ = true;
    serverTimeKnown_ = false;
    // Observing begins before the request is sent, so the reply cannot be posted with nobody
    // listening.
    center()->addObserver(this, &LMREventTracker::OnTimeRequestComplete, kTimeNotification);
    holdTimeConnection(lumora::LMRHTTPClient::SendDataToServer(serverTimeUrl_, "", kTimeNotification,
                                                               lumora::LMRHTTPClient::Replies::SuccessOnly));
    sessionStartTime_ = now();
    AddEventToQueue(
        engine::autoreleased(new LMRAnalyticsEvent(LMRAnalyticsEvent::APP_STARTUP, "", "", "", 1, now())));
}

void LMREventTracker::SetUserID(const std::string& userId) {
    if (userId == userId_) {
        sessionId_ = GenerateRandomSessionID(userId);
        return;
    }
    // What waits under the old key moves to the new one, beside anything the new user left there.
    restoreOnce();
    // Taken before userId_ changes, because stateKey builds the key from the current members.
    const std::string oldKey = stateKey();
    userId_ = userId;
    sessionId_ = GenerateRandomSessionID(userId);
    mergeStoredState();
    WriteToLocalStorage();
    // The old file goes after the merged state has been written under the new key, so a stop
    // between the two steps still leaves the old copy.
    if (oldKey != stateKey()) {
        LMRTrackerFile(oldKey).remove();
    }
}

// Queueing.

void LMREventTracker::queue(LMRAnalyticsEvent* event) {
    events_->addObject(event);
    // The stored line carries the local time; the server offset is added when a report is built,
    // so a restored event is not shifted twice.
    lines_->addObject(lumora::LMRString::createWithRawString(event->ToString()));
    if (events_->count() > kMaxEvents) {
        // The oldest that no frozen report carries.
        std::size_t dropped = 0;
        // Dropping starts just behind the frozen report: with 200 events frozen, the 10,001st
        // event pushes out the one at index 200, and the first 200 still match the report's key.
        while (events_->count() > kMaxEvents && events_->count() > reportCount_) {
            events_->removeObjectAt(reportCount_);
            lines_->removeObjectAt(reportCount_);
            ++dropped;
        }
        engine::log(engine::LogPriority::Warn, kTag, "queue full: dropped the %zu oldest event(s)", dropped);
    }
}

void LMREventTracker::removeHead(std::size_t count) {
    for (std::size_t i = 0; i < count && !events_->empty(); ++i) {
        events_->removeObjectAt(0);
        lines_->removeObjectAt(0);
    }
}

bool LMREventTracker::accept(LMRAnalyticsEvent* event) {
    if (!initialised_) {
        engine::log(engine::LogPriority::Error, kTag,
                    "ERROR: LMRAdvancedAnalyticsManager is not initialized yet.");
        return false;
    }
    if (!event) {
        return false;
    }
    queue(event);
    return true;
}

// With manual flushing on, the event stays in memory until a whole store, such as flushData or the
// freezing of a report.
void LMREventTracker::AddEventToQueue(LMRAnalyticsEvent* event) {
    if (accept(event) && !manualFlush_) {
        restoreOnce();
        const auto* line = static_cast<const engine::String*>(lines_->lastObject());
        journalled(file().appendEvent(line->text()));
    }
}

void LMREventTracker::TrackStandardEvent(const std::string& name) {
    if (name != LMRAnalyticsEvent::APP_STARTUP && name != LMRAnalyticsEvent::NEW_INSTALL) {
        engine::log(engine::LogPriority::Error, kTag, "ERROR:Unsupported standard event name!");
        return;
    }
    // A time of 0 makes the event take the current time, here and in the Track methods below.
    AddEventToQueue(engine::autoreleased(new LMRAnalyticsEvent(name, "", "", "", 1, 0)));
}

void LMREventTracker::TrackLevelUp(int level, int bonus, int extra) {
    AddEventToQueue(
        engine::autoreleased(new LMRAnalyticsEvent(LMRAnalyticsEvent::LEVEL_UP, std::to_string(level),
                                                   std::to_string(bonus), std::to_string(extra), 1, 0)));
}

void LMREventTracker::TrackLoadingStart() {
    loadingStartTime_ = now();
}

// The difference is in whole seconds: a start at 100 and completion at 107 give the text "7". The
// start time is not reset.
void LMREventTracker::TrackLoadingComplete() {
    AddEventToQueue(engine::autoreleased(
        new LMRAnalyticsEvent(LMRAnalyticsEvent::LOAD_TIME,
                              std::to_string(static_cast<int>(now() - loadingStartTime_)), "", "", 1, 0)));
}

void LMREventTracker::TrackActivityStart(const std::string& name, const std::string& text2,
                                         const std::string& text3) {
    AddEventToQueue(engine::autoreleased(
        new LMRAnalyticsEvent(LMRAnalyticsEvent::ACTIVITY_START, name, text2, text3, 1, 0)));
}

void LMREventTracker::TrackActivityEnd(const std::string& name, long duration, const std::string& text3) {
    AddEventToQueue(engine::autoreleased(
        new LMRAnalyticsEvent(LMRAnalyticsEvent::ACTIVITY_END, name, std::to_string(duration), text3, 1, 0)));
}

// The price becomes the first text and the detail the second, the reverse of the parameter order.
void LMREventTracker::TrackPurchase(const std::string& detail, const std::string& price) {
    AddEventToQueue(
        engine::autoreleased(new LMRAnalyticsEvent(LMRAnalyticsEvent::PURCHASE, price, detail, "", 1, 0)));
}

// Keeps a running total instead of an event per change: amounts of 100 and 50 leave a count of 2
// and an amount of 150. It does not require the tracker to be started.
void LMREventTracker::changeSum(LMRTrackerState::Sum count, LMRTrackerState::Sum amount, std::int64_t by) {
    // The stored sums first (an early source comes before the start), so the journal's change
    // lands on them.
    restoreOnce();
    sums_[amount] += by;
    sums_[count] += 1;
    if (!manualFlush_) {
        journalled(file().appendSum(count, amount, by));
    }
}

void LMREventTracker::TrackCoinSource(std::int64_t amount) {
    changeSum(LMRTrackerState::kCoinSourceCount, LMRTrackerState::kCoinSourceAmount, amount);
}

void LMREventTracker::TrackCoinSink(std::int64_t amount) {
    changeSum(LMRTrackerState::kCoinSinkCount, LMRTrackerState::kCoinSinkAmount, amount);
}

void LMREventTracker::TrackSecondarySource(std::int64_t amount) {
    changeSum(LMRTrackerState::kSecondarySourceCount, LMRTrackerState::kSecondarySourceAmount, amount);
}

void LMREventTracker::TrackSecondarySink(std::int64_t amount) {
    changeSum(LMRTrackerState::kSecondarySinkCount, LMRTrackerState::kSecondarySinkAmount, amount);
}

// Reports.

void LMREventTracker::TimerSync() {
    // One report may be out at a time, because recordsInFlight_ and the frozen key describe a
    // single report. The skipped tick needs no makeup; a later one sends what waits.
    if (requestInFlight_) {
        engine::log(
            engine::LogPriority::Error, kTag,
            "ERROR: LMRAdvancedAnalyticsManager experiencing bottlenecks with requests. Will keep retrying.");
        return;
    }
    ReportEventsToBackEnd();
}

void LMREventTracker::SummarizeSourcesAndSinks() {
    struct Summary {
        const std::string* type;
        LMRTrackerState::Sum count;
        LMRTrackerState::Sum amount;
    };
    const Summary summaries[] = {
        {&LMRAnalyticsEvent::COINSOURCE, LMRTrackerState::kCoinSourceCount,
         LMRTrackerState::kCoinSourceAmount},
        {&LMRAnalyticsEvent::COINSINK, LMRTrackerState::kCoinSinkCount, LMRTrackerState::kCoinSinkAmount},
        {&LMRAnalyticsEvent::SECONDARYSOURCE, LMRTrackerState::kSecondarySourceCount,
         LMRTrackerState::kSecondarySourceAmount},
        {&LMRAnalyticsEvent::SECONDARYSINK, LMRTrackerState::kSecondarySinkCount,
         LMRTrackerState::kSecondarySinkAmount},
    };
    bool summarised = false;
    for (const Summary& summary : summaries) {
        // The count is tested, not the amount, so changes that cancel out to 0 are still reported.
        if (sums_[summary.count] > 0) {
            // Three sources totalling 500 become one CURRENCYSOURCE event with text "500" and
            // value 3, the count being capped to fit an int. Keep accept on the left of the "or":
            // on the right it would be skipped, and its event lost, once an earlier summary had
            // succeeded.
            summarised =
                accept(engine::autoreleased(new LMRAnalyticsEvent(
                    *summary.type, std::to_string(sums_[summary.amount]), "", "",
                    static_cast<int>(std::min<std::int64_t>(sums_[summary.count], INT32_MAX)), now()))) ||
                summarised;
        }
        sums_[summary.count] = 0;
        sums_[summary.amount] = 0;
    }
    // The summaries and their zeroed sums stored together: a journal of the summaries alone would
    // count the sums twice after a restart.
    if (summarised && !manualFlush_) {
        WriteToLocalStorage();
    }
}

// Event times gain the server offset here: 1000 with an offset of 30 goes out as 1030. Session id,
// duration and offset are read at each sending, so a repeated report can differ in these while its
// key and events stay the same.
std::string LMREventTracker::reportBody(std::size_t count, const std::string& key) const {
    std::string events;
    for (std::size_t i = 0; i < count; ++i) {
        // Line feeds separate the events, which is why a line feed inside a text has to be
        // escaped.
        if (i > 0) {
            events += '\n';
        }
        events += eventAt(i)->ToStringWithTimeOffset(serverTimeOffset_);
    }
    const std::string duration = std::to_string(now() - sessionStartTime_);
    std::string body = "sessionID=" + sessionId_ + "&recordCount=" + std::to_string(count) +
                       "&appID=" + appId_ + "&userID=" + userId_ + "&appPlatform=" + platform_ +
                       "&appVersion=" + appVersion_ + "&sessionDuration=" + duration + "&events=" + events;
    // The report's key comes last, after the fields a tracker without keys reads.
    body += "&reportID=" + key;
    // This copy of the fields serves the log and leaves out the report key.
    engine::Dictionary logged;
    const std::pair<const char*, std::string> fields[] = {{"sessionID", sessionId_},
                                                          {"recordCount", std::to_string(count)},
                                                          {"appID", appId_},
                                                          {"userID", userId_},
                                                          {"appPlatform", platform_},
                                                          {"appVersion", appVersion_},
                                                          {"sessionDuration", duration},
                                                          {"events", events}};
    for (const auto& [name, value] : fields) {
        logged.setObject(lumora::LMRString::createWithRawString(value), name);
    }
    engine::log(engine::LogPriority::Debug, kTag, "post Data %s",
                lumora::LMRJSONParser::GetJsonString(&logged).c_str());
    return body;
}

void LMREventTracker::ReportEventsToBackEnd() {
    if (!serverTimeKnown_) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "LMRAdvancedAnalyticsManager: Time Zone offset not calculated, holding requests");
        return;
    }
    // An empty key means no report is pending. Suppose 5 events are frozen, the request fails and
    // 2 more arrive: the key is still set, so this block is skipped and the same 5 go again, while
    // the 2 wait for the next key.
    if (reportKey_.empty()) {
        SummarizeSourcesAndSinks();
        if (events_->empty()) {
            engine::log(engine::LogPriority::Debug, kTag, "Empty array, Going to send only duration ping");
        }
        // Frozen and stored before it goes: until confirmed, this report goes again as it is.
        reportKey_ = lumora::LMRFormEncoding::NewUploadKey();
        // Counted after the summaries are queued, so they travel in this report.
        reportCount_ = events_->count();
        // This store happens even with manual flushing on. A ping without events is not stored, as
        // there is nothing in it to lose.
        if (reportCount_ > 0) {
            WriteToLocalStorage();
        }
    }
    recordsInFlight_ = reportCount_;
    const std::string body = reportBody(reportCount_, reportKey_);
    center()->addObserver(this, &LMREventTracker::OnRequestComplete, kReportNotification);
    holdDataConnection(lumora::LMRHTTPClient::SendDataToServer(serverUrl_, body, kReportNotification,
                                                               lumora::LMRHTTPClient::Replies::SuccessOnly));
    requestInFlight_ = true;
}

void LMREventTracker::OnRequestComplete(engine::Object* reply) {
    center()->removeObserver(this, kReportNotification);
    // A null reply or one that is not a string is treated like the error text.
    const auto* text = dynamic_cast<const engine::String*>(reply);
    const std::string answer = text ? text->text() : std::string(kError);
    if (answer == kError) {
        OnRequestError(answer);
        return;
    }
    // Events queued since the sending stand behind these and stay for the next report.
    removeHead(recordsInFlight_);
    recordsInFlight_ = 0;
    reportKey_.clear();
    reportCount_ = 0;
    if (!manualFlush_) {
        // Storing the shortened queue takes the confirmed report out of the saved state, so a
        // restart does not send it again.
        WriteToLocalStorage();
    }
    requestInFlight_ = false;
    holdDataConnection(nullptr);
}

// The key, the count and the queue are left alone, which is what makes the next tick repeat the
// same report.
void LMREventTracker::OnRequestError(const std::string& reply) {
    engine::log(engine::LogPriority::Error, kTag, "Request error: %s ", reply.c_str());
    requestInFlight_ = false;
    holdDataConnection(nullptr);
}

void LMREventTracker::OnTimeRequestComplete(engine::Object* reply) {
    center()->removeObserver(this, kTimeNotification);
    const auto* text = dynamic_cast<const engine::String*>(reply);
    const std::string answer = text ? text->text() : std::string(kError);
    if (answer == kError) {
        OnTimeRequestError();
        holdTimeConnection(nullptr);
        return;
    }
    if (!answer.empty()) {
        // A reply of "1050" at local second 1000 gives an offset of 50; an empty reply leaves the
        // offset unchanged.
        serverTimeOffset_ = leadingNumber(answer) - now();
    }
    serverTimeKnown_ = true;
    // Sends the first report at once instead of waiting for the next tick.
    TimerSync();
    holdTimeConnection(nullptr);
}

// The time must count as known even after a failure, or ReportEventsToBackEnd would go on holding
// back reports.
void LMREventTracker::OnTimeRequestError() {
    engine::log(engine::LogPriority::Error, kTag, "ERROR:Could not load server time, taking offset ZERO.");
    serverTimeOffset_ = 0;
    serverTimeKnown_ = true;
}

// The stored state.

void LMREventTracker::restoreOnce() {
    if (!restored_) {
        // Set before reading, because ReadFromLocalStorage may store, and storing calls this
        // method again.
        restored_ = true;
        ReadFromLocalStorage();
    }
}

// The reference holds until the state key changes, when the next call replaces the object.
LMRTrackerFile& LMREventTracker::file() {
    const std::string key = stateKey();
    if (!file_ || file_->key() != key) {
        file_ = std::make_unique<LMRTrackerFile>(key);
    }
    return *file_;
}

// The change is already in memory when this runs, so a whole write includes it and can stand in
// for a failed append. The journal may reach the larger of the two limits: 10,000 events give
// 640,000 bytes, so the floor of 1,048,576 decides there.
void LMREventTracker::journalled(bool appended) {
    constexpr std::size_t kMinJournalBytes = 1024 * 1024;
    constexpr std::size_t kBytesPerEvent = 64;  // about what a stored line takes
    if (!appended || file().journalBytes() > std::max(kMinJournalBytes, events_->count() * kBytesPerEvent)) {
        WriteToLocalStorage();
    }
}

// Stored values are added to those in memory, not put in their place: 300 stored and 50 tracked
// early make 350. Merging the same file twice would therefore double it, which restored_ guards
// against. With nothing stored, memory stays as it is.
void LMREventTracker::mergeStoredState() {
    auto* stored = file().load();
    if (!stored) {
        return;
    }
    storage_->initFromDictionary(stored);
    for (engine::Object* line : *storage_->getEventArray()) {
        const auto* text = dynamic_cast<const engine::String*>(line);
        // The JSON escapes come off first and the line's own escapes second, in ParseFromString.
        // Entries that are not strings or do not parse are skipped.
        if (LMRAnalyticsEvent* event =
                text ? LMRAnalyticsEvent::ParseFromString(lumora::LMRJSONParser::UnescapeString(text->text()))
                     : nullptr) {
            queue(event);
        }
    }
    for (int which = 0; which < LMRTrackerState::kSumCount; ++which) {
        sums_[which] += storage_->sum(static_cast<LMRTrackerState::Sum>(which));
    }
}

void LMREventTracker::ReadFromLocalStorage() {
    restored_ = true;
    // Noted before the merge fills the queue. The stored report count refers to the first events,
    // which holds just when nothing was queued ahead of them.
    const bool empty = events_->empty();
    mergeStoredState();
    // A report frozen by the previous run leads the queue again, with its key.
    if (empty && !storage_->reportKey().empty() && storage_->reportCount() > 0) {
        reportKey_ = storage_->reportKey();
        // The count is limited to the events really queued, so a stored 5 with 3 readable lines
        // becomes 3 and reportBody stays within the queue.
        reportCount_ = static_cast<std::size_t>(
            std::min<std::int64_t>(storage_->reportCount(), static_cast<std::int64_t>(events_->count())));
        if (reportCount_ == 0) {
            reportKey_.clear();
        }
    }
    // A state an older build kept in the stored settings moves to the tracker's file once.
    if (file().inSettings()) {
        WriteToLocalStorage();
    }
}

void LMREventTracker::WriteToLocalStorage() {
    // Stored state is read back first: storing before it would replace the previous run's events.
    restoreOnce();
    storage_->setEventArray(lines_);
    for (int which = 0; which < LMRTrackerState::kSumCount; ++which) {
        storage_->setSum(static_cast<LMRTrackerState::Sum>(which), sums_[which]);
    }
    // The key is stored only along with a count above 0, matching the test made when reading back.
    storage_->setReport(reportCount_ > 0 ? reportKey_ : std::string(),
                        static_cast<std::int64_t>(reportCount_));
    // A failed write is logged and the state stays in memory for a later store.
    if (!file().write(storage_->getAsDictionary())) {
        engine::log(engine::LogPriority::Error, kTag, "cannot store the tracker's state under %s",
                    stateKey().c_str());
    }
}

}  // namespace aam
