#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The gifting popup, in which the player sends gifts to friends. So far the least form: recorded
// ("GiftingScreen") and showing the shared frame; its content comes with its subsystem.
class GiftingScreen : public StandInPopUp {
public:
    GiftingScreen();
};

}  // namespace oxb
