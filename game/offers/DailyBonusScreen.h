#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The daily bonus pick game; a bought round when the player record's daily-bonus-purchased flag is
// set. So far the least form: recorded ("DailyBonusScreen", with " bought" for a bought round) and
// showing the shared frame; the game comes with the bonuses.
class DailyBonusScreen : public StandInPopUp {
public:
    DailyBonusScreen();

    bool isBought() const { return bought_; }

private:
    bool bought_;
};

}  // namespace oxb
