#pragma once

#include <cstdint>

#include "LMREngine/Screens/LMRGameScreen.h"

namespace lumora {
class LMRBasicObject;
}

namespace oxb {

// The first screen of every run and of every reload: the studio logo "KT" fades out and the game
// logo "OXB" fades in, 0.01 of alpha per update, then the loading stub loads (or reloads) the game
// with the lobby, or the social-network login screen when the player has neither a session nor a
// cached token, as the screen to show after loading. The hand-over comes in update 204; the loading
// transition then updates only itself, so it happens once. No buttons: touches and the back key do
// nothing.
class SplashScreen : public lumora::LMRGameScreen {
public:
    explicit SplashScreen(bool reload) : reload_(reload) {}

    bool isReload() const { return reload_; }

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;

    // The logo being faded, and whether it is the game's.
    lumora::LMRBasicObject* currentLogo() const { return currentLogo_; }
    bool isGameLogoPhase() const { return gameLogoPhase_; }

private:
    // The laid-out logo, or an empty display object in its place when the layout lacks it, so that
    // the fades keep their timing and the hand-over still comes.
    lumora::LMRBasicObject* logoNamed(const char* name);
    void handOver();

    lumora::LMRBasicObject* currentLogo_ = nullptr;  // a display child
    bool gameLogoPhase_ = false;
    bool reload_;
    lumora::LMRBasicObject* gameLogo_ = nullptr;  // a display child
};

}  // namespace oxb
