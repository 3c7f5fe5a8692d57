/*
 * Pairs a prize's integer id and value with their columns.
 */
#include "studio/services/gamedata/sheets/InstantMoneyVO.h"

namespace kestrane {

void InstantMoneyVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(value, "value", false);
}

}  // namespace kestrane
