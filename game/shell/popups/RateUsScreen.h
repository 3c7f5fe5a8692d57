#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// Asks the player to rate the game. Rate records that the player went to rate ("isRateUsShown"),
// opens the game's page in the device's store app and closes; maybe-later only closes.
class RateUsScreen : public PopUp {
public:
    static constexpr const char* kRateUsShownKey = "isRateUsShown";

    RateUsScreen();

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void RateButtonAction();

    // The store app's link for a listing address: the Amazon or Google Play web page's last path
    // part behind "amzn://apps/" or "market://"; any other address unchanged.
    static std::string StoreLinkForListing(const std::string& address);
};

}  // namespace oxb
