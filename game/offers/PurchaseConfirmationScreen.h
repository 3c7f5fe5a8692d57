#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// What a completed purchase or an offer-wall reward brought: coins, tokens and rewards-club points.
// Loading it adds the purchase's club points to the record, or the offer-wall coins (the name
// kOfferWallName), once; the purchase itself was credited by the HUD before it opened. GL thread
// only.
class PurchaseConfirmationScreen : public PopUp {
public:
    static constexpr const char* kOfferWallName = "TAPJOY";
    static constexpr const char* kLayout = "PurchaseConfirmationScreen";

    PurchaseConfirmationScreen(int coins, int tokens, int points, const std::string& name);

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    int getCoins() const { return coins_; }
    int getTokens() const { return tokens_; }
    int getPoints() const { return points_; }
    const std::string& getName() const { return name_; }

private:
    bool offerWall() const { return name_ == kOfferWallName; }
    // Whether the layout's pieces of that type belong to these amounts.
    bool piecesMatch(const std::string& type) const;
    lumora::LMRBasicObject* makeLabel(const std::string& name, int x, int y, int w);
    void credit();
    float centreXOf(const char* name) const;

    int tokens_;
    int coins_;
    int points_;
    std::string name_;
    bool credited_ = false;
};

}  // namespace oxb
