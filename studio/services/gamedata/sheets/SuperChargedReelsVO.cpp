/*
 * Pairs a machine's steering settings with their columns, with rigActive as an int and not a bool.
 */
#include "studio/services/gamedata/sheets/SuperChargedReelsVO.h"

namespace kestrane {

void SuperChargedReelsVO::SetVOVariables() {
    SetVOVariable(machineName, "machineName", false);
    SetVOVariable(rigPosition, "rigPosition", false);
    SetVOVariable(targetRTP, "targetRTP", false);
    SetVOVariable(numSpins, "numSpins", false);
    SetVOVariable(frequency, "frequency", false);
    SetVOVariable(rigActive, "rigActive", false);
    SetVOVariable(reelCount, "reelCount", false);
    // The reel strips stay shared with the row, so editing them here alters the loaded game data.
    SetVOVariable(reelStrips, "reelStrips", false);
}

}  // namespace kestrane
