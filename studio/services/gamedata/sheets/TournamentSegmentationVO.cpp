/*
 * Passes every field of a tournament segment row to SetVOVariable under a key spelled like the
 * member, without comparing lower and higher bounds.
 */
#include "studio/services/gamedata/sheets/TournamentSegmentationVO.h"

namespace kestrane {

void TournamentSegmentationVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(balLowerBound, "balLowerBound", false);
    SetVOVariable(median, "median", false);
    SetVOVariable(balHigherBound, "balHigherBound", false);
    SetVOVariable(levelLowerBound, "levelLowerBound", false);
    SetVOVariable(levelHigherBound, "levelHigherBound", false);
    SetVOVariable(playerVisibleMinBetAmount, "playerVisibleMinBetAmount", false);
    // The key keeps the member's lower-case b in Maxbet, unlike MinBet above.
    SetVOVariable(playerVisibleMaxbetAmount, "playerVisibleMaxbetAmount", false);
    SetVOVariable(defaultBetAmount, "defaultBetAmount", false);
}

}  // namespace kestrane
