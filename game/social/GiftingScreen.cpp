#include "game/social/GiftingScreen.h"

namespace oxb {

GiftingScreen::GiftingScreen() : StandInPopUp("GiftingScreen") {}

}  // namespace oxb
