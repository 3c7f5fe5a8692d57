#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The rewards-club tier-up popup. So far the least form: recorded ("KRCTierUp") and showing the shared
// frame; its content comes with its subsystem.
class KRCTierUp : public StandInPopUp {
public:
    KRCTierUp();
};

}  // namespace oxb
