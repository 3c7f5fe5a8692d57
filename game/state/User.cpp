#include "game/state/User.h"

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "game/state/GameData.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

using lumora::LMRString;

namespace {

constexpr const char* kTag = "User";

const char* const kShareTimeKeys[] = {"normalWinShareShownTime", "emeraldShareShownTime",
                                      "fireBonusShareShownTime", "iceBonusShareShownTime",
                                      "scatterBonusShareShownTime"};

long long deviceNow() {
    return engine::Clock::nowSeconds();
}

}  // namespace

User::User() {
    auto* local = dynamic_cast<engine::Dictionary*>(
        lumora::LMRUserDefaults::standardUserDefaults()->getCCObject(kLocalDataKey));
    if (local) {
        SetUserDataVariables(local);
    }
}

User::~User() {
    engine::assignRetained(achievements_, nullptr);
    engine::assignRetained(unlockedMachines_, nullptr);
    engine::assignRetained(giftedFriends_, nullptr);
    engine::assignRetained(helpedFriends_, nullptr);
    engine::assignRetained(emailOffers_, nullptr);
    engine::assignRetained(shareTimes_, nullptr);
    engine::assignRetained(platformsPlayed_, nullptr);
}

User* User::GetInstance() {
    return dynamic_cast<User*>(kestrane::KEUserDataManager::GetInstance()->getKEUserObject());
}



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
            for (const char* key : kShareTimeKeys) {
                times->setObject(LMRString::createWithInt(0), key);
            }
            SetDefaultUserDataVariable(times, "shareTimes");
            break;
        }
        case 7: {
            const kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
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

    if (blobVersion_ < kBlobVersion) {
        blobVersion_ = kBlobVersion;
        SetUserDataDictionary(parameters);
        getModifiedDict()->removeAllObjects();
        SetUserDataDictionary(getModifiedDict());
        kestrane::KEUserDataManager::GetInstance()->SaveUserDataToServer(getModifiedDict());
    }
    level_ = GameData::GetInstance()->GetLevelFromXP(xp_);
    dailyBonusFailureCount_ = 0;
}

void User::SetUserDataVariables(engine::Dictionary* dictionary) {
    engine::log(engine::LogPriority::Debug, kTag, "data is : %s",
                lumora::LMRJSONParser::GetJsonString(dictionary).c_str());
    visitRecord([&](auto& field, const char* key) { SetUserDataVariable(field, key, dictionary); });
    engine::log(engine::LogPriority::Debug, kTag, "spins left in userdata var : %d", riggedSpinsLeft_);
}

void User::SetUserDataDictionary(engine::Dictionary* dictionary) {
    if (!dictionary) {
        return;
    }
    visitRecord([&](auto& field, const char* key) { SetUserDataDict(field, key, dictionary); });
}

engine::Dictionary* User::GetModifiedUserDataDictionary() {
    getModifiedDict()->removeAllObjects();
    visitRecord([&](auto& field, const char* key) { CheckAndSetModifiedDictionary(field, key); });
    return getModifiedDict();
}

engine::Dictionary* User::GetOffsetUserDataDictionary() {
    engine::Dictionary* offsets = getOffsetDict();
    offsets->removeAllObjects();
    SetOffsetUserDataDict(coins_, "coins", offsets);
    SetOffsetUserDataDict(tokens_, "tokens", offsets);
    SetOffsetUserDataDict(xp_, "xp", offsets);
    return offsets;
}

void User::UpdateOffsetUserDataDictionary(engine::Dictionary* reply) {
    UpdateOffsetUserDataDict(coins_, "coins", reply);
    UpdateOffsetUserDataDict(tokens_, "tokens", reply);
    UpdateOffsetUserDataDict(xp_, "xp", reply);
}

int User::GetProgressiveBonusDaysCount() {
    const double now = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    const auto last = static_cast<double>(lastProgressiveBonusTime_);
    if (now > last + 172800) {
        progressiveBonusDays_ = 0;
    } else if (now > last + 86400) {
        const int limit = GameData::GetInstance()->GetProgressiveBonusDaysLimit();
        progressiveBonusDays_ = progressiveBonusDays_ + 1 > limit ? limit : progressiveBonusDays_ + 1;
    }
    return progressiveBonusDays_;
}

}  // namespace oxb
