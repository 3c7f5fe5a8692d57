#include "game/offers/CrossPromoScreen.h"

namespace oxb {

CrossPromoScreen::CrossPromoScreen() : StandInPopUp("CrossPromoScreen") {}

}  // namespace oxb
