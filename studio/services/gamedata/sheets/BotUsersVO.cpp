/*
 * Pairs a tournament bot's three text fields with the columns that fill them.
 */
#include "studio/services/gamedata/sheets/BotUsersVO.h"

namespace kestrane {

void BotUsersVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(botName, "botName", false);
    SetVOVariable(profileImage, "profileImage", false);
}

}  // namespace kestrane
