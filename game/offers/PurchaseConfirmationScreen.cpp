#include "game/offers/PurchaseConfirmationScreen.h"

#include "game/platform/TapjoyAdapter.h"

namespace oxb {

PurchaseConfirmationScreen::PurchaseConfirmationScreen(int coins, int tokens, int points, const std::string& name)
    : StandInPopUp("PurchaseConfirmationScreen " + std::to_string(coins) + " " + std::to_string(tokens) + " " +
                   std::to_string(points) + " " + name),
      coins_(coins),
      tokens_(tokens),
      points_(points),
      name_(name) {
    // Offer-wall points are spent on the wall as they are confirmed, so it does not report them again.
    if (name_ == kOfferWallName && coins_ > 0) {
        TapjoyAdapter::GetInstance()->spendTapPoints(coins_);
    }
}

}  // namespace oxb
