#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "KRCBenefits": a rewards-club benefit's factor for each of the five tiers.
class KRCBenefitsVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "KRCBenefits";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string benefit;
    float tier0 = 0.0f;
    float tier1 = 0.0f;
    float tier2 = 0.0f;
    float tier3 = 0.0f;
    float tier4 = 0.0f;
};

}  // namespace kestrane
