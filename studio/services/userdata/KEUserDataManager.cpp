/*
 * Exchanges the player's state with the game server over JSON-RPC: game id, push key, record,
 * server clock, reward points and saves. Each request names a success and a failure method; a
 * reply without the data it must carry usually takes the failure path, and outcomes go to the
 * loading sequencer or the notification centre. Changed fields and balance offsets travel in
 * separate calls that wait for one another, with flags that remember what to repeat once a reply
 * is in. An offset delta gets its own key and is stored in the settings before it leaves, so it
 * outlives a restart, and a stored one is sent before the record is read.
 */
#include "studio/services/userdata/KEUserDataManager.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "LMREngine/Utils/RPC/SocialProof.h"
#include "engine/base/Array.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEDynamoDBParser.h"

#include <cstdio>
#include <cstdlib>

namespace kestrane {
namespace {

using lumora::JSONRPCClient;
using lumora::LMRString;

constexpr const char* kTag = "KEUserDataManager";
// Last argument of each server call here, after a number of parameters that differs from call to
// call: none for the server time, five for the game id.
constexpr const char* kEnd = JSONRPCClient::kEndOfParams;
// JSON-RPC's code for parameters the server refuses.
constexpr long long kInvalidParams = -32602;
// The server's code for a call on a record whose game id the caller's key does not prove.
constexpr long long kNotOwner = -32001;

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

// A text that must arrive as a JSON string, even when empty or made of digits.
std::string quoted(const std::string& text) {
    // The text is escaped before the quotes go around it, so a quote inside it cannot end the JSON
    // string early. An empty text becomes a pair of quotes, which still counts as one parameter.
    return "\"" + lumora::LMRJSONParser::EscapeString(text) + "\"";
}

std::string payloadText(const engine::Object* payload) {
    // A string payload goes into the report as it is; another object is written out as JSON, and
    // null gives an empty text.
    if (const auto* text = dynamic_cast<const engine::String*>(payload)) {
        return text->text();
    }
    return payload ? lumora::LMRJSONParser::GetJsonString(payload) : std::string();
}

// "data" of a success reply; null when the reply lacks it, which the callers treat as the call's
// failure.
engine::Dictionary* dataOf(engine::Object* result) {
    // A null result, a result of another type and a "data" that is not a dictionary all end as
    // null, because dynamic_cast passes null on.
    auto* reply = dynamic_cast<engine::Dictionary*>(result);
    return reply ? dynamic_cast<engine::Dictionary*>(reply->objectForKey("data")) : nullptr;
}

// Gives null for a null dictionary, for a missing key and for a value that is not a string.
// Callers can therefore write member(dataOf(result), "id") and check once at the end.
const engine::String* member(const engine::Dictionary* dictionary, const std::string& key) {
    return dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
}

void report(const std::string& tag, const std::string& message) {
    KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(tag, message, "");
}

long long longOf(const engine::Dictionary* dictionary, const char* key) {
    const engine::String* text = member(dictionary, key);
    // Numbers are held as text and read in base 10. A missing key or a text without a leading
    // number gives 0, "12abc" gives 12, and strtoll clamps a number that is too large to the
    // limits of long long.
    return text ? std::strtoll(text->text().c_str(), nullptr, 10) : 0;
}

// The server answered with a JSON-RPC error: it refuses the call, and sending it again changes
// nothing. Anything else (no network, a time-out, a broken reply) is worth another try.
bool refusedByServer(const engine::Object* payload) {
    const auto* text = dynamic_cast<const engine::String*>(payload);
    if (!text) {
        return false;
    }
    auto* reply = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text->text()));
    // The mere presence of "error" decides, whatever its code. A payload that is not text, or that
    // does not parse to a dictionary, gives false and so counts as worth another try.
    return reply && reply->objectForKey("error") != nullptr;
}

// The code of a JSON-RPC error reply; 0 for any other payload.
long long errorCode(const engine::Object* payload) {
    const auto* text = dynamic_cast<const engine::String*>(payload);
    auto* reply =
        text ? dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text->text())) : nullptr;
    auto* error = reply ? dynamic_cast<engine::Dictionary*>(reply->objectForKey("error")) : nullptr;
    // A step that fails on the way to the code ends in 0, which equals neither of the two codes
    // above, so callers compare the result without a further check.
    return error ? longOf(error, "code") : 0;
}

// The server refused the call's parameters: for a well-formed delta naming a player, a balance it
// would take past the bounds.
bool refusedForBounds(const engine::Object* payload) {
    return errorCode(payload) == kInvalidParams;
}

}  // namespace

KEUserDataManager* KEUserDataManager::GetInstance() {
    // Created on first use and never deleted, so the object that the server calls name as their
    // target outlives every reply. A new session starts through Reset, not through a new instance.
    static KEUserDataManager* instance = new KEUserDataManager();
    return instance;
}

// Restores what must outlive a restart: the game id, the reward points not yet acknowledged and
// the balance offsets not yet settled. The record itself comes later through setKEUserObject.
KEUserDataManager::KEUserDataManager() {
    gameId_ = settings()->getString(kGameIdKey);
    pendingRewardOffset_ = settings()->getDouble(kRewardOffsetKey);
    readStoredOffsets();
}

KEUserDataManager::~KEUserDataManager() {
    setKEUserObject(nullptr);
}

// Null lets the record go, as Reset does. Replies can arrive while no record is set, which is why
// the methods below check record_ before they use it.
void KEUserDataManager::setKEUserObject(KEUserData* record) {
    engine::assignRetained(record_, record);
}

void KEUserDataManager::SetFacebookID(const std::string& socialId) {
    socialId_ = socialId;
    // The proof follows the id: a social id goes with the access token of this moment, and an
    // empty id clears the proof.
    lumora::SocialProof::set(socialId.empty() ? std::string()
                                              : KEFacebookAdapter::GetInstance()->GetAccessToken());
}

std::string KEUserDataManager::GetUserId() const {
    return socialId_.empty() ? gameId_ : socialId_;
}

// The name under which the server calls and the stored offsets know the player. The prefix belongs
// to the social id alone: prefix "p_" and social id "42" give "p_42", while a player without a
// social id is the plain game id. Setting a social id therefore changes the player the next call
// is about.
std::string KEUserDataManager::GetUserIdWithPrefix() const {
    return socialId_.empty() ? gameId_ : prefix_ + socialId_;
}

double KEUserDataManager::GetCurrentServerTime() const {
    const long long now = engine::Clock::nowSeconds();
    if (!serverTimeKnown_) {
        return static_cast<double>(now);
    }
    // The server's time plus the seconds since it arrived. If the server said 1000 when the device
    // clock stood at 400, then at 430 this gives 1030. Until a server time is known, the device
    // clock stands in.
    return serverTime_ + static_cast<double>(now - arrivalSeconds_);
}

void KEUserDataManager::SetServerTime(double serverSeconds) {
    // The two times only mean something as a pair, so they are set together; GetCurrentServerTime
    // adds the time elapsed since the second one to the first.
    serverTime_ = serverSeconds;
    arrivalSeconds_ = engine::Clock::nowSeconds();
    serverTimeKnown_ = true;
}

// Reports the step under the basic loading key and under its own parallel key, since a request
// does not note which of the two sequences started it.
void KEUserDataManager::reportDone(const std::string& parallelKey) {
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessCompleted(parallelKey);
}

void KEUserDataManager::reportFailed(const std::string& parallelKey) {
    lumora::KESequenceController::GetInstance()->ProcessFailed(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessFailed(parallelKey);
}

// Game id.

void KEUserDataManager::GetGameIDFromServer() {
    // The stored id is used again only while the vendor id, the advertising id and the social id
    // are those it was stored with. A difference in one of them, such as another social account,
    // sends the request to the server.
    const std::string storedGameId = settings()->getString(kGameIdKey);
    const std::string storedSocialId = settings()->getString(kSocialIdKey);
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    const std::string vendorId = device->GetIdentifierForVendor();
    const std::string advertisingId = device->GetAdvertisingIdentifier();
    // A game id kept without the key that proves it (kept before the server gave keys) is asked for
    // again: the server gives an id made before keys its key once, to the device it was made for.
    if (!storedGameId.empty() && settings()->getString(kVendorIdKey) == vendorId &&
        settings()->getString(kAdvertiserIdKey) == advertisingId && storedSocialId == socialId_ &&
        lumora::CallerCookie::has()) {
        gameId_ = storedGameId;
        KEIDFetchCompleted();
        return;
    }
    requestGameId();
}

// Serves both the loading step and askGameIdAgain. What happens after the reply depends on
// afterGameId_, which must be set before this call when the reply is meant for something other
// than loading.
void KEUserDataManager::requestGameId() {
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    const std::string vendorId = device->GetIdentifierForVendor();
    const std::string advertisingId = device->GetAdvertisingIdentifier();
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::GetGameIDFromServerSuccess, this,
                                              &KEUserDataManager::GetGameIDFromServerFailed, "User.getGameId",
                                              quoted(settings()->getString(kDeviceIdKey)).c_str(),
                                              quoted(socialId_).c_str(), quoted(vendorId).c_str(),
                                              quoted(advertisingId).c_str(), "", kEnd);
}

void KEUserDataManager::GetGameIDFromServerSuccess(engine::Object* result) {
    const engine::String* id = member(dataOf(result), "id");
    // Checked before anything is stored, so a broken reply leaves the old id in place, and
    // afterGameId_ still tells the failure method which way to go.
    if (!id || id->text().empty()) {
        GetGameIDFromServerFailed(result);
        return;
    }
    gameId_ = id->text();
    settings()->setString(gameId_, kGameIdKey);
    if (!socialId_.empty()) {
        settings()->setString(socialId_, kSocialIdKey);
    }
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    settings()->setString(device->GetIdentifierForVendor(), kVendorIdKey);
    settings()->setString(device->GetAdvertisingIdentifier(), kAdvertiserIdKey);
    // Taken out and set back before the follow-up starts, so that the next game id request is
    // treated as a loading step unless it says otherwise.
    const AfterGameId then = afterGameId_;
    afterGameId_ = AfterGameId::Loading;
    if (then != AfterGameId::Loading) {
        KestraneAnalyticsManager* analytics = KestraneAnalyticsManager::GetInstance();
        analytics->ReinitializeInHouseAnalyticsWithUser(GetUserIdWithPrefix());
        analytics->ReinitializeAAMWithUser(GetUserIdWithPrefix());
        // The interrupted call is made again under the new id. No loading step for the game id is
        // reported on this path; the repeated read or sync reports its own outcome.
        if (then == AfterGameId::ReadRecord) {
            loadRecord();
        } else {
            SyncWithFb();
        }
        return;
    }
    KEIDFetchCompleted();
}

void KEUserDataManager::GetGameIDFromServerFailed(engine::Object* payload) {
    // A request made on behalf of a record read or a sync fails as that call. askedGameIdAgain_ is
    // already set by then, so the failure method called here reports the failure instead of asking
    // a second time.
    const AfterGameId then = afterGameId_;
    afterGameId_ = AfterGameId::Loading;
    if (then == AfterGameId::ReadRecord) {
        GetUserDataFromServerFailed(payload);
        return;
    }
    if (then == AfterGameId::Sync) {
        SyncWithFbFailed(payload);
        return;
    }
    report("KEID Creation Failed", payloadText(payload));
    lumora::KESequenceController::GetInstance()->ProcessFailed(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessFailed(KELoadingEvents::ParallelLoading());
}

// Returns true when it has taken over the failure; the caller must then return without reporting,
// because the repeated call will report. Only a refused key leads here, and askedGameIdAgain_
// stays set until Reset, so a server that goes on refusing causes one extra request and no loop.
bool KEUserDataManager::askGameIdAgain(const engine::Object* payload, AfterGameId then) {
    if (errorCode(payload) != kNotOwner || askedGameIdAgain_) {
        return false;
    }
    askedGameIdAgain_ = true;
    afterGameId_ = then;
    requestGameId();
    return true;
}

// Analytics and the error tracker get the id before the notification and the two completed steps
// let others go on, so what those set off is already recorded under the right player.
void KEUserDataManager::KEIDFetchCompleted() {
    KestraneAnalyticsManager* analytics = KestraneAnalyticsManager::GetInstance();
    analytics->ReinitializeInHouseAnalyticsWithUser(GetUserIdWithPrefix());
    analytics->ReinitializeAAMWithUser(GetUserIdWithPrefix());
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    KEInhouseErrorTracker::GetInstance()->Initialize(GetUserId(), device->getFacebookAppID(),
                                                     device->GetPlatform(), device->GetVersionName());
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        KELoadingEvents::UserIDFetchCompleted());
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::ParallelLoading());
    analytics->SetUserIDToFlurry(GetUserId());
}

// Push key.

void KEUserDataManager::SetAPNSKeyToServer() {
    const std::string key = KEGenericUtils::GetInstance()->GetPushNotificationRegistrationID();
    // Without a key there is nothing to send and the step is done at once. If a call is already
    // out, the step waits for its reply even when the key is empty.
    if (key.empty() && !pushKeyInFlight_) {
        reportDone(KEParallelLoadingEvents::SetAPNSKey());
        return;
    }
    // Counted, because several steps may wait for the same call and finishPushKey must report each
    // of them.
    ++pushKeyStepsWaiting_;
    sendPushKey(key);
}

// For a key that arrives outside the loading sequence. No step is counted, so unless a loading
// step is waiting too, the reply reports nothing to the sequencer.
void KEUserDataManager::SendPushKey(const std::string& key) {
    if (!key.empty()) {
        sendPushKey(key);
    }
}

void KEUserDataManager::sendPushKey(const std::string& key) {
    if (pushKeyInFlight_) {
        // One call is out at a time and only the newest different key is kept: if B and then C
        // arrive while A is under way, C is sent after A's reply. The key already under way is not
        // queued again.
        if (!key.empty() && key != pushKeyInFlightText_) {
            pushKeyToSendNext_ = key;
        }
        return;
    }
    pushKeyInFlight_ = true;
    pushKeyInFlightText_ = key;
    JSONRPCClient::CallServerMethodWithParams(
        this, &KEUserDataManager::SetAPNSKeyToServerSuccess, this,
        &KEUserDataManager::SetAPNSKeyToServerFailed, "User.setApnsKey", GetUserIdWithPrefix().c_str(),
        quoted(KEGenericUtils::GetInstance()->GetPlatform()).c_str(), quoted(key).c_str(), kEnd);
}

void KEUserDataManager::SetAPNSKeyToServerSuccess(engine::Object*) {
    finishPushKey(true);
}

void KEUserDataManager::SetAPNSKeyToServerFailed(engine::Object* payload) {
    // A failure goes to the error tracker only when a loading step was waiting for the call.
    if (pushKeyStepsWaiting_ > 0) {
        report("APNS Key Saving Failed", payloadText(payload));
    }
    finishPushKey(false);
}

void KEUserDataManager::finishPushKey(bool succeeded) {
    // Cleared before the queued key is sent below, since sendPushKey would otherwise only queue it
    // again. Two waiting steps get two reports from this one reply.
    pushKeyInFlight_ = false;
    for (int waiting = pushKeyStepsWaiting_; waiting > 0; --waiting) {
        succeeded ? reportDone(KEParallelLoadingEvents::SetAPNSKey())
                  : reportFailed(KEParallelLoadingEvents::SetAPNSKey());
    }
    pushKeyStepsWaiting_ = 0;
    // The queue is emptied before the new call, so a key that arrives while that call is out can
    // take the free place.
    const std::string next = pushKeyToSendNext_;
    pushKeyToSendNext_.clear();
    if (!next.empty()) {
        sendPushKey(next);
    }
}

// Record load.

void KEUserDataManager::GetUserDataFromServer() {
    // The flush's reply methods decide how the load goes on, so a second request made meanwhile
    // adds nothing.
    if (flushing_) {
        return;
    }
    // The offsets' reply moves the server-known values the record is about to get anew.
    if (offsetSaveInFlight_) {
        loadWaiting_ = true;
        return;
    }
    KeepPendingOffsets();
    // When a delta was sent, the read is left to the flush's reply methods; the record is read at
    // once only when nothing stored is waiting.
    if (!flushStoredOffsets()) {
        loadRecord();
    }
}

// Reads the record without looking at pending offsets, so it is for callers that have dealt with
// them or do not need to. The ordinary entry is GetUserDataFromServer.
void KEUserDataManager::loadRecord() {
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::GetUserDataFromServerSuccess, this,
                                              &KEUserDataManager::GetUserDataFromServerFailed, "User.getData",
                                              GetUserIdWithPrefix().c_str(), kEnd);
}

void KEUserDataManager::GetUserDataFromServerSuccess(engine::Object* result) {
    engine::Dictionary* item = dataOf(result);
    if (!item) {
        GetUserDataFromServerFailed(result);
        return;
    }
    KestraneAnalyticsManager::GetInstance()->TrackUserDataLoading();
    // With no record set the reply is dropped, yet the loading step still completes, so the
    // sequence does not hang.
    if (record_) {
        record_->InitWithDictionary(KEDynamoDBParser::decode(item));
    }
    reportDone(KEParallelLoadingEvents::LoadUserData());
}

void KEUserDataManager::GetUserDataFromServerFailed(engine::Object* payload) {
    // The server does not take this device's key for the game id (its state began anew while the
    // documents stayed, say): the game asks for a game id again, as at a first start, once, and
    // reads that id's record.
    if (askGameIdAgain(payload, AfterGameId::ReadRecord)) {
        return;
    }
    report("User Data Read Failed", payloadText(payload));
    reportFailed(KEParallelLoadingEvents::LoadUserData());
}

// Server clock.

void KEUserDataManager::GetServerTime() {
    // Steps that ask while a call is out share its reply: three requests in a row make one server
    // call and three reports.
    ++serverTimeStepsWaiting_;
    if (serverTimeInFlight_) {
        return;
    }
    serverTimeInFlight_ = true;
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::GetServerTimeSucess, this,
                                              &KEUserDataManager::GetServerTimeFail, "User.getServerTime",
                                              kEnd);
}

void KEUserDataManager::GetServerTimeSucess(engine::Object* result) {
    const engine::String* time = member(dataOf(result), "time");
    // A missing or empty time counts as a failure and leaves the last known server time untouched.
    if (!time || time->text().empty()) {
        GetServerTimeFail(result);
        return;
    }
    engine::log(engine::LogPriority::Debug, kTag, "data: %s", payloadText(result).c_str());
    SetServerTime(time->doubleValue());
    finishServerTime(true);
}

void KEUserDataManager::GetServerTimeFail(engine::Object*) {
    finishServerTime(false);
}

void KEUserDataManager::finishServerTime(bool succeeded) {
    serverTimeInFlight_ = false;
    for (int waiting = serverTimeStepsWaiting_; waiting > 0; --waiting) {
        succeeded ? reportDone(KEParallelLoadingEvents::LoadServerTime())
                  : reportFailed(KEParallelLoadingEvents::LoadServerTime());
    }
    serverTimeStepsWaiting_ = 0;
}

// Reward points.

void KEUserDataManager::AddKestraneRewardPoints(double points) {
    KestraneRewardsClubManager* club = KestraneRewardsClubManager::GetInstance();
    // Once the club is initialised it takes the points itself, and neither the stored offset nor
    // the server call below is used.
    if (club->IsKRCInitialized()) {
        club->AddPoints(points);
        rewardTotal_ = 0.0;
        return;
    }
    // Stored before the call leaves, so a crash on the way does not lose the points. Adding 50 to
    // an offset of 0 stores 50; a reply that took 50 brings it back to 0.
    pendingRewardOffset_ += points;
    settings()->setDouble(pendingRewardOffset_, kRewardOffsetKey);
    settings()->synchronize();
    if (rewardInFlight_) {
        // Points earned while a call is out are added up and go as one call: 10 and then 5 are
        // sent as 15. The flag is kept apart from the sum, because a sum of 0 does not show
        // whether something was queued.
        rewardPointsQueued_ += points;
        rewardQueued_ = true;
        return;
    }
    sendRewardPoints(points);
}

void KEUserDataManager::sendRewardPoints(double points) {
    rewardInFlight_ = true;
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::AddKestraneRewardPointsSuccess, this,
                                              &KEUserDataManager::AddKestraneRewardPointsFailed,
                                              "User.setRewardPoints", GetUserIdWithPrefix().c_str(),
                                              lumora::NumberToString(points).c_str(), kEnd);
}

// Used for the replies to both adding and resetting points. Both numbers must be there before
// anything changes, so an incomplete reply leaves the stored offset as it was.
bool KEUserDataManager::applyRewardAnswer(engine::Object* result) {
    const engine::Dictionary* data = dataOf(result);
    const engine::String* taken = member(data, "rewardPoint");
    const engine::String* total = member(data, "totalPoints");
    if (!taken || !total) {
        return false;
    }
    // Subtracts what the server took instead of clearing the offset, because points queued during
    // the call are in it too: with 15 more queued on top of 50 sent, a reply of 50 leaves 15.
    pendingRewardOffset_ -= taken->doubleValue();
    rewardTotal_ = total->doubleValue();
    settings()->setDouble(pendingRewardOffset_, kRewardOffsetKey);
    settings()->synchronize();
    return true;
}

void KEUserDataManager::AddKestraneRewardPointsSuccess(engine::Object* result) {
    if (!applyRewardAnswer(result)) {
        AddKestraneRewardPointsFailed(result);
        return;
    }
    rewardInFlight_ = false;
    reportDone(KEParallelLoadingEvents::LoadUserKRC());
    // The sum is emptied before it is sent, so points that arrive during the new call start a new
    // sum and are not counted twice.
    if (rewardQueued_) {
        rewardQueued_ = false;
        const double queued = rewardPointsQueued_;
        rewardPointsQueued_ = 0.0;
        sendRewardPoints(queued);
    }
}

void KEUserDataManager::AddKestraneRewardPointsFailed(engine::Object*) {
    // Points of a failed call are not sent again: the call carries no key that would let the
    // server tell a repeat from new points.
    rewardInFlight_ = false;
    reportFailed(KEParallelLoadingEvents::LoadUserKRC());
    // The queued points have not been in any call yet, so sending them now cannot count them
    // twice. Those of the failed call stay in pendingRewardOffset_.
    if (rewardQueued_) {
        rewardQueued_ = false;
        const double queued = rewardPointsQueued_;
        rewardPointsQueued_ = 0.0;
        sendRewardPoints(queued);
    }
}

void KEUserDataManager::ResetKestraneRewardPoints() {
    // Set to 0 at once, without waiting; a good reply then replaces it with the server's total.
    rewardTotal_ = 0.0;
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::ResetKestraneRewardPointsSuccess,
                                              this, &KEUserDataManager::ResetKestraneRewardPointsFailed,
                                              "User.unsetRewardPoints", kEnd);
}

void KEUserDataManager::ResetKestraneRewardPointsSuccess(engine::Object* result) {
    if (!applyRewardAnswer(result)) {
        ResetKestraneRewardPointsFailed(result);
        return;
    }
    reportDone(KEParallelLoadingEvents::InitializeKRC());
}

void KEUserDataManager::ResetKestraneRewardPointsFailed(engine::Object*) {
    reportFailed(KEParallelLoadingEvents::InitializeKRC());
}

// Social profile.

void KEUserDataManager::SyncWithFb() {
    const KEFacebookAdapter* social = KEFacebookAdapter::GetInstance();
    engine::Dictionary* profile = engine::Dictionary::create();
    profile->setObject(LMRString::createWithRawString(social->GetUserID()), "fbId");
    profile->setObject(LMRString::createWithRawString(social->GetFirstName()), "firstName");
    profile->setObject(LMRString::createWithRawString(social->GetLastName()), "lastName");
    profile->setObject(LMRString::createWithRawString(social->GetUserName()), "userName");
    profile->setObject(LMRString::createWithRawString(social->GetGender()), "gender");
    profile->setObject(LMRString::createWithRawString(social->GetEmail()), "email");
    // Both ids go along: the game id, and the id the player goes by, which is the prefixed social
    // id once one is set.
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::SyncWithFbSuccess, this,
                                              &KEUserDataManager::SyncWithFbFailed, "Device.syncToFacebook",
                                              gameId_.c_str(), GetUserIdWithPrefix().c_str(),
                                              lumora::LMRJSONParser::GetJsonString(profile).c_str(), kEnd);
}

void KEUserDataManager::SyncWithFbSuccess(engine::Object*) {
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::FBDataLoading());
}

void KEUserDataManager::SyncWithFbFailed(engine::Object* payload) {
    // A returning player syncs before the game id is asked for: a key the server does not take
    // (its state began anew) is replaced as at a record read, and the sync made again.
    if (askGameIdAgain(payload, AfterGameId::Sync)) {
        return;
    }
    lumora::KESequenceController::GetInstance()->ProcessFailed(KELoadingEvents::FBDataLoading());
    report("SyncWithFB Fail", GetUserIdWithPrefix());
}

// Saves.

void KEUserDataManager::addPlatformAndVersion(engine::Dictionary* record) {
    // The current platform and version are written each time; the platform list and the version
    // table only when this device changes them. With "ios" known and a device reporting "android",
    // the save carries both names.
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    LMRString* platform = LMRString::createWithRawString(device->GetPlatform());
    LMRString* version = LMRString::createWithRawString(device->GetVersionName());
    const engine::Dictionary* known = record_ ? record_->getParameters() : nullptr;

    // Copies: the server-known values change only by the acknowledged reply, so a failed first
    // save finds them unchanged and sends the additions again.
    record->setObject(platform, "currentPlatform");
    const auto* knownPlatforms =
        known ? dynamic_cast<const engine::Array*>(known->objectForKey("applicationPlatforms")) : nullptr;
    bool listed = false;
    if (knownPlatforms) {
        for (const engine::Object* name : *knownPlatforms) {
            const auto* text = dynamic_cast<const engine::String*>(name);
            listed = listed || (text && text->text() == platform->text());
        }
    }
    if (!listed) {
        auto* platforms =
            knownPlatforms ? static_cast<engine::Array*>(knownPlatforms->copy()) : new engine::Array();
        platforms->addObject(platform);
        record->setObject(platforms, "applicationPlatforms");
        // The record now holds its own reference, so the one from copy() or new is given up here.
        platforms->release();
    }

    record->setObject(version, "currentVersion");
    const auto* knownVersions =
        known ? dynamic_cast<const engine::Dictionary*>(known->objectForKey("platformVersions")) : nullptr;
    const engine::String* current = member(knownVersions, platform->text());
    // A missing entry counts as a change, like a different version. If the table says 1.2 for this
    // platform and the game is 1.3, the copy gets 1.3 and keeps the entries of the other
    // platforms.
    if (!current || current->text() != version->text()) {
        auto* versions = knownVersions ? static_cast<engine::Dictionary*>(knownVersions->copy())
                                       : new engine::Dictionary();
        versions->setObject(version, platform->text());
        record->setObject(versions, "platformVersions");
        versions->release();
    }
}

void KEUserDataManager::SaveUserDataToServer(engine::Dictionary* record) {
    if (!record) {
        return;
    }
    // One save is out at a time. The dictionary of the later request is not kept; the flag makes
    // afterSave measure the changes anew, so the newest values are sent.
    if (saveInFlight_) {
        saveAgain_ = true;
        return;
    }
    // The server sets the balances a changed-fields save carries and adds the offsets to them, so
    // the two never travel together: a changed-fields save waits for the offsets' reply and is then
    // measured from what it acknowledged (a balance sent both ways was counted twice).
    if (offsetSaveInFlight_ && record_ && record == record_->getModifiedDict()) {
        saveAgain_ = true;
        return;
    }
    // Repeated until a save has succeeded in this session. The additions go straight into the
    // caller's dictionary.
    if (!firstSaveDone_) {
        addPlatformAndVersion(record);
    }
    saveInFlight_ = true;
    // Counts saves of both kinds. ReadServerBalancesSuccess compares the number to notice a save
    // sent after its request.
    ++savesSent_;
    const std::string form = lumora::LMRJSONParser::GetJsonString(KEDynamoDBParser::encode(record));
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::SaveUserDataToServerSuccess, this,
                                              &KEUserDataManager::SaveUserDataToServerFailed, "User.setData",
                                              GetUserIdWithPrefix().c_str(), form.c_str(), kEnd);
}

void KEUserDataManager::SaveUserDataToServerSuccess(engine::Object* result) {
    const engine::Dictionary* data = dataOf(result);
    if (!data) {
        SaveUserDataToServerFailed(result);
        return;
    }
    firstSaveDone_ = true;
    // What the server acknowledged becomes the known value, so it no longer counts as changed. If
    // a field went from 4 to 5 and then to 6 while the save was out, the known value becomes 5 and
    // the 6 still differs, to go with the next save.
    if (record_) {
        record_->UpdateParameterDict(KEDynamoDBParser::decodeWithValue(data));
    }
    postSaveResult(KELoadingEvents::SaveModifiedDataCallCompleted(), true);
    afterSave();
}

void KEUserDataManager::SaveUserDataToServerFailed(engine::Object*) {
    report("Save User Data Failed", "Save User Data Failed for userID : " + GetUserIdWithPrefix());
    postSaveResult(KELoadingEvents::SaveModifiedDataCallCompleted(), false);
    afterSave();
}

void KEUserDataManager::afterSave() {
    saveInFlight_ = false;
    const bool again = saveAgain_ && record_;
    saveAgain_ = false;
    if (again) {
        sendDeferredSave();
    }
    // The deferred field save goes first. If it was really sent, saveInFlight_ is set again and
    // the offsets keep waiting, with their flag, for its reply.
    if (offsetSaveAgain_ && !saveInFlight_ && record_) {
        offsetSaveAgain_ = false;
        SaveOffsetUserDataToServer(record_->GetOffsetUserDataDictionary());
    }
}

void KEUserDataManager::sendDeferredSave() {
    // Measured from what the server has acknowledged by now.
    engine::Dictionary* changes = record_->GetModifiedUserDataDictionary();
    // With nothing changed no call is made and saveInFlight_ stays false, which lets afterSave go
    // on to the waiting offsets.
    if (changes && changes->count() > 0) {
        SaveUserDataToServer(changes);
    }
}

void KEUserDataManager::SaveOffsetUserDataToServer(engine::Dictionary* offsets) {
    // During a flush sent_ belongs to the flush, and sending from here would put the same delta on
    // the way twice.
    if (!offsets || flushing_) {
        return;
    }
    // Offsets measured while a changed-fields save is out would count its balances again.
    if (offsetSaveInFlight_ || saveInFlight_) {
        offsetSaveAgain_ = true;
        return;
    }
    const Amounts amounts = amountsOf(offsets);
    // An empty key means that no delta is unsettled, so the present difference becomes a new one.
    if (sent_.key.empty()) {
        freeze(GetUserIdWithPrefix(), amounts);
    } else if (!(amounts == sent_.amounts)) {
        // A delta whose answer was lost goes first, as it was; the rest is measured after it.
        offsetSaveAgain_ = true;
    }
    offsetSaveInFlight_ = true;
    sendSentDelta(false);
}

// Saving and flushing send the same form and differ only in the reply methods. The player comes
// from sent_, not from the present id, since the delta belongs to the record it was measured on
// even if the player has changed since.
void KEUserDataManager::sendSentDelta(bool flushing) {
    ++savesSent_;
    engine::Dictionary* delta = engine::Dictionary::create();
    delta->setObject(LMRString::createWithLongLong(sent_.amounts.coins), "coins");
    delta->setObject(LMRString::createWithLongLong(sent_.amounts.tokens), "tokens");
    delta->setObject(LMRString::createWithLongLong(sent_.amounts.xp), "xp");
    delta->setObject(LMRString::createWithString(sent_.key), "offsetId");
    const std::string form = lumora::LMRJSONParser::GetJsonString(KEDynamoDBParser::encode(delta));
    if (flushing) {
        JSONRPCClient::CallServerMethodWithParams(
            this, &KEUserDataManager::FlushOffsetsSuccess, this, &KEUserDataManager::FlushOffsetsFailed,
            "User.setOffsetData", sent_.player.c_str(), form.c_str(), kEnd);
        return;
    }
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::SaveOffsetUserDataToServerSuccess,
                                              this, &KEUserDataManager::SaveOffsetUserDataToServerFailed,
                                              "User.setOffsetData", sent_.player.c_str(), form.c_str(), kEnd);
}

void KEUserDataManager::SaveOffsetUserDataToServerSuccess(engine::Object* result) {
    // This reply carries the offsets as the whole result, without "data".
    auto* reply = dynamic_cast<engine::Dictionary*>(result);
    if (!reply) {
        SaveOffsetUserDataToServerFailed(result);
        return;
    }
    // If the player changed while the call was out, the present record is not the one the delta
    // was for, and its known balances stay as they are.
    if (record_ && sent_.player == GetUserIdWithPrefix()) {
        record_->UpdateOffsetUserDataDictionary(KEDynamoDBParser::decodeWithValue(reply));
    }
    // Cleared only after the known balances have moved, because storeSentDelta measures the
    // pending amounts again. Of 25 pending coins with 10 acknowledged, 15 are stored; in the other
    // order 25 would be.
    sent_ = SentDelta();
    storeSentDelta();
    postSaveResult(KELoadingEvents::SaveOffsetDataCallCompleted(), true);
    afterOffsetSave();
}

void KEUserDataManager::SaveOffsetUserDataToServerFailed(engine::Object* payload) {
    report("Save Offset Data Failed", "Save Offset Data Failed for userID : " + GetUserIdWithPrefix());
    bool rebase = false;
    // Only a refusal settles the delta. After a time-out the server may have applied it already,
    // so sent_ keeps its amounts and its key for the next save.
    if (refusedByServer(payload)) {
        // A balance past the server's bounds means the server's balances are not the ones this
        // record knows (another device played the record, say). Pending, the delta would be refused
        // at every save: it is taken back, and the balances are read from the server.
        if (refusedForBounds(payload) && record_ && !sent_.player.empty() &&
            sent_.player == GetUserIdWithPrefix()) {
            engine::Dictionary* withdrawn = engine::Dictionary::create();
            withdrawn->setObject(LMRString::createWithLongLong(sent_.amounts.coins), "coins");
            withdrawn->setObject(LMRString::createWithLongLong(sent_.amounts.tokens), "tokens");
            withdrawn->setObject(LMRString::createWithLongLong(sent_.amounts.xp), "xp");
            // If 30 coins were refused and the balance is 130, it goes back to 100. The null
            // record means that the server's own balances are not known yet; readServerBalances
            // asks for them below.
            record_->RebaseBalances(withdrawn, nullptr);
            rebase = true;
        }
        // Kept, it would stop every later delta; the difference stays pending and is measured again.
        sent_ = SentDelta();
        storeSentDelta();
    }
    if (rebase) {
        // The local copy may still contain the withdrawn amounts, so it is written again without
        // waiting for the server's balances.
        SaveUserDataToLocal();
    }
    // The kept delta goes at the next save, not at once: against a server that is down an
    // immediate resend would fail again every round trip, each failure with its report.
    offsetSaveAgain_ = false;
    postSaveResult(KELoadingEvents::SaveOffsetDataCallCompleted(), false);
    afterOffsetSave();
    // Asked last, because afterOffsetSave may send a waiting save, and that save must be in the
    // count that readServerBalances notes.
    if (rebase) {
        readServerBalances();
    }
}

void KEUserDataManager::readServerBalances() {
    // The save count and the player are noted at the request, so the reply can tell whether what
    // it brings still fits the present state.
    balancesAskedAt_ = savesSent_;
    balancesPlayer_ = GetUserIdWithPrefix();
    JSONRPCClient::CallServerMethodWithParams(this, &KEUserDataManager::ReadServerBalancesSuccess, this,
                                              &KEUserDataManager::ReadServerBalancesFailed, "User.getData",
                                              balancesPlayer_.c_str(), kEnd);
}

void KEUserDataManager::ReadServerBalancesSuccess(engine::Object* result) {
    engine::Dictionary* item = dataOf(result);
    // A save sent since may or may not be in what was read: the balances stay as they are, and a
    // later refusal reads them again.
    if (!item || !record_ || balancesPlayer_ != GetUserIdWithPrefix() || isSaving() ||
        savesSent_ != balancesAskedAt_) {
        return;
    }
    // Null for the withdrawn amounts, since they were taken out when the refusal came; passing
    // them again would take them twice.
    record_->RebaseBalances(nullptr, KEDynamoDBParser::decode(item));
    SaveUserDataToLocal();
}

void KEUserDataManager::ReadServerBalancesFailed(engine::Object*) {
    // The withdrawn delta is out already; the balances are read again at the next refusal or load.
}

void KEUserDataManager::afterOffsetSave() {
    offsetSaveInFlight_ = false;
    // A waiting record read takes the place of the repeated offset save, whose flag is dropped
    // here.
    if (loadWaiting_) {
        loadWaiting_ = false;
        offsetSaveAgain_ = false;
        GetUserDataFromServer();
        return;
    }
    const bool again = offsetSaveAgain_ && record_;
    offsetSaveAgain_ = false;
    if (again) {
        SaveOffsetUserDataToServer(record_->GetOffsetUserDataDictionary());
    }
    // The offsets had their turn first. If they went out again, the changed fields wait for that
    // reply too, so the two kinds of save stay apart.
    if (saveAgain_ && !offsetSaveInFlight_ && !saveInFlight_ && record_) {
        saveAgain_ = false;
        sendDeferredSave();
    }
}

// A balance missing from the dictionary counts as 0, and so does every balance of a null
// dictionary.
KEUserDataManager::Amounts KEUserDataManager::amountsOf(const engine::Dictionary* offsets) {
    Amounts amounts;
    amounts.coins = longOf(offsets, "coins");
    amounts.tokens = longOf(offsets, "tokens");
    amounts.xp = longOf(offsets, "xp");
    return amounts;
}

void KEUserDataManager::readStoredOffsets() {
    sent_ = SentDelta();
    storedPlayer_ = settings()->getString(kPendingOffsetsPlayerKey);
    storedPending_ = Amounts();
    // sscanf leaves alone what it cannot read, so an empty setting keeps the three zeros and "7"
    // alone gives 7, 0 and 0.
    std::sscanf(settings()->getString(kPendingOffsetsKey).c_str(), "%lld %lld %lld", &storedPending_.coins,
                &storedPending_.tokens, &storedPending_.xp);
    const std::string sent = settings()->getString(kSentOffsetsKey);
    char key[129] = {};
    Amounts amounts;
    // The width 128 leaves room for the closing zero in the 129 characters. All four parts and a
    // player are needed: "abc-3 10 0 5" gives the key abc-3 with 10 coins, 0 tokens and 5 xp,
    // while a shorter text leaves sent_ empty.
    if (std::sscanf(sent.c_str(), "%128s %lld %lld %lld", key, &amounts.coins, &amounts.tokens,
                    &amounts.xp) == 4 &&
        !storedPlayer_.empty()) {
        sent_.key = key;
        sent_.player = storedPlayer_;
        sent_.amounts = amounts;
    }
}

void KEUserDataManager::KeepPendingOffsets() {
    // A record that is not set up yet has no balances to measure and would overwrite the stored
    // amounts, and during a flush those amounts are still being settled.
    if (!record_ || !record_->isInitialised() || flushing_) {
        return;
    }
    const std::string player = GetUserIdWithPrefix();
    // A delta of another player's record still under way keeps the stored state to itself.
    if (!sent_.key.empty() && sent_.player != player) {
        return;
    }
    storedPlayer_ = player;
    // The whole difference is stored, including what sent_ already carries. FlushOffsetsSuccess
    // relies on this when it subtracts the applied amounts.
    storedPending_ = amountsOf(record_->GetOffsetUserDataDictionary());
    settings()->setString(player, kPendingOffsetsPlayerKey);
    // Three numbers of up to 20 characters, two spaces and the closing zero need 63 characters, so
    // nothing is cut off.
    char text[96];
    std::snprintf(text, sizeof text, "%lld %lld %lld", storedPending_.coins, storedPending_.tokens,
                  storedPending_.xp);
    settings()->setString(text, kPendingOffsetsKey);
}

void KEUserDataManager::storeSentDelta() {
    if (sent_.key.empty()) {
        settings()->RemoveObjectForKey(kSentOffsetsKey);
    } else {
        char text[256];
        std::snprintf(text, sizeof text, "%s %lld %lld %lld", sent_.key.c_str(), sent_.amounts.coins,
                      sent_.amounts.tokens, sent_.amounts.xp);
        settings()->setString(text, kSentOffsetsKey);
        // The pending amounts and the sent delta share one stored player, so readStoredOffsets can
        // give the delta back to the record it was measured on.
        settings()->setString(sent_.player, kPendingOffsetsPlayerKey);
    }
    KeepPendingOffsets();
    settings()->synchronize();
}

void KEUserDataManager::freeze(const std::string& player, const Amounts& amounts) {
    // Unique per device and delta, and the same in a replayed run.
    const long serial = settings()->getLong(kOffsetSerialKey) + 1;
    // Stored before the key is built, so a later delta cannot get the same serial. The serial
    // stands in the key in the clear as well: the third delta's key ends in "-3".
    settings()->setLong(serial, kOffsetSerialKey);
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    const std::string seed = device->GetIdentifierForVendor() + ":" + settings()->getString(kDeviceIdKey) +
                             ":" + player + ":" + std::to_string(serial);
    sent_.key = lumora::MD5::digestString(seed.c_str()) + "-" + std::to_string(serial);
    sent_.player = player;
    sent_.amounts = amounts;
    storeSentDelta();
    // On disk before the delta leaves: a crash before its reply must send it again under this key,
    // which the server applies once, not the same amounts under a new one.
    lumora::LMRUserDefaults::FlushSaves();
}

bool KEUserDataManager::flushStoredOffsets() {
    // A delta that was sent without an answer is flushed even when nothing else is pending, since
    // its outcome is unknown. Pending amounts without a player cannot be assigned to a record and
    // are left alone.
    if (sent_.key.empty() && (storedPending_.zero() || storedPlayer_.empty())) {
        return false;
    }
    if (sent_.key.empty()) {
        freeze(storedPlayer_, storedPending_);
    }
    flushing_ = true;
    // An unsettled delta goes with its old amounts and key; only when there was none have the
    // stored amounts just been frozen into a new one.
    sendSentDelta(true);
    return true;
}

void KEUserDataManager::FlushOffsetsSuccess(engine::Object* result) {
    auto* reply = dynamic_cast<engine::Dictionary*>(result);
    if (!reply) {
        FlushOffsetsFailed(result);
        return;
    }
    const Amounts applied = amountsOf(KEDynamoDBParser::decodeWithValue(reply));
    // Only what the server applied is taken off. With 25 coins stored and an unanswered delta of
    // 10 among them, a reply of 10 leaves 15.
    storedPending_.coins -= applied.coins;
    storedPending_.tokens -= applied.tokens;
    storedPending_.xp -= applied.xp;
    if (!(applied == sent_.amounts)) {
        // What the server would not take (an overflow) is not offered again.
        storedPending_ = Amounts();
    }
    sent_ = SentDelta();
    // Must be cleared before the call at the end, because GetUserDataFromServer returns at once
    // while a flush is under way.
    flushing_ = false;
    settings()->RemoveObjectForKey(kSentOffsetsKey);
    char text[96];
    std::snprintf(text, sizeof text, "%lld %lld %lld", storedPending_.coins, storedPending_.tokens,
                  storedPending_.xp);
    settings()->setString(text, kPendingOffsetsKey);
    settings()->synchronize();
    GetUserDataFromServer();
}

void KEUserDataManager::FlushOffsetsFailed(engine::Object* payload) {
    flushing_ = false;
    if (refusedByServer(payload)) {
        report("Save Offset Data Failed", "Pending offsets refused for userID : " + sent_.player);
        // A refused flush gives up the delta and the rest of the pending amounts, because kept
        // they would be refused at every start and hold back the record. After any other failure
        // both stay and go again at the next load.
        sent_ = SentDelta();
        storedPending_ = Amounts();
        settings()->RemoveObjectForKey(kSentOffsetsKey);
        settings()->RemoveObjectForKey(kPendingOffsetsKey);
        settings()->synchronize();
        loadRecord();
        return;
    }
    // The record waits for the offsets: read without them, it would lose them.
    GetUserDataFromServerFailed(payload);
}

void KEUserDataManager::postSaveResult(const std::string& name, bool succeeded) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        name, LMRString::createWithBool(succeeded));
}

void KEUserDataManager::SaveModifiedUserData() {
    // Before InitUserData has run there are no set-up fields to compare, so the request is
    // dropped, not deferred.
    if (record_ && record_->isInitialised()) {
        SaveUserDataToServer(record_->GetModifiedUserDataDictionary());
    }
}

// May be called right after SaveModifiedUserData: if that call sent a save, the offsets are only
// noted here and are measured again once its reply is in.
void KEUserDataManager::SaveOffsetUserData() {
    if (record_ && record_->isInitialised()) {
        SaveOffsetUserDataToServer(record_->GetOffsetUserDataDictionary());
    }
}

void KEUserDataManager::SaveUserDataToLocal() {
    if (!record_ || !record_->isInitialised()) {
        return;
    }
    // The full record, the reward offset and the pending balance offsets are written together
    // before the one synchronize, so the stored balances and the stored differences belong to the
    // same moment.
    engine::Dictionary* copy = engine::Dictionary::create();
    record_->SetUserDataDictionary(copy);
    settings()->setCCObject(copy, kLocalDataKey);
    settings()->setDouble(pendingRewardOffset_, kRewardOffsetKey);
    KeepPendingOffsets();
    settings()->synchronize();
}

void KEUserDataManager::Reset() {
    setKEUserObject(nullptr);
    prefix_.clear();
    secretKey_.clear();
    firstSaveDone_ = false;
    rewardTotal_ = 0.0;
    serverTime_ = 0.0;
    arrivalSeconds_ = 0;
    serverTimeKnown_ = false;
    socialId_.clear();
    lumora::SocialProof::set(std::string());
    // The game id and the reward offset are read back from the settings instead of cleared, since
    // they belong to the device and must not be lost with the session.
    gameId_ = settings()->getString(kGameIdKey);
    pendingRewardOffset_ = settings()->getDouble(kRewardOffsetKey);
    saveInFlight_ = saveAgain_ = offsetSaveInFlight_ = offsetSaveAgain_ = false;
    pushKeyInFlight_ = false;
    pushKeyInFlightText_.clear();
    pushKeyStepsWaiting_ = 0;
    pushKeyToSendNext_.clear();
    serverTimeInFlight_ = false;
    serverTimeStepsWaiting_ = 0;
    rewardInFlight_ = rewardQueued_ = false;
    rewardPointsQueued_ = 0.0;
    flushing_ = loadWaiting_ = false;
    // The new session may again replace a refused game id, once.
    askedGameIdAgain_ = false;
    afterGameId_ = AfterGameId::Loading;
    // A delta whose reply was still awaited comes back with its old key, so a repeat after the
    // reset is recognised by the server and applied once.
    readStoredOffsets();
}

}  // namespace kestrane
