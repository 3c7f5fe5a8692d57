#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// Greets a new player in the lobby: three captions, the starting coins and one button that
// collects the welcome bonus. The shared close button is hidden, so neither it nor the back key
// leaves the popup: only Collect does, and its close callback (the lobby's) starts the tutorial.
class WelcomeScreen : public PopUp {
public:
    static constexpr const char* kLayout = "WelcomeScreen";
    static constexpr const char* kCoinSource = "welcome_bonus";

    WelcomeScreen();

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    // Closes, then credits the welcome bonus once and marks it given.
    void Collect();

    // "You start with 25,000 Coins!"
    static std::string CoinText(long long coins);
};

}  // namespace oxb
