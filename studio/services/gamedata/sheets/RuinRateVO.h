#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "ruinRate": a level (id), the experience at which it ends and its rewards.
class RuinRateVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "ruinRate";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    long long xpRequired = 0;
    int scatterBonusXpPerSpin = 0;
    int levelUpBonus = 0;
    int hourlyBonusAwarded = 0;
    int scatterPercentage = 0;
    int zephTokenAwarded = 0;
    int krcPoints = 0;
};

}  // namespace kestrane
