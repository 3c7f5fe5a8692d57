#include "game/social/InviteFriendsPopUp.h"

namespace oxb {

InviteFriendsPopUp::InviteFriendsPopUp() : StandInPopUp("InviteFriendsPopUp") {}

}  // namespace oxb
