/*
 * Pairs the bet options of one balance segment with their columns, amounts as numbers and the
 * visible range as an array.
 */
#include "studio/services/gamedata/sheets/BetStructureVO.h"

namespace kestrane {

void BetStructureVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(playerCoinBalanceExceeding, "playerCoinBalanceExceeding", false);
    SetVOVariable(defaultBetAmount, "defaultBetAmount", false);
    SetVOVariable(defaultLines, "defaultLines", false);
    SetVOVariable(defaultTotalBetAmount, "defaultTotalBetAmount", false);
    SetVOVariable(playerVisibleMinBetAmount, "playerVisibleMinBetAmount", false);
    SetVOVariable(playerVisibleMaxbetAmount, "playerVisibleMaxbetAmount", false);
    // The field is a pointer into the row, so changing the array through it changes the sheet for
    // later readers.
    SetVOVariable(playerVisibleBetRange, "playerVisibleBetRange", false);
}

}  // namespace kestrane
