#pragma once

#include <string>

#include "game/machines/GenericGlimmerhallMachine.h"

namespace oxb {

// The expanding-wilds machine the lobby opens for machine types 0 and 1. So far the game's base
// machine under the machine's name; once its content is loaded the machine loading look is given
// back, except by the bonus games, which keep it for the machine they return to.
class ExpandingWildsMachine : public GenericGlimmerhallMachine {
public:
    explicit ExpandingWildsMachine(const std::string& machineName);

    void LoadContent() override;
};

}  // namespace oxb
