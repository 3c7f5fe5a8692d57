#pragma once

#include <cstdint>
#include <string>

#include "studio/slots/GenericSlotMachine.h"

namespace host {

// The machine the host shows for --machine: the engine's machine screen on a documents folder's
// machine, with the balance --coins gave. A refused machine leaves its reason where the host reads
// it to end the run.
class HostMachine : public kestrane::GenericSlotMachine {
public:
    HostMachine(const std::string& name, std::int64_t coins, std::string* refusal)
        : GenericSlotMachine(name), coins_(coins), refusal_(refusal) {}

    void LoadContent() override;

private:
    std::int64_t coins_;
    std::string* refusal_;  // not owned: the host's, which outlives the run
};

}  // namespace host
