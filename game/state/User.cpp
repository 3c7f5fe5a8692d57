/*
 * Keeps the player's record in memory and carries it between the local settings and the game
 * server. The constructor fills it from the local copy, and SetDefaultVariables later overlays the
 * server's reply, adding defaults for fields that an older record lacks. Loading, storing and
 * comparing go through visitRecord, so they share one list of fields and keys. Most changes end in
 * SaveUserDataToLocal, which also sends the coins, tokens and xp offsets from time to time, while
 * other fields travel through the manager's SaveModifiedUserData. The daily-bonus and unlock
 * requests are asynchronous, and each has an in-flight flag that its reply handlers must clear.
 */
#include "game/state/User.h"

#include <algorithm>
#include <limits>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/textures/Texture2D.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

using lumora::LMRString;

namespace {

constexpr const char* kTag = "User";

// Indexed by share kind, in the order of GameUtils::sharePostType, so the two must change
// together. CanSharePost and SetSharePost check for 0 to 4 before they index it.
const char* const kShareTimeKeys[] = {"normalWinShareShownTime", "emeraldShareShownTime",
                                      "fireBonusShareShownTime", "iceBonusShareShownTime",
                                      "scatterBonusShareShownTime"};

// The device clock only fills in default times in writeDefaultGroup; waiting periods are measured
// with serverNow.
long long deviceNow() {
    return engine::Clock::nowSeconds();
}

kestrane::KEUserDataManager* manager() {
    return kestrane::KEUserDataManager::GetInstance();
}

double serverNow() {
    return manager()->GetCurrentServerTime();
}

// Adds without wrapping. Overflow needs both operands to have the same sign, so the sign of the
// amount tells which limit was passed: for an int, 2147483647 plus 5 stays 2147483647.
template <typename T>
T saturatingAdd(T value, T amount) {
    T sum = 0;
    if (__builtin_add_overflow(value, amount, &sum)) {
        return amount > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return sum;
}

struct MachineStory {
    const char* machine;
    int storyId;
};
// Read by SetMachineUnlock; a machine without a row here is unlocked without a story.
constexpr MachineStory kMachineStories[] = {
    {"CREATION", 15},  {"TRANSFORMATION", 16}, {"HARMONY", 17}, {"COOLDOWN", 18},
    {"THEBATTLE", 19}, {"RUVIROZUV", 20},      {"ICEAGE", 21},
};

}  // namespace

User::User()
    : profilePictureTexture_(new lumora::LMRTexture2D()),
      profilePictureObject_(new lumora::LMRBasicObject()) {
    // The cast gives null when nothing, or something other than a dictionary, is stored under the
    // key; the fields then keep their initial values until the server's record arrives.
    auto* local = dynamic_cast<engine::Dictionary*>(
        lumora::LMRUserDefaults::standardUserDefaults()->getCCObject(kLocalDataKey));
    if (local) {
        SetUserDataVariables(local);
    }
}

// Passing null to assignRetained gives up the reference held by the field, including the one that
// came with new.
User::~User() {
    engine::assignRetained(profilePictureTexture_, nullptr);
    engine::assignRetained(profilePictureObject_, nullptr);
    engine::assignRetained(achievements_, nullptr);
    engine::assignRetained(unlockedMachines_, nullptr);
    engine::assignRetained(giftedFriends_, nullptr);
    engine::assignRetained(helpedFriends_, nullptr);
    engine::assignRetained(emailOffers_, nullptr);
    engine::assignRetained(shareTimes_, nullptr);
    engine::assignRetained(platformsPlayed_, nullptr);
}

// The manager holds the one user object. The result is null while it holds none, or one of another
// type.
User* User::GetInstance() {
    return dynamic_cast<User*>(kestrane::KEUserDataManager::GetInstance()->getKEUserObject());
}

// Each group holds the fields that a record of that blobVersion still lacks. A record at version 7
// starts with group 7, and the earlier groups are never run for it. A new field therefore needs a
// new group and a higher kBlobVersion; added to an old group, it would miss the records already
// past it.
void User::writeDefaultGroup(int group) {
    switch (group) {
        case 0: {
            SetDefaultUserDataVariable(0LL, "coins");
            SetDefaultUserDataVariable(0LL, "xp");
            SetDefaultUserDataVariable(0, "tokens");
            SetDefaultUserDataVariable(std::string(), "facebookID");
            SetDefaultUserDataVariable(std::string(kDefaultEmail), "email");
            SetDefaultUserDataVariable(std::string("Guest"), "firstName");
            SetDefaultUserDataVariable(std::string(), "lastName");
            SetDefaultUserDataVariable(std::string("Guest"), "userName");
            SetDefaultUserDataVariable(std::string(), "gender");
            SetDefaultUserDataVariable(deviceNow(), "joiningDate");
            SetDefaultUserDataVariable(0LL, "totalSpin");
            SetDefaultUserDataVariable(0LL, "highestPay");
            SetDefaultUserDataVariable(0LL, "bonusRounds");
            SetDefaultUserDataVariable(0LL, "totalFreespin");
            SetDefaultUserDataVariable(0LL, "totalNonWinningSpins");
            // A new record owns one machine. The value 1 is only a mark, as IsMachineUnlocked asks
            // just whether the key exists.
            engine::Dictionary* machines = engine::Dictionary::create();
            machines->setObject(LMRString::createWithInt(1), "CREATION");
            SetDefaultUserDataVariable(machines, "unlockedMachines");
            SetDefaultUserDataVariable(engine::Dictionary::create(), "achievements");
            SetDefaultUserDataVariable(deviceNow(), "lastDailyBonusTime");
            SetDefaultUserDataVariable(engine::Dictionary::create(), "giftedFriends");
            break;
        }
        case 1:
            SetDefaultUserDataVariable(0.0f, "monetization_factor");
            SetDefaultUserDataVariable(0.0f, "virality_factor");
            SetDefaultUserDataVariable(0.0f, "activity_factor");
            SetDefaultUserDataVariable(0, "monetization_count");
            SetDefaultUserDataVariable(0, "virality_count");
            SetDefaultUserDataVariable(0, "activity_count");
            break;
        case 2:
            SetDefaultUserDataVariable(deviceNow(), "lastSavedTime");
            SetDefaultUserDataVariable(false, "welcomeBonusAwarded");
            SetDefaultUserDataVariable(false, "OOCBonusAwarded");
            SetDefaultUserDataVariable(false, "dailyBonusIsPurchased");
            break;
        case 3:
            SetDefaultUserDataVariable(engine::Dictionary::create(), "helpedFriends");
            break;
        case 4:
            SetDefaultUserDataVariable(engine::Dictionary::create(), "emailOffers");
            break;
        case 5:
            SetDefaultUserDataVariable(0.0, "rewardPoints");
            break;
        case 6: {
            engine::Dictionary* times = engine::Dictionary::create();
            // A time of 0 lies far more than a day back, so CanSharePost allows each kind straight
            // away.
            for (const char* key : kShareTimeKeys) {
                times->setObject(LMRString::createWithInt(0), key);
            }
            SetDefaultUserDataVariable(times, "shareTimes");
            break;
        }
        case 7: {
            const kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
            // The same naming rule as in AddPlayedPlatform; if the two differed, a platform
            // already listed here would be added there a second time.
            const std::string platform =
                device->GetOS() == "iOS" ? std::string("ios") : device->GetPlatform();
            engine::Array* platforms = engine::Array::create();
            platforms->addObject(LMRString::createWithString(platform));
            SetDefaultUserDataVariable(platforms, "platformsPlayed");
            break;
        }
        case 8:
            SetDefaultUserDataVariable(0LL, "lastPurchasedCoins");
            SetDefaultUserDataVariable(0.0, "lastPurchasedTime");
            SetDefaultUserDataVariable(0LL, "coinBalanceAtPurchaseTime");
            SetDefaultUserDataVariable(0, "currentRTP");
            SetDefaultUserDataVariable(0, "riggedSpinsLeft");
            SetDefaultUserDataVariable(std::string(), "rigModeActive");
            SetDefaultUserDataVariable(
                static_cast<long long>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime()),
                "lastLogin");
            break;
        case 9:
            SetDefaultUserDataVariable(deviceNow(), "lastProgressiveBonusTime");
            SetDefaultUserDataVariable(0, "progressiveBonusDays");
            break;
        default:
            break;
    }
}

// Takes over the server's record. The order matters: the version is read first because it selects
// the default groups, the fields are read after those groups are written, and the level comes last
// because it depends on xp.
void User::SetDefaultVariables(engine::Dictionary* parameters) {
    SetUserDataVariable(blobVersion_, "blobVersion", parameters);
    // The reader merges into dictionary fields; the unlocked machines must be exactly the server's.
    engine::assignRetained(unlockedMachines_, nullptr);
    unlockedMachines_ = new engine::Dictionary();

    if (blobVersion_ >= 0 && blobVersion_ < kBlobVersion) {
        for (int group = blobVersion_; group < kBlobVersion; ++group) {
            writeDefaultGroup(group);
        }
    }
    SetUserDataVariables(parameters);

    // Runs only for a record that was just upgraded. The modified dictionary is emptied and
    // refilled with the whole record, so the server receives all the visited fields and the new
    // version, not just the differences.
    if (blobVersion_ < kBlobVersion) {
        blobVersion_ = kBlobVersion;
        SetUserDataDictionary(parameters);
        getModifiedDict()->removeAllObjects();
        SetUserDataDictionary(getModifiedDict());
        kestrane::KEUserDataManager::GetInstance()->SaveUserDataToServer(getModifiedDict());
    }
    // The level is worked out from xp, so this has to follow the reading of the fields.
    level_ = GameData::GetInstance()->GetLevelFromXP(xp_);
    // Gives the daily-bonus request its two retries again.
    dailyBonusFailureCount_ = 0;
}

void User::SetUserDataVariables(engine::Dictionary* dictionary) {
    engine::log(engine::LogPriority::Debug, kTag, "data is : %s",
                lumora::LMRJSONParser::GetJsonString(dictionary).c_str());
    // The lambda is generic, so the type of each field picks the matching SetUserDataVariable.
    visitRecord([&](auto& field, const char* key) { SetUserDataVariable(field, key, dictionary); });
    engine::log(engine::LogPriority::Debug, kTag, "spins left in userdata var : %d", riggedSpinsLeft_);
}

// The counterpart of SetUserDataVariables: it writes under the same keys, so a dictionary filled
// here can be read back there. Null is ignored.
void User::SetUserDataDictionary(engine::Dictionary* dictionary) {
    if (!dictionary) {
        return;
    }
    visitRecord([&](auto& field, const char* key) { SetUserDataDict(field, key, dictionary); });
}

// Returns the object's own dictionary, not a copy. The next call empties it, as does an upgrade in
// SetDefaultVariables, so use the result before then.
engine::Dictionary* User::GetModifiedUserDataDictionary() {
    getModifiedDict()->removeAllObjects();
    visitRecord([&](auto& field, const char* key) { CheckAndSetModifiedDictionary(field, key); });
    return getModifiedDict();
}

// Only these three balances are handled as offsets. The dictionary is shared and emptied on each
// call, like the modified one.
engine::Dictionary* User::GetOffsetUserDataDictionary() {
    engine::Dictionary* offsets = getOffsetDict();
    offsets->removeAllObjects();
    SetOffsetUserDataDict(coins_, "coins", offsets);
    SetOffsetUserDataDict(tokens_, "tokens", offsets);
    SetOffsetUserDataDict(xp_, "xp", offsets);
    return offsets;
}

// Must cover the same three keys as GetOffsetUserDataDictionary, so that what was sent and what is
// settled stay in step.
void User::UpdateOffsetUserDataDictionary(engine::Dictionary* reply) {
    UpdateOffsetUserDataDict(coins_, "coins", reply);
    UpdateOffsetUserDataDict(tokens_, "tokens", reply);
    UpdateOffsetUserDataDict(xp_, "xp", reply);
}

// Text is kept in its JSON-escaped form. Escape a plain string with this before comparing it with
// a held one, as AddPlayedPlatform does, or placing it between quotes in a request, as
// sendNextUnlock does.
std::string User::held(const std::string& raw) {
    return lumora::LMRJSONParser::EscapeString(raw);
}

// Balances and saves.

void User::AddCoins(long long amount) {
    // A negative amount spends. The sum stops at the limits of the type but not at 0: 100 coins
    // and an amount of -150 leave -50.
    coins_ = saturatingAdd(coins_, amount);
    SaveUserDataToLocal();
}

void User::AddXP(long long amount) {
    xp_ = saturatingAdd(xp_, amount);
    SaveUserDataToLocal();
}

void User::AddTokens(int amount) {
    tokens_ = saturatingAdd(tokens_, amount);
    SaveUserDataToLocal();
}

void User::SaveUserDataToLocal() {
    // The whole record is written to a fresh dictionary each time, so the stored copy never mixes
    // old and new fields.
    engine::Dictionary* copy = engine::Dictionary::create();
    SetUserDataDictionary(copy);
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    settings->setCCObject(copy, kLocalDataKey);
    // The unsent offsets are written with the copy that holds them.
    manager()->KeepPendingOffsets();
    // Comes after both writes so that the copy and its pending offsets reach storage together.
    settings->synchronize();
    ++offsetSendCounter_;
    // Limits the traffic: the counter passes 10 on the eleventh save, which sends the offsets and
    // starts again from 0.
    if (offsetSendCounter_ > 10) {
        manager()->SaveOffsetUserDataToServer(GetOffsetUserDataDictionary());
        offsetSendCounter_ = 0;
    }
}

// Sends the offsets early if at least two saves have gone by since the last counted send: the
// counter is set to 11, the save below makes it 12, and that passes the limit of 10. With a
// counter of 0 or 1 this is an ordinary local save.
void User::SaveOffsets() {
    if (offsetSendCounter_ > 1) {
        offsetSendCounter_ = 11;
    }
    SaveUserDataToLocal();
}

// Sends at once, whatever the counter says, and does not restart it. Nothing is written to the
// local settings here.
void User::SaveOffsetsForceFully() {
    manager()->SaveOffsetUserDataToServer(GetOffsetUserDataDictionary());
}

// The balances are raised first because the offset update works on the new totals. With credited
// given, coins and tokens are settled as for a server reply; null skips that step and leaves the
// amounts to the ordinary offsets. Saving is left to the caller.
void User::SetPuchaseValues(long long coins, int tokens, const engine::Dictionary* credited) {
    coins_ = saturatingAdd(coins_, coins);
    tokens_ = saturatingAdd(tokens_, tokens);
    if (credited) {
        UpdateOffsetUserDataDict(coins_, "coins", credited);
        UpdateOffsetUserDataDict(tokens_, "tokens", credited);
    }
}

// Works out the level from the current xp and saves. AddXP does not touch level_, so xp gained
// there counts towards the level only once it is recomputed.
void User::ResetOffsets() {
    level_ = GameData::GetInstance()->GetLevelFromXP(xp_);
    SaveUserDataToLocal();
}

// Engagement factors.

void User::SetInviteVirality(int invites) {
    // The factor grows with the number of invites but the count grows by one per call: three
    // invites at once add three times the weight and a single event.
    viralityFactor_ += static_cast<float>(invites) * GameData::GetInstance()->GetInviteViralityFactor();
    ++viralityCount_;
    SaveUserDataToLocal();
}

void User::SetShareVirality() {
    viralityFactor_ += GameData::GetInstance()->GetPublishViralityFactor();
    ++viralityCount_;
    SaveUserDataToLocal();
}

// Unlike the virality and activity setters, this goes through the manager's save of modified
// fields and writes no local copy itself.
void User::SetInAppMonetization(float amount) {
    monetizationFactor_ += GameData::GetInstance()->GetInAppCartMonetizationFactor() * amount;
    ++monetizationCount_;
    manager()->SaveModifiedUserData();
}

void User::SetInGamePurchaseMonetization(float amount) {
    monetizationFactor_ += GameData::GetInstance()->GetInGameItemMonetizationFactor() * amount;
    ++monetizationCount_;
    manager()->SaveModifiedUserData();
}

void User::SetSessionActivity() {
    activityFactor_ += GameData::GetInstance()->GetSessionActivityFactor();
    ++activityCount_;
    SaveUserDataToLocal();
}

void User::SetLogInActivity() {
    activityFactor_ += GameData::GetInstance()->GetLogInActivityFactor();
    ++activityCount_;
    SaveUserDataToLocal();
}

// Flags and clocks.

void User::SetDailyBonusPurchasedFlag(bool bought) {
    dailyBonusIsPurchased_ = bought;
    const auto now = static_cast<long long>(static_cast<int>(serverNow()));
    if (bought) {
        // Moves the last bonus back by a full interval, so nothing is left to wait: with an
        // interval of 86400 and a time of 1000000, it stores 913600. The other branch stores the
        // present time, which starts a full wait.
        lastDailyBonusTime_ = now - GameData::GetInstance()->GetDailyBonusDuration();
        engine::log(engine::LogPriority::Debug, kTag, "purchased time remaining is : %lld",
                    lastDailyBonusTime_);
    } else {
        lastDailyBonusTime_ = now;
        engine::log(engine::LogPriority::Debug, kTag, "non purchase time remaining is : %lld",
                    lastDailyBonusTime_);
    }
    SaveUserDataToLocal();
    manager()->SaveModifiedUserData();
}

void User::SetOOCBonusAwardedFlag() {
    OOCBonusAwarded_ = true;
    manager()->SaveModifiedUserData();
}

void User::SetWelcomeBonusAwardedFlag() {
    welcomeBonusAwarded_ = true;
    SaveUserDataToLocal();
    manager()->SaveModifiedUserData();
}

// More than a getter: it advances the count of days and saves it. Over two days (172800 seconds)
// since the last bonus resets it to 0, over one day adds a day up to the limit, and anything less
// leaves it alone. The bonus time is not moved here, so SetProgressiveBonusTime must follow;
// otherwise a second call would count the same day again.
int User::GetProgressiveBonusDaysCount() {
    const double now = serverNow();
    const auto last = static_cast<double>(lastProgressiveBonusTime_);
    if (now > last + 172800) {
        progressiveBonusDays_ = 0;
    } else if (now > last + 86400) {
        const int limit = GameData::GetInstance()->GetProgressiveBonusDaysLimit();
        progressiveBonusDays_ = progressiveBonusDays_ + 1 > limit ? limit : progressiveBonusDays_ + 1;
    }
    SaveUserDataToLocal();
    manager()->SaveModifiedUserData();
    return progressiveBonusDays_;
}

void User::SetProgressiveBonusTime() {
    const double now = serverNow();
    // The same one-day test as in GetProgressiveBonusDaysCount, so a call within the day does not
    // push the next bonus back.
    if (now > static_cast<double>(lastProgressiveBonusTime_) + 86400) {
        lastProgressiveBonusTime_ = static_cast<long long>(now);
        SaveUserDataToLocal();
    }
}

void User::GetDailyBonusTimeRemaining() {
    GameUtils* session = GameUtils::GetInstance();
    // Both flags are cleared even when a request is already under way, so the session shows no old
    // status while it waits; the reply sets them again.
    session->setDailyBonusActive(false);
    session->setDailyBonusInSync(false);
    if (dailyBonusInFlight_) {
        return;
    }
    dailyBonusInFlight_ = true;
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &User::GetDailyBonusTimeRemainingSuccess, this, &User::GetDailyBonusTimeRemainingFailed,
        "User.getDailyBonusTime", manager()->GetUserId().c_str(), lumora::JSONRPCClient::kEndOfParams);
}

void User::GetDailyBonusTimeRemainingSuccess(engine::Object* result) {
    dailyBonusInFlight_ = false;
    dailyBonusFailureCount_ = 0;
    // A reply without the remaining time reads 0: the record's own interval decides.
    const auto* reply = dynamic_cast<const engine::Dictionary*>(result);
    const auto* data = reply ? dynamic_cast<const engine::Dictionary*>(reply->objectForKey("data")) : nullptr;
    const auto* remainingText =
        data ? dynamic_cast<const engine::String*>(data->objectForKey("remainingTime")) : nullptr;
    long long remaining = remainingText ? remainingText->longLongValue() : 0;
    engine::log(engine::LogPriority::Debug, kTag, "time remaining is : %lld", remaining);
    const double now = serverNow();
    // What the record itself says is left: with an interval of 86400 and a last bonus 50000
    // seconds ago, 36400.
    const auto local = static_cast<long long>(GameData::GetInstance()->GetDailyBonusDuration() -
                                              (now - static_cast<double>(lastDailyBonusTime_)));
    // The record counts only when the server reports no wait. A positive time from the server
    // stands, even if the local one differs.
    if (remaining <= 0 && local > 0) {
        remaining = local;
    }
    GameUtils* session = GameUtils::GetInstance();
    if (remaining > 0) {
        session->setNextDailyBonusTime(static_cast<long long>(now + static_cast<double>(remaining)));
    } else {
        session->setDailyBonusActive(true);
    }
    session->setDailyBonusInSync(true);
}

// Two failures in a row are retried and the third is not, which makes three requests. The
// in-flight flag must be cleared first, or the retry would return at once. After the third failure
// the status stays out of sync, and later requests get no retry until a success or
// SetDefaultVariables resets the count.
void User::GetDailyBonusTimeRemainingFailed(engine::Object*) {
    dailyBonusInFlight_ = false;
    const bool retry = dailyBonusFailureCount_ < 2;
    ++dailyBonusFailureCount_;
    if (retry) {
        GetDailyBonusTimeRemaining();
    }
}

// Unlocks, achievements, shares, gifts.

void User::SetMachineUnlock(const std::string& machine, int cost) {
    AnalyticManager::GetInstance()->TrackMachineUnlock(machine);
    if (GameUtils::GetInstance()->IsFBLoggedIn()) {
        for (const MachineStory& story : kMachineStories) {
            if (machine == story.machine) {
                GameUtils::GetInstance()->PublishOGStoryToFB(story.storyId, 0, 0);
            }
        }
    }
    if (!unlockedMachines_) {
        unlockedMachines_ = new engine::Dictionary();
    }
    // Unlocks locally without waiting for the server. It comes before AddTokens because that saves
    // the record, so the stored copy holds both the machine and its price.
    unlockedMachines_->setObject(LMRString::createWithInt(1), machine);
    // Widened before the sign changes, since the lowest int has no positive counterpart; the clamp
    // then brings the result back into int range. A cost of 50 becomes -50.
    const long long spent = -static_cast<long long>(cost);
    AddTokens(static_cast<int>(
        std::clamp<long long>(spent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    kestrane::KEGenericUtils::GetInstance()->ShowLoader();
    unlocksToSend_.push_back(machine);
    sendNextUnlock();
}

// Sends one unlock at a time, in the order they were made. It is called after queueing and after
// each reply, so a failed request does not hold up the rest.
void User::sendNextUnlock() {
    if (unlockInFlight_ || unlocksToSend_.empty()) {
        return;
    }
    unlockInFlight_ = true;
    // The parameter is passed as a JSON string, hence the quotes and the escaping. The text is
    // copied out before pop_front destroys the original.
    const std::string machine = "\"" + held(unlocksToSend_.front()) + "\"";
    unlocksToSend_.pop_front();
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &User::SetMachineUnlockSuccess, this, &User::SetMachineUnlockFailed, "User.setUnlockMachines",
        manager()->GetUserIdWithPrefix().c_str(), machine.c_str(), lumora::JSONRPCClient::kEndOfParams);
}

void User::SetMachineUnlockSuccess(engine::Object*) {
    unlockInFlight_ = false;
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
    // The server now knows of the machine, so the tokens spent on it are sent without waiting for
    // the save counter.
    SaveOffsetsForceFully();
    sendNextUnlock();
}

void User::SetMachineUnlockFailed(engine::Object*) {
    // The machine stays unlocked and the tokens spent; the next offsets carry them.
    unlockInFlight_ = false;
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
    sendNextUnlock();
}

bool User::IsMachineUnlocked(const std::string& machine) const {
    return unlockedMachines_ && unlockedMachines_->objectForKey(machine) != nullptr;
}

void User::SetAchievementUnlock(const std::string& achievementId) {
    if (!achievements_) {
        achievements_ = new engine::Dictionary();
    }
    // Stops a repeated unlock from showing the achievement on the HUD again.
    if (achievements_->objectForKey(achievementId)) {
        return;
    }
    achievements_->setObject(LMRString::createWithInt(1), achievementId);
    HUD::GetInstance()->SetAchievement(achievementId);
    SaveUserDataToLocal();
}

bool User::CanSharePost(int kind) const {
    if (kind < 0 || kind > 4) {
        return false;
    }
    const auto now = static_cast<long long>(static_cast<int>(serverNow()));
    // A missing entry (a server copy that dropped it) reads 0: the share may be offered.
    const auto* last =
        shareTimes_ ? dynamic_cast<const engine::String*>(shareTimes_->objectForKey(kShareTimeKeys[kind]))
                    : nullptr;
    // A full day must have passed: 86399 seconds after the last share is too early, 86400 is
    // enough.
    return now - (last ? last->longLongValue() : 0) >= 86400;
}

void User::SetSharePost(int kind) {
    if (kind < 0 || kind > 4) {
        return;
    }
    if (!shareTimes_) {
        shareTimes_ = new engine::Dictionary();
    }
    // Changes only the record in memory; the time reaches storage with the next save.
    shareTimes_->setObject(LMRString::createWithLong(static_cast<int>(serverNow())), kShareTimeKeys[kind]);
}

void User::SetGiftDataLocally(const std::string& friendId) {
    AddFriendToGiftedArray(friendId, static_cast<int>(serverNow()));
}

void User::AddFriendToGiftedArray(const std::string& friendId, long time) {
    if (!giftedFriends_) {
        giftedFriends_ = new engine::Dictionary();
    }
    // Kept as decimal text, which HasUserBeenGiftedWithinDuration reads back as a number. Another
    // gift to the same friend replaces the earlier time.
    giftedFriends_->setObject(LMRString::createWithFormat("%ld", time), friendId);
    SaveUserDataToLocal();
}

bool User::HasUserBeenGiftedWithinDuration(const std::string& friendId) {
    const auto* when = giftedFriends_
                           ? dynamic_cast<const engine::String*>(giftedFriends_->objectForKey(friendId))
                           : nullptr;
    if (!when) {
        return false;
    }
    // Exactly 86400 seconds still counts as gifted. An older entry is dropped on the way, so the
    // list sheds friends as they are asked about; the removal is stored with the next save.
    if (serverNow() - static_cast<double>(when->longLongValue()) > 86400) {
        giftedFriends_->removeObjectForKey(friendId);
        return false;
    }
    return true;
}

// Platform and outcome steering.

void User::AddPlayedPlatform() {
    const kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
    const std::string platform = device->GetOS() == "iOS" ? std::string("ios") : device->GetPlatform();
    const std::string heldPlatform = held(platform);
    if (platformsPlayed_) {
        for (const engine::Object* played : *platformsPlayed_) {
            const auto* text = dynamic_cast<const engine::String*>(played);
            if (text && text->text() == heldPlatform) {
                return;
            }
        }
    }
    engine::log(engine::LogPriority::Debug, kTag, "platform is : %s", platform.c_str());
    if (!platformsPlayed_) {
        platformsPlayed_ = new engine::Array();
    }
    platformsPlayed_->addObject(LMRString::createWithRawString(platform));
    SaveUserDataToLocal();
}

// Saves locally on each call but sends the modified fields only on every fifth, when the counter
// has reached 4, to spare the server a request per change.
void User::SaveRigValues() {
    SaveUserDataToLocal();
    const bool fifth = rigSaveCounter_ == 4;
    ++rigSaveCounter_;
    if (fifth) {
        manager()->SaveModifiedUserData();
        rigSaveCounter_ = 0;
    }
}

void User::SetApnsKeyToServer() {
    const std::string key = lumora::LMRUserDefaults::standardUserDefaults()->getString("PushNotificationKey");
    if (!key.empty()) {
        manager()->SendPushKey(key);
    }
}

void User::SetImage(lumora::LMRTexture2D* texture) {
    // Without a new texture the present picture stays.
    if (!texture) {
        return;
    }
    engine::assignRetained(profilePictureTexture_, texture);
    // The object is sized at half the texture's pixels, so a picture 128 pixels wide is shown 64
    // wide. A wrapper with no loaded texture gives a size of 0.
    const float width = texture->texture ? static_cast<float>(texture->texture->pixelsWide()) / 2.0f : 0.0f;
    const float height = texture->texture ? static_cast<float>(texture->texture->pixelsHigh()) / 2.0f : 0.0f;
    profilePictureObject_->InitializeSimple(0.0f, 0.0f, width, height, texture);
}

}  // namespace oxb
