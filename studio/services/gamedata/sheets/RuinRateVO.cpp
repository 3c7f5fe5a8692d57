/*
 * Pairs a level's number, experience limit and rewards with their columns; only xpRequired has a
 * 64-bit field, so the rewards must each fit an int.
 */
#include "studio/services/gamedata/sheets/RuinRateVO.h"

namespace kestrane {

void RuinRateVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(xpRequired, "xpRequired", false);
    SetVOVariable(scatterBonusXpPerSpin, "scatterBonusXpPerSpin", false);
    SetVOVariable(levelUpBonus, "levelUpBonus", false);
    SetVOVariable(hourlyBonusAwarded, "hourlyBonusAwarded", false);
    SetVOVariable(scatterPercentage, "scatterPercentage", false);
    SetVOVariable(zephTokenAwarded, "zephTokenAwarded", false);
    SetVOVariable(krcPoints, "krcPoints", false);
}

}  // namespace kestrane
