#pragma once

#include <cstdint>
#include <string>

#include "studio/slots/GenericSlotMachine.h"

namespace host {

// The machine the host shows for --machine when the game has no class for it: the engine's machine
// screen on a documents folder's machine, with the balance --coins gave.
class HostMachine : public kestrane::GenericSlotMachine {
public:
    HostMachine(const std::string& name, std::int64_t coins) : GenericSlotMachine(name), coins_(coins) {}

    void LoadContent() override;

private:
    std::int64_t coins_;
};

}  // namespace host
