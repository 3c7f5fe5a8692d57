#pragma once

#include "LMREngine/Screens/LMRGameScreen.h"

namespace oxb {

// The splash screen. So far an empty screen that keeps whether it reloads the game; its logos and
// the hand-over to the loading stub come with the shell.
class SplashScreen : public lumora::LMRGameScreen {
public:
    explicit SplashScreen(bool reload) : reload_(reload) {}

    bool isReload() const { return reload_; }

private:
    bool reload_;
};

}  // namespace oxb
