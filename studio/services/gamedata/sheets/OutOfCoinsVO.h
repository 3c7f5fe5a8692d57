#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "outOfCoins": an out-of-coins offer.
class OutOfCoinsVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "outOfCoins";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string type;
    std::string pack;
    long long coins = 0;
    int tokens = 0;
    std::string text;
    std::string offer;
};

}  // namespace kestrane
