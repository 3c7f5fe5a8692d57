/*
 * Pairs a level and its eighteen prizes with their columns; the free and the paid row classes add
 * nothing and inherit this list.
 */
#include "studio/services/gamedata/sheets/DailyScratcherValuesVO.h"

namespace kestrane {

void DailyScratcherValuesVO::SetVOVariables() {
    SetVOVariable(Level, "Level", false);
    SetVOVariable(value1, "value1", false);
    SetVOVariable(value2, "value2", false);
    SetVOVariable(value3, "value3", false);
    SetVOVariable(value4, "value4", false);
    SetVOVariable(value5, "value5", false);
    SetVOVariable(value6, "value6", false);
    SetVOVariable(value7, "value7", false);
    SetVOVariable(value8, "value8", false);
    SetVOVariable(value9, "value9", false);
    SetVOVariable(value10, "value10", false);
    SetVOVariable(value11, "value11", false);
    SetVOVariable(value12, "value12", false);
    SetVOVariable(value13, "value13", false);
    SetVOVariable(value14, "value14", false);
    SetVOVariable(value15, "value15", false);
    SetVOVariable(value16, "value16", false);
    SetVOVariable(value17, "value17", false);
    // Each prize is a field of its own and not an array element, so a further column needs both a
    // new field and a new line here.
    SetVOVariable(value18, "value18", false);
}

}  // namespace kestrane
