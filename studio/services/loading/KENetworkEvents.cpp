/*
 * Keeps the two connectivity notification names as function-local statics, built on first use, so
 * repeated calls return the same string.
 */
#include "studio/services/loading/KENetworkEvents.h"

namespace kestrane {

const std::string& KENetworkEvents::NetworkConnectionLost() {
    static const std::string name = "KENetworkEventsNetworkConnectionLost";
    return name;
}

const std::string& KENetworkEvents::NetworkConnectionGain() {
    static const std::string name = "KENetworkEventsNetworkConnectionGain";
    return name;
}

}  // namespace kestrane
