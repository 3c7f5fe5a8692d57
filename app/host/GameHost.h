#pragma once

#include <ostream>

#include "app/host/HostOptions.h"

namespace host {

// Starts the engine for the options given and runs the frame loop. Output goes to the given stream
// so tests can read it.
class GameHost {
public:
    explicit GameHost(HostOptions options) : options_(std::move(options)) {}

    // The process's exit code.
    int run(std::ostream& out, std::ostream& err);

private:
    HostOptions options_;
};

}  // namespace host
