/*
 * Pairs each achievement field with the sheet column of the same name, so that a row dictionary
 * can fill the object.
 */
#include "studio/services/gamedata/sheets/AchievementsVO.h"

namespace kestrane {

void AchievementsVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(achievementName, "achievementName", false);
    SetVOVariable(achievementdescription, "achievementdescription", false);
    SetVOVariable(caption, "caption", false);
    SetVOVariable(description, "description", false);
    SetVOVariable(notificationText, "notificationText", false);
    SetVOVariable(achievementReward, "achievementReward", false);
    // Points go into a text field like the reward, so a caller that adds them up must convert them
    // first.
    SetVOVariable(achievementPoints, "achievementPoints", false);
    SetVOVariable(picture, "picture", false);
    SetVOVariable(link, "link", false);
    SetVOVariable(action, "action", false);
}

}  // namespace kestrane
