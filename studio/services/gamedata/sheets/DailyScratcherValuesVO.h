#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// A row of a daily scratcher sheet: the prizes of a level. The free and the paid scratcher sheets
// have the same columns.
class DailyScratcherValuesVO : public KEBasicVO {
public:
    void SetVOVariables() override;
    void SetVODictionary() override {}

    int Level = 0;
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
    int value5 = 0;
    int value6 = 0;
    int value7 = 0;
    int value8 = 0;
    int value9 = 0;
    int value10 = 0;
    int value11 = 0;
    int value12 = 0;
    int value13 = 0;
    int value14 = 0;
    int value15 = 0;
    int value16 = 0;
    int value17 = 0;
    int value18 = 0;
};

}  // namespace kestrane
