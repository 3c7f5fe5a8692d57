#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The more-games popup. So far the least form: recorded ("CrossPromoScreen") and showing the shared frame;
// its content comes with its subsystem.
class CrossPromoScreen : public StandInPopUp {
public:
    CrossPromoScreen();
};

}  // namespace oxb
