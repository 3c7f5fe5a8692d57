/*
 * Builds each event name once, on the first call of its method, and returns the same string by
 * reference from then on, so that no call copies it.
 */
#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"

namespace kestrane {

const std::string& KEInhouseErrorEvents::AddToQueue() {
    static const std::string name = "KEInhouseErrorEvents::AddToQueue";
    return name;
}

const std::string& KEInhouseErrorEvents::CallErrorTracking() {
    static const std::string name = "KEInhouseErrorEvents::CallErrorTracking";
    return name;
}

const std::string& KEInhouseErrorEvents::ErrorTrackingCalled() {
    static const std::string name = "KEInhouseErrorEvents::ErrorTrackingCalled";
    return name;
}

}  // namespace kestrane
