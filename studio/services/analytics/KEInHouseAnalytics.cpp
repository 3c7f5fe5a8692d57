/*
 * Turns game events into JSON records and hands them to the inherited queue, which ProcessQueue
 * uploads. StartSession needs a user id, so Initialize or SetUserID must supply one first; it then
 * arms a timer whose RestartTimer callback arms the next timer and uploads again. Tracking itself
 * checks neither the user id nor the session.
 */
#include "studio/services/analytics/KEInHouseAnalytics.h"

#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Dictionary.h"

namespace kestrane {

KEInHouseAnalytics::KEInHouseAnalytics()
    : lumora::LMRInHouseClient(kQueueFileName, kResponseNotification, "KEInHouseAnalytics") {}

KEInHouseAnalytics::~KEInHouseAnalytics() {
    // The timer was given this object as its target, so it is invalidated first; dropping the
    // reference alone need not stop it.
    if (restartTimer_) {
        restartTimer_->invalidate();
    }
    setRestartTimer(nullptr);
}

void KEInHouseAnalytics::setRestartTimer(lumora::LMRTimer* timer) {
    engine::assignRetained(restartTimer_, timer);
}

void KEInHouseAnalytics::Initialize(const std::string& appId, const std::string& userId,
                                    const std::string& platform, const std::string& url,
                                    const std::string& version) {
    sessionStarted_ = false;
    setAppID(appId);
    setUserID(userId);
    setPlatform(platform);
    setURL(url);
    setVersion(version);
    eventCounter_ = 0;
}

void KEInHouseAnalytics::TrackInhouseAnalytics(const std::string& category, const std::string& action,
                                               const std::string& label, const std::string& value1,
                                               const std::string& value2, const std::string& value3,
                                               const std::string& coins, const std::string& xp,
                                               const std::string& other) {
    // Raised before the record is built, so the first event after Initialize carries 1.
    ++eventCounter_;
    engine::Dictionary record;
    record.reserve(14);
    addCommonMembers(record, {&category, &action, &label, &value1, &value2, &value3, &coins, &xp, &other});
    record.setObject(lumora::LMRString::createWithLongLong(eventCounter_), "opt_counter");
    record.setObject(lumora::LMRString::createWithRawString(getVersion()), "version");
    queueRecord(lumora::LMRJSONParser::GetJsonString(&record));
}

void KEInHouseAnalytics::armTimer() {
    // Invalidating the old timer keeps a single cycle. With starts at 0 s and, after a stop, at 20
    // s, the next timer is due at 50 s and the one for 30 s is gone.
    if (restartTimer_) {
        restartTimer_->invalidate();
    }
    setRestartTimer(lumora::LMRTimer::setTimerWithDurationInMainThread(
        kUploadIntervalSeconds, this, &KEInHouseAnalytics::RestartTimer, false));
}

void KEInHouseAnalytics::StartSession() {
    if (sessionStarted_ || getUserID().empty()) {
        return;
    }
    sessionStarted_ = true;
    armTimer();
    // Queued before ProcessQueue, so that the upload can already include it.
    TrackInhouseAnalytics("game_action", "session_start", "", "", "", "", "", "", "");
    ProcessQueue();
}

void KEInHouseAnalytics::StopSession() {
    if (!sessionStarted_ || getUserID().empty()) {
        return;
    }
    // The timer is left alone, so records still queued get further uploads.
    sessionStarted_ = false;
    TrackInhouseAnalytics("game_action", "session_stop", "", "", "", "", "", "", "");
    ProcessQueue();
}

void KEInHouseAnalytics::RestartTimer() {
    armTimer();
    ProcessQueue();
}

}  // namespace kestrane
