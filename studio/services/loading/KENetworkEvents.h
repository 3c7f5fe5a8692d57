#pragma once

#include <string>

namespace kestrane {

// Names of the connectivity poll's notifications, posted when the device's answer changes.
class KENetworkEvents {
public:
    KENetworkEvents() = delete;

    static const std::string& NetworkConnectionLost();
    static const std::string& NetworkConnectionGain();
};

}  // namespace kestrane
