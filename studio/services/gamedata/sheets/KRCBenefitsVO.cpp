/*
 * Pairs a benefit's name with a text column and its factors, tier0 to tier4, with one float column
 * each.
 */
#include "studio/services/gamedata/sheets/KRCBenefitsVO.h"

namespace kestrane {

void KRCBenefitsVO::SetVOVariables() {
    SetVOVariable(benefit, "benefit", false);
    SetVOVariable(tier0, "tier0", false);
    SetVOVariable(tier1, "tier1", false);
    SetVOVariable(tier2, "tier2", false);
    SetVOVariable(tier3, "tier3", false);
    SetVOVariable(tier4, "tier4", false);
}

}  // namespace kestrane
