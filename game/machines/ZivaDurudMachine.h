#pragma once

#include <string>

#include "game/machines/ExpandingWildsMachine.h"

namespace oxb {

// The cold-wilds machine the lobby opens for machine types 2 to 5. So far an expanding-wilds
// machine under the machine's name.
class ZivaDurudMachine : public ExpandingWildsMachine {
public:
    explicit ZivaDurudMachine(const std::string& machineName) : ExpandingWildsMachine(machineName) {}
};

}  // namespace oxb
