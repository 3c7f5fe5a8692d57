/*
 * Turns an event of nine texts into one JSON record and hands it to the inherited queue, from
 * which a repeating timer uploads through ProcessQueue. The static functions forward to the one
 * instance, so whichever runs first builds it. The app, user and platform texts are read when a
 * record is made but the URL only when a batch is sent, so an event tracked before Initialize
 * carries empty texts for those three.
 */
#include "LMREngine/Analytics/LMRInHouseAnalytics.h"

#include "LMREngine/Timers/LMRTimer.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"

namespace lumora {

LMRInHouseAnalytics* LMRInHouseAnalytics::GetInStance() {
    // Built once and never deleted, so the pointer given to the repeating timer stays valid.
    static LMRInHouseAnalytics* instance = new LMRInHouseAnalytics();
    return instance;
}

// The base constructor has restored the queue before the timer is set, so the first tick already
// finds an earlier run's records.
LMRInHouseAnalytics::LMRInHouseAnalytics()
    : LMRInHouseClient(kQueueFileName, kResponseNotification, "LMRInHouseAnalytics") {
    // The pool holds the repeating timer for the rest of the process.
    LMRTimer::setTimerWithDurationInMainThread(kUploadIntervalSeconds, this,
                                               &LMRInHouseAnalytics::ProcessQueue, true);
}

void LMRInHouseAnalytics::Initialize(const std::string& appId, const std::string& userId,
                                     const std::string& platform, const std::string& url) {
    engine::log(engine::LogPriority::Debug, "LMRInHouseAnalytics", "user id %s", userId.c_str());
    GetInStance()->initialize(appId, userId, platform, url);
}

void LMRInHouseAnalytics::SetServerUrl(const std::string& url) {
    GetInStance()->setURL(url);
}

void LMRInHouseAnalytics::TrackInhouseAnalytics(const std::string& category, const std::string& action,
                                                const std::string& label, const std::string& value1,
                                                const std::string& value2, const std::string& value3,
                                                const std::string& coins, const std::string& xp,
                                                const std::string& other) {
    GetInStance()->trackInhouseAnalytics(category, action, label, value1, value2, value3, coins, xp, other);
}

void LMRInHouseAnalytics::initialize(const std::string& appId, const std::string& userId,
                                     const std::string& platform, const std::string& url) {
    // Records already queued are finished text and keep the user they were made with.
    setAppID(appId);
    setUserID(userId);
    setPlatform(platform);
    setURL(url);
}

void LMRInHouseAnalytics::trackInhouseAnalytics(const std::string& category, const std::string& action,
                                                const std::string& label, const std::string& value1,
                                                const std::string& value2, const std::string& value3,
                                                const std::string& coins, const std::string& xp,
                                                const std::string& other) {
    engine::Dictionary record;
    record.reserve(12);
    // The order is the contract: category lands under the fourth key, after the client's own
    // three, and other under the twelfth. Two swapped names would still compile and store texts
    // under the wrong keys.
    addCommonMembers(record, {&category, &action, &label, &value1, &value2, &value3, &coins, &xp, &other});
    queueRecord(LMRJSONParser::GetJsonString(&record));
}

}  // namespace lumora
