#include "game/offers/PurchaseConfirmationScreen.h"

namespace oxb {

PurchaseConfirmationScreen::PurchaseConfirmationScreen(int coins, int tokens, int points, const std::string& name)
    : StandInPopUp("PurchaseConfirmationScreen " + std::to_string(coins) + " " + std::to_string(tokens) + " " +
                   std::to_string(points) + " " + name),
      coins_(coins),
      tokens_(tokens),
      points_(points),
      name_(name) {}

}  // namespace oxb
