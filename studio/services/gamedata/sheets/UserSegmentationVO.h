#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "userSegmentation": how much a player action counts for each engagement score.
class UserSegmentationVO : public KEBasicVO {
public:
    static constexpr const char* kSheetName = "userSegmentation";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string userAction;
    float activity_factor = 0.0f;
    float monetization_factor = 0.0f;
    float virality_factor = 0.0f;
};

}  // namespace kestrane
