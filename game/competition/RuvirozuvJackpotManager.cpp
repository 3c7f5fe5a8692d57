/*
 * Fetches the jackpot tiers from the game server and keeps the four records of its latest reply.
 * The poll, the hit and the winner report all name UpdateJackpotSuccess as their success callback,
 * so each of them refreshes the records the same way: the reply is parsed, stored, and then
 * announced through the notification center. The announced win times are kept apart from the
 * records and no reply touches them. Tier indexes are zero-based and range-checked on every read
 * and write by index.
 */
#include "game/competition/RuvirozuvJackpotManager.h"

#include <cctype>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {

constexpr const char* kTag = "RuvirozuvJackpotManager";
constexpr const char* kErrorTag = "Jackpot_Data_Error";

RuvirozuvJackpotManager* sharedManager = nullptr;

// The cast drops any fraction, so 100.9 becomes 100 and fits the whole-second win times kept here.
std::int64_t serverSecond() {
    return static_cast<std::int64_t>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime());
}

// Null covers three cases at once: no object, no such key, or a value that is not a string object.
// Callers need a single test, and a value of another type reads as missing.
const lumora::LMRString* memberOf(const engine::Dictionary* object, const char* key) {
    return object != nullptr ? dynamic_cast<const lumora::LMRString*>(object->objectForKey(key)) : nullptr;
}

std::string textOf(const engine::Dictionary* object, const char* key) {
    const lumora::LMRString* text = memberOf(object, key);
    return text != nullptr ? lumora::LMRJSONParser::UnescapeString(text->stringValue()) : std::string();
}

// A whole number of digits only; a sign, a fraction or any other text reads 0 and marks the reply
// as bad (a negative time or amount must not become a huge unsigned one further on). Missing or
// empty reads 0 as it is.
std::int64_t wholeOf(const engine::Dictionary* object, const char* key, bool& bad) {
    // The raw text is used without unescaping, so a backslash counts as a non-digit and marks the
    // reply as bad.
    const lumora::LMRString* text = memberOf(object, key);
    const std::string digits = text != nullptr ? text->stringValue() : std::string();
    if (digits.empty()) {
        return 0;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        // The limit is tested before multiplying, because signed overflow is undefined. (INT64_MAX
        // - 9) / 10 is 922337203685477579, which leaves room for any next digit; the largest
        // number that can be read is therefore 9223372036854775799, and anything above it reads 0
        // and sets bad.
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > (INT64_MAX - 9) / 10) {
            bad = true;
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// Made on first use without a lock. The constructor reads the server clock, so the user data
// manager must be usable before the first call.
RuvirozuvJackpotManager* RuvirozuvJackpotManager::GetInstance() {
    if (sharedManager == nullptr) {
        sharedManager = new RuvirozuvJackpotManager();
    }
    return sharedManager;
}

void RuvirozuvJackpotManager::ResetForTesting() {
    tiers_ = {};
    announcedWinTime_.fill(serverSecond());
    loaded_ = false;
}

RuvirozuvJackpotManager::RuvirozuvJackpotManager() {
    announcedWinTime_.fill(serverSecond());
}

// Returns a copy, which a later reply does not alter. An index outside 0 to 3 gives a blank record
// with zero times and coins.
TierInfo RuvirozuvJackpotManager::GetTierInfo(int index) const {
    return index >= 0 && index < kTierCount ? tiers_[static_cast<std::size_t>(index)] : TierInfo();
}

std::int64_t RuvirozuvJackpotManager::GetAnnouncedWinTime(int index) const {
    return index >= 0 && index < kTierCount ? announcedWinTime_[static_cast<std::size_t>(index)] : 0;
}

void RuvirozuvJackpotManager::SetAnnouncedWinTime(int index, std::int64_t winTime) {
    if (index >= 0 && index < kTierCount) {
        announcedWinTime_[static_cast<std::size_t>(index)] = winTime;
    }
}

void RuvirozuvJackpotManager::UpdateJackpot() {
    lumora::JSONRPCClient::CallServerMethodWithParams(this, &RuvirozuvJackpotManager::UpdateJackpotSuccess,
                                                      this, &RuvirozuvJackpotManager::UpdateJackpotFailed,
                                                      "JackpotBonus.updateJackpot",
                                                      lumora::JSONRPCClient::kEndOfParams);
}

// The reply is handled like a poll's, so the records are replaced from it without a separate
// UpdateJackpot call.
void RuvirozuvJackpotManager::JackpotHit(const std::string& tierId) {
    lumora::JSONRPCClient::CallServerMethodWithParams(this, &RuvirozuvJackpotManager::UpdateJackpotSuccess,
                                                      this, &RuvirozuvJackpotManager::JackpotHitFailed,
                                                      "JackpotBonus.resetJackpot", tierId.c_str(),
                                                      lumora::JSONRPCClient::kEndOfParams);
}

void RuvirozuvJackpotManager::SetWinner(const std::string& amount, const std::string& tierId) {
    // Held in a local so that the pointer from c_str() stays valid for the whole call below.
    const std::string userId = kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    const User* user = User::GetInstance();
    const std::string firstName = user != nullptr ? user->getFirstName() : std::string();
    // The server takes the tier before the amount.
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &RuvirozuvJackpotManager::UpdateJackpotSuccess, this, &RuvirozuvJackpotManager::SetWinnerFailed,
        "JackpotBonus.setJackpot", userId.c_str(), tierId.c_str(), amount.c_str(), firstName.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
}

void RuvirozuvJackpotManager::UpdateJackpotSuccess(engine::Object* result) {
    engine::log(engine::LogPriority::Debug, kTag, "obj : %s",
                lumora::LMRJSONParser::GetJsonString(result).c_str());
    // A result that is not a dictionary leaves this null, and every tier then takes the path of a
    // missing entry.
    const auto* reply = dynamic_cast<const engine::Dictionary*>(result);
    bool bad = false;
    for (int i = 0; i < kTierCount; ++i) {
        TierInfo& tier = tiers_[static_cast<std::size_t>(i)];
        // Server keys count from 1 while the array counts from 0: index 0 is "tier1" and index 3
        // is "tier4".
        tier.tierKey = "tier" + std::to_string(i + 1);
        const auto* entry = reply != nullptr
                                ? dynamic_cast<const engine::Dictionary*>(reply->objectForKey(tier.tierKey))
                                : nullptr;
        // Every field is assigned on each pass, so a tier absent from the reply is cleared and no
        // value of an earlier reply survives beside newer ones.
        tier.startTime = wholeOf(entry, "startTime", bad);
        tier.firstName = textOf(entry, "firstName");
        tier.userId = textOf(entry, "userId");
        tier.winTime = wholeOf(entry, "winTime", bad);
        tier.coins = wholeOf(entry, "coins", bad);
    }
    // The flag is shared by all tiers and fields, so one reply yields at most one report however
    // many numbers were bad. The good fields are kept.
    if (bad) {
        kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
            kErrorTag, "Jackpot tiers: a negative or non-numeric number read as 0", "");
    }
    // Set, like all four records, before the post, so that observers reading the manager from
    // their callback find the new state.
    loaded_ = true;
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(kUpdateSuccess);
}

void RuvirozuvJackpotManager::UpdateJackpotFailed(engine::Object*) {}
void RuvirozuvJackpotManager::JackpotHitSuccess(engine::Object*) {}
void RuvirozuvJackpotManager::JackpotHitFailed(engine::Object*) {}
void RuvirozuvJackpotManager::SetWinnerSuccess(engine::Object*) {}
void RuvirozuvJackpotManager::SetWinnerFailed(engine::Object*) {}

}  // namespace oxb
