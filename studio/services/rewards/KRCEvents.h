#pragma once

#include <string>

namespace kestrane {

// Names of the rewards club's notifications.
class KRCEvents {
public:
    KRCEvents() = delete;

    static const std::string& OnInitialize();
    static const std::string& OnInitializeFailed();
};

}  // namespace kestrane
