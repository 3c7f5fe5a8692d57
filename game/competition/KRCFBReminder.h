#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The popup asking the player to connect the social network for the rewards club; it calls its close
// callback once it has gone. So far the least form: recorded ("KRCFBReminder") and showing the shared
// frame; its content comes with its subsystem.
class KRCFBReminder : public StandInPopUp {
public:
    KRCFBReminder();
};

}  // namespace oxb
