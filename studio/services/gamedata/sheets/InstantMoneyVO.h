#pragma once

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "InstantMoney": one instant-money prize.
class InstantMoneyVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "InstantMoney";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    int id = 0;
    int value = 0;
};

}  // namespace kestrane
