#pragma once

#include <string>

namespace kestrane {

// Names of the in-house error tracker's notifications.
class KEInhouseErrorEvents {
public:
    KEInhouseErrorEvents() = delete;

    // Carries a new report into the tracker's queue.
    static const std::string& AddToQueue();
};

}  // namespace kestrane
