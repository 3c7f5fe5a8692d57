#pragma once

#include <type_traits>

#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

class LMRBasicObject;
class LMRGameLayer;
class LMRGameScreen;
class LMRScreenManager;

enum LMR_UI_INTERFACE_ORIENTATION {
    LMR_UI_INTERFACE_ORIENTATION_DEFAULT = 0,
    LMR_UI_INTERFACE_ORIENTATION_ALTERNATE = 1,
};

enum PLATFORMS {
    PLATFORM_DEFAULT = 0,
    PLATFORM_TABLET = 1,
};

// A member function of an engine object without arguments: the launch callback.
using LMRLaunchFunction = void (engine::Object::*)();

// The framework's one settings object for the display: device flags, how the design area is
// fitted into the window, camera and zoom, and the screen stack. GL thread only; made on first
// use, never destroyed.
class EngineUtils {
public:
    static EngineUtils* GetInstance();

    EngineUtils(const EngineUtils&) = delete;
    EngineUtils& operator=(const EngineUtils&) = delete;

    void SetLaunchFunc(engine::Object* target, LMRLaunchFunction function);
    template <typename Target, typename Class>
    void SetLaunchFunc(Target* target, void (Class::*function)()) {
        static_assert(std::is_base_of<engine::Object, Class>::value && std::is_base_of<Class, Target>::value,
                      "the launch function must be a member of the target, an engine object");
        SetLaunchFunc(static_cast<engine::Object*>(target), static_cast<LMRLaunchFunction>(function));
    }
    // Calls the launch callback; nothing when none is registered.
    void Launch();

    // The game layer calls this when it measures the window. The world size follows the window, so
    // that nothing reading it before a screen sets its own sees zero.
    void SetWindowSize(int width, int height);

    void ResetScreenToOriginalSize();
    static float FollowValue(float current, float target, float divisor);
    static bool iPadMode();

    float getSoundVolume() const { return soundVolume_; }
    void setSoundVolume(float volume) { soundVolume_ = volume; }
    float getMusicVolume() const { return musicVolume_; }
    void setMusicVolume(float volume) { musicVolume_ = volume; }

    virtual LMR_UI_INTERFACE_ORIENTATION getLMRUIInterfaceOrientation() const { return orientation_; }
    virtual void setLMRUIInterfaceOrientation(LMR_UI_INTERFACE_ORIENTATION value) { orientation_ = value; }
    virtual PLATFORMS getCurrentPlatform() const { return platform_; }
    virtual void setCurrentPlatform(PLATFORMS value) { platform_ = value; }
    virtual float getCameraX() const { return cameraX_; }
    virtual void setCameraX(float value) { cameraX_ = value; }
    virtual float getCameraY() const { return cameraY_; }
    virtual void setCameraY(float value) { cameraY_ = value; }
    virtual bool getIsHDIpad() const { return isHDIpad_; }
    virtual void setIsHDIpad(bool value) { isHDIpad_ = value; }
    virtual bool getIsIPad() const { return isIPad_; }
    virtual void setIsIPad(bool value) { isIPad_ = value; }
    virtual bool getIsIPhone5() const { return isIPhone5_; }
    virtual void setIsIPhone5(bool value) { isIPhone5_ = value; }
    virtual bool getIsHDDisplay() const { return isHDDisplay_; }
    virtual void setIsHDDisplay(bool value) { isHDDisplay_ = value; }
    virtual float getWorldWidth() const { return worldWidth_; }
    virtual void setWorldWidth(float value) { worldWidth_ = value; }
    virtual float getWorldHeight() const { return worldHeight_; }
    virtual void setWorldHeight(float value) { worldHeight_ = value; }
    virtual float getMaxZoomFactor() const { return maxZoomFactor_; }
    virtual void setMaxZoomFactor(float value) { maxZoomFactor_ = value; }
    virtual float getMinZoomFactor() const { return minZoomFactor_; }
    virtual void setMinZoomFactor(float value) { minZoomFactor_ = value; }
    virtual float getScreenZoomFactor() const { return screenZoomFactor_; }
    virtual void setScreenZoomFactor(float value) { screenZoomFactor_ = value; }
    virtual float getPtmRatio() const { return ptmRatio_; }
    virtual void setPtmRatio(float value) { ptmRatio_ = value; }
    virtual engine::String* getVersionNumber() const { return versionNumber_; }
    // Holds one reference on the string it keeps.
    virtual void setVersionNumber(engine::String* value);
    virtual float getResolutionHandler() const { return resolutionHandler_; }
    virtual void setResolutionHandler(float value) { resolutionHandler_ = value; }
    virtual int getscreenWidthOffset() const { return screenWidthOffset_; }
    virtual void setscreenWidthOffset(int value) { screenWidthOffset_ = value; }
    virtual int getscreenHeightOffset() const { return screenHeightOffset_; }
    virtual void setscreenHeightOffset(int value) { screenHeightOffset_ = value; }
    virtual bool getAutoNonRetinaTextureSupport() const { return autoNonRetinaTextureSupport_; }
    virtual void setAutoNonRetinaTextureSupport(bool value) { autoNonRetinaTextureSupport_ = value; }

    // Test seam: every display value back to its start value (the screen stack, the root layer and
    // the launch callback stay).
    void ResetDisplayValuesForTesting();

    LMRGameLayer* rootLayer = nullptr;
    LMRScreenManager* screenManager = nullptr;  // owned
    LMRGameScreen* pendingScreen = nullptr;
    bool replaceAllScreens = false;
    LMRBasicObject* draggedObject = nullptr;
    int dragStartX = 0;
    int dragStartY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int designWidth = 0;
    int designHeight = 0;

private:
    EngineUtils() = default;
    // Fills the start values; runs once the instance is recorded, since it reads it back.
    void initialise();

    float soundVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    LMR_UI_INTERFACE_ORIENTATION orientation_ = LMR_UI_INTERFACE_ORIENTATION_DEFAULT;
    PLATFORMS platform_ = PLATFORM_DEFAULT;
    float cameraX_ = 0.0f;
    float cameraY_ = 0.0f;
    bool isHDIpad_ = false;
    bool isIPad_ = false;
    bool isIPhone5_ = false;
    bool isHDDisplay_ = false;
    float worldWidth_ = 0.0f;
    float worldHeight_ = 0.0f;
    float maxZoomFactor_ = 2.0f;
    float minZoomFactor_ = 1.0f;
    float screenZoomFactor_ = 1.0f;
    float ptmRatio_ = 32.0f;
    engine::String* versionNumber_ = nullptr;
    float resolutionHandler_ = 1.0f;
    int screenWidthOffset_ = 0;
    int screenHeightOffset_ = 0;
    bool autoNonRetinaTextureSupport_ = false;
    engine::Object* launchTarget_ = nullptr;
    LMRLaunchFunction launchFunction_ = nullptr;
};

}  // namespace lumora
