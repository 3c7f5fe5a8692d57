#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "TransformationBonus": a bonus multiplier by symbol count.
class TransformationBonusVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "TransformationBonus";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    int bonusSymbolCount = 0;
    int bonusMultiplierValue = 0;
};

}  // namespace kestrane
