#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "inAppPurchase": a coin pack as the game data describes it.
class InAppPurchaseVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "inAppPurchase";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string id;
    float price = 0.0f;
    long long value = 0;
    int isOffer = 0;
    float analyticsPrice = 0.0f;
    std::string packName;
    std::string type;
    long long baseAmount = 0;
    int percentageFree = 0;
    int isSpender = 0;
    int defaultSelect = 0;
};

}  // namespace kestrane
