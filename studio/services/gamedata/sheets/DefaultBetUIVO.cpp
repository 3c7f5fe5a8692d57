/*
 * Pairs the popup's three texts with the columns text1 to text3.
 */
#include "studio/services/gamedata/sheets/DefaultBetUIVO.h"

namespace kestrane {

void DefaultBetUIVO::SetVOVariables() {
    SetVOVariable(text1, "text1", false);
    SetVOVariable(text2, "text2", false);
    SetVOVariable(text3, "text3", false);
}

}  // namespace kestrane
