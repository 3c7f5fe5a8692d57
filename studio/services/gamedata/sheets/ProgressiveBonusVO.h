#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "progressiveBonus": the daily-bonus extra for a day of the streak.
class ProgressiveBonusVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "progressiveBonus";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int dayCount = 0;
    int value = 0;
};

}  // namespace kestrane
