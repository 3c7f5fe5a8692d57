/*
 * Creates the shared display settings on first use and holds the few operations that do more than
 * read or write one value. The window size set by SetWindowSize is copied into the world size and
 * is also what iPadMode tests. The launch callback is stored first and called later by Launch.
 */
#include "LMREngine/Settings/EngineUtils.h"

#include <cmath>

#include "LMREngine/Screens/LMRScreenManager.h"

namespace lumora {
namespace {

EngineUtils* gInstance = nullptr;

}  // namespace

EngineUtils* EngineUtils::GetInstance() {
    if (gInstance == nullptr) {
        gInstance = new EngineUtils();
        gInstance->initialise();
    }
    return gInstance;
}

void EngineUtils::initialise() {
    screenManager = new LMRScreenManager();
    // The window size is still 0 on first use, so the world size is too until SetWindowSize is
    // called.
    worldWidth_ = static_cast<float>(GetInstance()->windowWidth);
    worldHeight_ = static_cast<float>(GetInstance()->windowHeight);
    setAutoNonRetinaTextureSupport(false);
}

void EngineUtils::SetLaunchFunc(engine::Object* target, LMRLaunchFunction function) {
    // Kept as a plain pointer without a reference: the target must outlive its registration.
    launchTarget_ = target;
    launchFunction_ = function;
}

void EngineUtils::Launch() {
    if (launchTarget_ != nullptr && launchFunction_ != nullptr) {
        (launchTarget_->*launchFunction_)();
    }
}

void EngineUtils::SetWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    setWorldWidth(static_cast<float>(width));
    setWorldHeight(static_cast<float>(height));
}

void EngineUtils::ResetScreenToOriginalSize() {
    setScreenZoomFactor(1.0f);
    setCameraX(0.0f);
    setCameraY(0.0f);
}

// Moves a fraction of the gap per call: from 0 to 100 with divisor 10 it gives 10, then 19. Such
// steps keep shrinking, so a gap below 2 jumps straight to the target. The divisor must not be 0.
float EngineUtils::FollowValue(float current, float target, float divisor) {
    if (std::fabs(target - current) < 2.0f) {
        return target;
    }
    return current + (target - current) / divisor;
}

bool EngineUtils::iPadMode() {
    const EngineUtils* settings = GetInstance();
    return settings->getCurrentPlatform() == 1 &&
           (settings->windowWidth == 1024 || settings->windowWidth == 2048);
}

void EngineUtils::setVersionNumber(engine::String* value) {
    if (value == versionNumber_) {
        return;
    }
    // The new string is retained before the old one is released; null just drops the old one.
    if (value != nullptr) {
        value->retain();
    }
    if (versionNumber_ != nullptr) {
        versionNumber_->release();
    }
    versionNumber_ = value;
}

void EngineUtils::ResetDisplayValuesForTesting() {
    pendingScreen = nullptr;
    replaceAllScreens = false;
    draggedObject = nullptr;
    dragStartX = dragStartY = 0;
    windowWidth = windowHeight = designWidth = designHeight = 0;
    soundVolume_ = musicVolume_ = 1.0f;
    orientation_ = LMR_UI_INTERFACE_ORIENTATION_DEFAULT;
    platform_ = PLATFORM_DEFAULT;
    cameraX_ = cameraY_ = 0.0f;
    isHDIpad_ = isIPad_ = isIPhone5_ = isHDDisplay_ = false;
    worldWidth_ = worldHeight_ = 0.0f;
    maxZoomFactor_ = 2.0f;
    minZoomFactor_ = 1.0f;
    screenZoomFactor_ = 1.0f;
    ptmRatio_ = 32.0f;
    // Goes through the setter so that the reference on the old string is given back.
    setVersionNumber(nullptr);
    resolutionHandler_ = 1.0f;
    screenWidthOffset_ = screenHeightOffset_ = 0;
    autoNonRetinaTextureSupport_ = false;
}

}  // namespace lumora
