#pragma once

#include <string>

namespace aam {

// The platform names of the event tracker.
class LMRAppPlatform {
public:
    LMRAppPlatform() = default;
    static const std::string PLATFORM_NONE;
    static const std::string PLATFORM_CANVAS;
    static const std::string PLATFORM_IOS;
    static const std::string PLATFORM_ANDROID;
    static const std::string PLATFORM_AMAZON;
    static const std::string PLATFORM_SAMSUNG;
};

}  // namespace aam
