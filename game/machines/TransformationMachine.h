#pragma once

#include <string>

#include "game/machines/GenericGlimmerhallMachine.h"

namespace oxb {

// The hold-and-respin machine the lobby opens for machine type 6. So far the game's base machine
// under the machine's name.
class TransformationMachine : public GenericGlimmerhallMachine {
public:
    explicit TransformationMachine(const std::string& machineName) : GenericGlimmerhallMachine(machineName) {}
};

}  // namespace oxb
