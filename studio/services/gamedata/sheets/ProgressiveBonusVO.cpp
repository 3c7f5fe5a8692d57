/*
 * Pairs a streak day with the extra paid for it, both integers.
 */
#include "studio/services/gamedata/sheets/ProgressiveBonusVO.h"

namespace kestrane {

void ProgressiveBonusVO::SetVOVariables() {
    SetVOVariable(dayCount, "dayCount", false);
    SetVOVariable(value, "value", false);
}

}  // namespace kestrane
