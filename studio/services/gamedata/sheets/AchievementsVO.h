/*
 * Carries the texts of one achievement, every one a string that starts out empty.
 */
#pragma once

#include <string>

#include "studio/services/gamedata/KEBasicVO.h"

namespace kestrane {

// One row of "achievements": an achievement's texts.
class AchievementsVO : public KEBasicVO {
public:
    // Must match the name in the game data exactly: under a wrong name GetVOArray finds no sheet
    // and returns an empty array.
    static constexpr const char* kSheetName = "achievements";

    void SetVOVariables() override;
    void SetVODictionary() override {}

    std::string id;
    std::string achievementName;
    std::string achievementdescription;
    std::string caption;
    std::string description;
    std::string notificationText;
    std::string achievementReward;
    std::string achievementPoints;
    std::string picture;
    std::string link;
    std::string action;
};

}  // namespace kestrane
