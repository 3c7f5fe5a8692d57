/*
 * Defines the platform names; a tracker begins with PLATFORM_NONE and reports whatever text
 * configure was given as its appPlatform field.
 */
#include "LMREngine/Analytics/LMRAppPlatform.h"

namespace aam {

const std::string LMRAppPlatform::PLATFORM_NONE;
const std::string LMRAppPlatform::PLATFORM_CANVAS = "P_CANVAS";
const std::string LMRAppPlatform::PLATFORM_IOS = "P_IOS";
const std::string LMRAppPlatform::PLATFORM_ANDROID = "P_ANDROID";
const std::string LMRAppPlatform::PLATFORM_AMAZON = "P_AMAZON";
const std::string LMRAppPlatform::PLATFORM_SAMSUNG = "P_SAMSUNG";

}  // namespace aam
