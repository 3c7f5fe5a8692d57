#pragma once

#include <string>

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The confirmation of a purchase or of offer-wall points: the coins, tokens and rewards-club points
// and the pack's name. So far the least form: recorded ("PurchaseConfirmationScreen 55000 2 10
// pack_id") and showing the shared frame; the crediting it does on loading comes with the store.
// Offer-wall points (the name kOfferWallName) are spent on the offer wall when it is made.
class PurchaseConfirmationScreen : public StandInPopUp {
public:
    static constexpr const char* kOfferWallName = "TAPJOY";

    PurchaseConfirmationScreen(int coins, int tokens, int points, const std::string& name);

    int getCoins() const { return coins_; }
    int getTokens() const { return tokens_; }
    int getPoints() const { return points_; }
    const std::string& getName() const { return name_; }

private:
    int coins_;
    int tokens_;
    int points_;
    std::string name_;
};

}  // namespace oxb
