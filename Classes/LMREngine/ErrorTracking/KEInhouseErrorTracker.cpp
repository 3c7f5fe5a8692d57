/*
 * Takes error reports from filing to delivery by way of notification events. A filed report is
 * posted to AddToQueue, which appends it to the live queue and a copy to the stored one;
 * ProcessFirstQueuedObject sends the report at index 0, and TrackCompleted gets the reply and
 * either removes the report or sets a retry timer. Both queues hold the same reports in the same
 * order, so one index serves for both. While inFlight_ or retryTimer_ is set, no other send
 * starts. Reports can be filed and stored before Initialize, but none is sent until it has run.
 */
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"

#include <algorithm>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorQueueObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/LMRFormEncoding.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "KEInhouseErrorTracker";
constexpr const char* kReportIdKey = "report_id";

lumora::LMRNotificationCenter* center() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

}  // namespace

KEInhouseErrorTracker* KEInhouseErrorTracker::GetInstance() {
    static KEInhouseErrorTracker* tracker = new KEInhouseErrorTracker();
    return tracker;
}

const char* KEInhouseErrorTracker::errorOwnerId() {
    return GLH_ERROR_OWNER_ID;
}

KEInhouseErrorTracker::KEInhouseErrorTracker()
    : endpoint_(lumora::ServerAddresses::errorTrackerHost() + kEndpointPath),
      userAgent_(lumora::LMRFileSaverAdapter::GetUserAgent()),
      liveQueue_(new engine::Array()) {
    // Runs before the observers are added, so reports from the last run stand ahead of new ones.
    // It needs liveQueue_, which the initializer list has already made.
    restoreStoredQueue();
    center()->addObserver(this, &KEInhouseErrorTracker::AddToQueue, KEInhouseErrorEvents::AddToQueue());
    center()->addObserver(this, &KEInhouseErrorTracker::ProcessFirstQueuedObject,
                          KEInhouseErrorEvents::CallErrorTracking());
    center()->addObserver(this, &KEInhouseErrorTracker::TrackCompleted,
                          KEInhouseErrorEvents::ErrorTrackingCalled());
}

// The first failure waits the base time and each later one doubles it: 1 to 5 failures give 5, 10,
// 20, 40 and 80 s. At 7 the loop reaches 320 and the final min brings it to 300. Zero or less
// gives 5 s, as the loop doesn't run.
double KEInhouseErrorTracker::retryDelaySeconds(int failedSends) {
    double delay = kFirstRetrySeconds;
    for (int i = 1; i < failedSends && delay < kLongestRetrySeconds; ++i) {
        delay *= 2;
    }
    return std::min(delay, kLongestRetrySeconds);
}

// Filing.

void KEInhouseErrorTracker::TrackErrorMessage(const std::string& tag, const std::string& message,
                                              const std::string& owner) {
    engine::Dictionary* report = engine::Dictionary::create();
    report->setObject(lumora::LMRString::createWithRawString(message), "error_message");
    report->setObject(lumora::LMRString::createWithRawString(tag), "error_tag");
    report->setObject(lumora::LMRString::createWithRawString(owner), "owner_id");
    file(report);
}

void KEInhouseErrorTracker::TrackErrorMessage(const std::string& tag, const engine::Dictionary* message,
                                              const std::string& owner) {
    engine::Dictionary* report = engine::Dictionary::create();
    report->setObject(lumora::LMRString::createWithRawString(tag), "error_tag");
    report->setObject(lumora::LMRString::createWithRawString(owner), "owner_id");
    // The writer writes held texts as they stand, so the JSON text is the raw message.
    report->setObject(lumora::LMRString::createWithRawString(lumora::LMRJSONParser::GetJsonString(message)),
                      "error_message");
    file(report);
}

// Both overloads end here. The key is set before the queue object is made, so the live report and
// the copy AddToQueue stores carry the same one. The queues are left to the observer of the posted
// event.
void KEInhouseErrorTracker::file(engine::Dictionary* report) {
    report->setObject(lumora::LMRString::createWithRawString(lumora::LMRFormEncoding::NewUploadKey()),
                      kReportIdKey);
    auto* queued = new KEInhouseErrorQueueObject(report);
    center()->postNotification(KEInhouseErrorEvents::AddToQueue(), queued, false);
    queued->release();
}

// The queues.

engine::Array* KEInhouseErrorTracker::storedQueue() {
    auto* stored = dynamic_cast<engine::Array*>(settings()->getCCObject(kStoredQueueKey));
    // A missing value and one of another type both fail the cast, and either is replaced by an
    // empty array.
    if (!stored) {
        stored = engine::Array::create();
        settings()->setCCObject(stored, kStoredQueueKey);
    }
    return stored;
}

void KEInhouseErrorTracker::restoreStoredQueue() {
    engine::Array* stored = storedQueue();
    bool keyed = false;
    // The index moves on only past a kept entry, since a removal shifts the next one into its
    // place. With a non-report at index 1 of three, the live and the stored queue both end as two
    // reports, at 0 and 1.
    for (std::size_t i = 0; i < stored->count();) {
        auto* report = dynamic_cast<engine::Dictionary*>(stored->objectAt(i));
        if (!report) {
            stored->removeObjectAt(i);  // not a report: nothing to send
            continue;
        }
        // A report stored without a key gets one now, so its sends are told apart from others.
        if (!report->hasKey(kReportIdKey)) {
            report->setObject(lumora::LMRString::createWithRawString(lumora::LMRFormEncoding::NewUploadKey()),
                              kReportIdKey);
            keyed = true;
        }
        // The live report is a copy, so keys added for sending don't reach the stored one. The
        // reference that copy() returned is released once the queue object has the dictionary.
        auto* queued = new KEInhouseErrorQueueObject(static_cast<engine::Dictionary*>(report->copy()));
        queued->getParams()->release();
        liveQueue_->addObject(queued);
        queued->release();
        ++i;
    }
    const std::size_t before = liveQueue_->count();
    dropOldestBeyond(kMaxQueuedReports);
    if (keyed || before != liveQueue_->count()) {
        settings()->synchronize();
    }
    if (keyed) {
        // On disk before a send: a report sent again after a crash goes under the key it went with.
        lumora::LMRUserDefaults::FlushSaves();
    }
}

void KEInhouseErrorTracker::dropOldestBeyond(std::size_t limit) {
    std::size_t dropped = 0;
    // The report in flight stays: its answer removes it.
    const std::size_t first = inFlight_ ? 1 : 0;
    // The oldest report that is not being sent goes first: with one in flight, the 201st report
    // pushes out index 1, otherwise index 0. The second test ends the loop when only the one in
    // flight is left.
    while (liveQueue_->count() > limit && liveQueue_->count() > first) {
        removeReport(first);
        ++dropped;
    }
    if (dropped > 0) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "[KEInhouseErrorTracker] queue full: dropped %zu oldest report(s)", dropped);
    }
}

void KEInhouseErrorTracker::removeReport(std::size_t index) {
    liveQueue_->removeObjectAt(index);
    engine::Array* stored = storedQueue();
    // The stored array can be the shorter one, for instance when storedQueue() has just made an
    // empty one.
    if (index < stored->count()) {
        stored->removeObjectAt(index);
    }
}

void KEInhouseErrorTracker::AddToQueue(engine::Object* queueObject) {
    auto* queued = dynamic_cast<KEInhouseErrorQueueObject*>(queueObject);
    if (!queued || !queued->getParams()) {
        return;
    }
    // Only a report that finds the queue empty asks for sending; behind others it is reached when
    // TrackCompleted or retryDue moves on.
    if (liveQueue_->empty() && sendingEnabled_) {
        center()->postNotification(KEInhouseErrorEvents::CallErrorTracking());
    }
    liveQueue_->addObject(queued);
    // The stored copy keeps the filed keys only; the sending keys are added to the live report.
    auto* copy = static_cast<engine::Dictionary*>(queued->getParams()->copy());
    storedQueue()->addObject(copy);
    copy->release();
    dropOldestBeyond(kMaxQueuedReports);
    settings()->synchronize();
}

// Sending.

void KEInhouseErrorTracker::Initialize(const std::string& userId, const std::string& appId,
                                       const std::string& platform, const std::string& version) {
    userId_ = userId;
    appId_ = appId;
    platform_ = platform;
    version_ = version;
    endpoint_ = lumora::ServerAddresses::errorTrackerHost() + kEndpointPath;
    sendingEnabled_ = true;
    center()->postNotification(KEInhouseErrorEvents::CallErrorTracking());
}

void KEInhouseErrorTracker::ProcessFirstQueuedObject(engine::Object*) {
    // One report at a time: a report in flight or waiting for its retry goes on doing so.
    if (!sendingEnabled_ || inFlight_ || retryTimer_) {
        return;
    }
    if (liveQueue_->empty()) {
        engine::log(engine::LogPriority::Debug, kTag, "[KEInhouseErrorTracker] no more errors in queue");
        return;
    }
    // Not retained: the live queue's reference keeps the object, so it has to stay queued while
    // this pointer is set.
    inFlight_ = static_cast<KEInhouseErrorQueueObject*>(liveQueue_->objectAt(0));
    inFlight_->CallToServer(endpoint_, appId_, userId_, platform_, version_, userAgent_);
}

void KEInhouseErrorTracker::TrackCompleted(engine::Object* reply) {
    const auto* text = dynamic_cast<const engine::String*>(reply);
    // A reply that isn't a string counts as a failed send.
    const std::string answer = text ? text->text() : std::string("ERROR");
    engine::log(engine::LogPriority::Debug, kTag, "KEInhouseErrorTracker::TrackCompleted %s", answer.c_str());
    if (!inFlight_) {
        return;  // the answer of a send that a restart forgot
    }
    KEInhouseErrorQueueObject* sent = inFlight_;
    inFlight_ = nullptr;
    sent->setPostDataConnection(nullptr);
    const std::size_t index = liveQueue_->indexOf(sent);
    if (answer == "ERROR") {
        ++failedAttempts_;
        // A failed report keeps its place in both queues, and the timer holds up the ones behind
        // it. Failures 1 to 5 set a retry; the 6th falls through to the removal below, which a
        // delivered report takes too.
        if (failedAttempts_ <= kMaxRetries) {
            const double delay = retryDelaySeconds(failedAttempts_);
            retryTimer_ = lumora::LMRTimer::setTimerWithDurationInMainThread(
                delay, this, &KEInhouseErrorTracker::retryDue, false);
            retryTimer_->retain();
            return;
        }
        engine::log(engine::LogPriority::Error, kTag,
                    "[KEInhouseErrorTracker] dropping a report after %d failed sends", failedAttempts_);
    }
    failedAttempts_ = 0;
    if (index != engine::Array::npos) {
        removeReport(index);
        settings()->synchronize();
    }
    ProcessFirstQueuedObject(nullptr);
}

void KEInhouseErrorTracker::retryDue() {
    // The timer has to be cleared first: ProcessFirstQueuedObject returns at once while
    // retryTimer_ is set.
    cancelRetry();
    ProcessFirstQueuedObject(nullptr);
}

void KEInhouseErrorTracker::cancelRetry() {
    if (retryTimer_) {
        retryTimer_->invalidate();
        // Balances the retain() in TrackCompleted.
        retryTimer_->release();
        retryTimer_ = nullptr;
    }
}

// Tests.

void KEInhouseErrorTracker::ResetIdentities() {
    userId_.clear();
    appId_.clear();
    platform_.clear();
    version_.clear();
    sendingEnabled_ = false;
}

// The retry and the send are cleared before the queue is emptied, as inFlight_ points at an object
// the queue holds. It also has to be null for the restore, where a set pointer would make
// dropOldestBeyond spare index 0.
void KEInhouseErrorTracker::RestartForTesting() {
    ResetIdentities();
    cancelRetry();
    if (inFlight_) {
        inFlight_->setPostDataConnection(nullptr);
        inFlight_ = nullptr;
    }
    failedAttempts_ = 0;
    liveQueue_->removeAllObjects();
    endpoint_ = lumora::ServerAddresses::errorTrackerHost() + kEndpointPath;
    restoreStoredQueue();
}

}  // namespace kestrane
