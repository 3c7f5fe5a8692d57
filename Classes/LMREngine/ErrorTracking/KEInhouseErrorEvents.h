#pragma once

#include <string>

namespace kestrane {

// Names of the in-house error tracker's notifications.
class KEInhouseErrorEvents {
public:
    KEInhouseErrorEvents() = delete;

    // Carries a new report (a KEInhouseErrorQueueObject) into the tracker's queue.
    static const std::string& AddToQueue();
    // Asks for the oldest waiting report to be sent; carries nothing.
    static const std::string& CallErrorTracking();
    // Carries the tracker's reply text, or "ERROR".
    static const std::string& ErrorTrackingCalled();
};

}  // namespace kestrane
