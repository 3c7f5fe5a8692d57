/*
 * Pairs a jackpot tier's fields with its columns: its bet range, default prize and growth, its
 * time limit, and the figures for winning.
 */
#include "studio/services/gamedata/sheets/ProgressiveJackpotVO.h"

namespace kestrane {

void ProgressiveJackpotVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(name, "name", false);
    SetVOVariable(betMinRange, "betMinRange", false);
    SetVOVariable(betMaxRange, "betMaxRange", false);
    SetVOVariable(defaultPrize, "defaultPrize", false);
    SetVOVariable(coinsPerSecond, "coinsPerSecond", false);
    SetVOVariable(timeLimit, "timeLimit", false);
    // The five columns jackpot1x to jackpot5x each fill a field of their own, so a sixth would
    // need a new field and a line here.
    SetVOVariable(jackpot1x, "jackpot1x", false);
    SetVOVariable(jackpot2x, "jackpot2x", false);
    SetVOVariable(jackpot3x, "jackpot3x", false);
    SetVOVariable(jackpot4x, "jackpot4x", false);
    SetVOVariable(jackpot5x, "jackpot5x", false);
    SetVOVariable(botWinpercent, "botWinpercent", false);
}

}  // namespace kestrane
