#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The popup for inviting friends to the game. So far the least form: recorded ("InviteFriendsPopUp") and
// showing the shared frame; its content comes with its subsystem.
class InviteFriendsPopUp : public StandInPopUp {
public:
    InviteFriendsPopUp();
};

}  // namespace oxb
