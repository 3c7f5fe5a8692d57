/*
 * Pairs the game's tunables with their columns; the field type decides whether a column ends up as
 * a flag, an int, a 64-bit limit or a float.
 */
#include "studio/services/gamedata/sheets/MobileDefaultsVO.h"

namespace kestrane {

void MobileDefaultsVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(welcomeBonus, "welcomeBonus", false);
    SetVOVariable(dailyBonusTime, "dailyBonusTime", false);
    SetVOVariable(friendInviteBonus, "friendInviteBonus", false);
    SetVOVariable(instantMoneyRounds, "instantMoneyRounds", false);
    SetVOVariable(outOfCoinBonus, "outOfCoinBonus", false);
    SetVOVariable(giftAmount, "giftAmount", false);
    SetVOVariable(xpFactor, "xpFactor", false);
    SetVOVariable(monetizationLimit, "monetizationLimit", false);
    SetVOVariable(leanplumActive, "leanplumActive", false);
    SetVOVariable(fbloginBonus, "fbloginBonus", false);
    SetVOVariable(maxpurchaseBonus, "maxpurchaseBonus", false);
    SetVOVariable(giftingActive, "giftingActive", false);
    // This sets the row's flag only; KEGameDataManager keeps a KRC flag of its own, read from the
    // game configuration, and the two can differ. The same holds for leanplumActive.
    SetVOVariable(krcEnabled, "krcEnabled", false);
    SetVOVariable(krcpointsPerDollar, "krcpointsPerDollar", false);
    SetVOVariable(npsLimit, "npsLimit", false);
    // The header declares this field earlier, next to monetizationLimit. The order may differ
    // because each line names its own field and key, so nothing depends on position.
    SetVOVariable(iapCurrentCount, "iapCurrentCount", false);
    SetVOVariable(rigPurchaseLimit, "rigPurchaseLimit", false);
    SetVOVariable(rigReturnLimit, "rigReturnLimit", false);
    SetVOVariable(showOOCPurchaseCartSpender, "showOOCPurchaseCartSpender", false);
    SetVOVariable(levelUpBetLimit, "levelUpBetLimit", false);
    SetVOVariable(isBonusProgressive, "isBonusProgressive", false);
    SetVOVariable(progressiveBonusLimit, "progressiveBonusLimit", false);
    SetVOVariable(isTapjoyEnabled, "isTapjoyEnabled", false);
}

}  // namespace kestrane
