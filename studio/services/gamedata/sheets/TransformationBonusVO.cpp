/*
 * Passes the three integer fields of a bonus row to SetVOVariable under keys matching their names.
 */
#include "studio/services/gamedata/sheets/TransformationBonusVO.h"

namespace kestrane {

void TransformationBonusVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(bonusSymbolCount, "bonusSymbolCount", false);
    SetVOVariable(bonusMultiplierValue, "bonusMultiplierValue", false);
}

}  // namespace kestrane
