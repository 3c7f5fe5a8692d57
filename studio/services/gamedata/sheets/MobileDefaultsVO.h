/*
 * Carries the server-set bonuses, limits and feature switches; until a row fills the object, each
 * number is zero and each switch is off.
 */
#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// The row of "mobileDefaults": the game's server-set tunables.
class MobileDefaultsVO : public KEBasicVO {
public:
    // GetVOArray returns an array even for a sheet of one row, and an empty one when the sheet is
    // missing, so check the count before taking the first object.
    static constexpr const char* kSheetName = "mobileDefaults";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    int welcomeBonus = 0;
    int dailyBonusTime = 0;
    int friendInviteBonus = 0;
    int instantMoneyRounds = 0;
    int outOfCoinBonus = 0;
    int giftAmount = 0;
    int xpFactor = 0;
    int monetizationLimit = 0;
    int iapCurrentCount = 0;
    bool leanplumActive = false;
    int fbloginBonus = 0;
    float maxpurchaseBonus = 0.0f;
    bool giftingActive = false;
    bool krcEnabled = false;
    int krcpointsPerDollar = 0;
    // The limits in 64-bit fields can exceed 2,147,483,647, the top of a 32-bit int; keep them in
    // long long when comparing.
    long long npsLimit = 0;
    long long rigReturnLimit = 0;
    long long rigPurchaseLimit = 0;
    bool showOOCPurchaseCartSpender = false;
    long long levelUpBetLimit = 0;
    bool isBonusProgressive = false;
    int progressiveBonusLimit = 0;
    bool isTapjoyEnabled = false;
};

}  // namespace kestrane
