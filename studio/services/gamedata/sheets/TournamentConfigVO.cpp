/*
 * Passes every field of a tournament rules row to the base class's SetVOVariable under a key
 * spelled exactly like the member; no value is checked here, so minimums and maximums arrive
 * unordered.
 */
#include "studio/services/gamedata/sheets/TournamentConfigVO.h"

namespace kestrane {

void TournamentConfigVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(minDuration, "minDuration", false);
    SetVOVariable(maxDuration, "maxDuration", false);
    SetVOVariable(maxUsers, "maxUsers", false);
    SetVOVariable(minBet, "minBet", false);
    SetVOVariable(maxBet, "maxBet", false);
    SetVOVariable(gap, "gap", false);
    SetVOVariable(firstPrize, "firstPrize", false);
    SetVOVariable(secondPrize, "secondPrize", false);
    SetVOVariable(thirdPrize, "thirdPrize", false);
}

}  // namespace kestrane
