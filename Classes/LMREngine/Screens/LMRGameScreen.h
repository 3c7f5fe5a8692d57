#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LMREngine/Display/DisplayContainer.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "engine/scene/Acceleration.h"

namespace engine {
class Touch;
}

namespace lumora {

class LMRBasicObject;
class LMRTexture2D;

// The base of every screen and popup: the hooks the screen stack and the loading transition call,
// the textures preloaded for the screen, sound, a zoom-and-scroll camera and the layout from the
// screen's layout file. Touch coordinates are design points with y up. GL thread only.
class LMRGameScreen : public DisplayContainer {
public:
    LMRGameScreen();
    // Gives back one texture reference per listed name, then cleans up the texture cache.
    ~LMRGameScreen() override;

    virtual void LoadContent();
    virtual void UnloadContent() {}
    virtual void ScreenRevealed() {}
    virtual void Update(std::int64_t milliseconds) { (void)milliseconds; }
    void Draw() override { DisplayContainer::Draw(); }
    virtual void HandleTouchAtX(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void HandleTouchMoveAtX(int x, int y);
    virtual void HandleTouchEndAtX(int x, int y);
    virtual void HandleObjectDrop(engine::Object* object, int x, int y) {
        (void)object;
        (void)x;
        (void)y;
    }
    virtual void HandlePinchZoom(float zoom, engine::Point centre, int flag);
    virtual void HandleScreenScrolling(float x, float y);
    // The names of the textures the loading transition preloads into the slots, or null.
    virtual engine::Array* GetTextureNames() { return nullptr; }
    virtual void HandleBackButton() {}
    // Pauses all sound effects and the background music.
    virtual void HandleHomeButton();
    // A laid-out object that is not a plain display object; null makes nothing.
    virtual LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h);

    // The stack removes the screen at its next per-frame step.
    void ExitScreen() { exit_ = true; }
    // Tells the loading transition that this screen is ready to be revealed.
    void RevealScreen();
    bool IsExiting() const { return exit_; }
    void SetExiting(bool exiting) { exit_ = exiting; }
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }

    void EnableZoom();
    void DisableZoom() { zoomEnabled_ = false; }
    void EnableScreenScroll() { scrollEnabled_ = true; }
    void DisableScreenScroll() { scrollEnabled_ = false; }
    bool IsZoomEnabled() const { return zoomEnabled_; }
    bool IsScreenScrollEnabled() const { return scrollEnabled_; }

    // Texture slots, filled by the loading transition in the order of GetTextureNames. They grow as
    // needed; a slot never filled reads null. Not owned: the names list gives the references back.
    void SetTextureAtSlot(std::size_t slot, LMRTexture2D* texture);
    LMRTexture2D* GetTextureAtSlot(std::size_t slot) const;
    std::size_t GetTextureSlotCount() const { return textureSlots_.size(); }
    // Names of textures this screen holds one reference to each; the destructor unloads them.
    engine::Array* GetTextureNameList() const { return textureNames_; }
    void AddTextureName(const std::string& name);

    // Sound and music through the engine's audio player; file names go to it unchanged.
    void PlayBackgroundMusic(const std::string& file, bool loop);
    int PlaySoundEffectSimple(const std::string& file, bool loop);
    void StopSoundEffectWithID(int id);
    void StopAllSoundEffects();
    void StopBackgroundMusic();
    void PauseBackgroundMusic();
    void ResumeBackgroundMusic();
    bool IsBackgroundMusicPlaying();
    void PauseAllSoundEffects();
    void ResumeAllSoundEffects();

    // Camera conversions with the engine settings' camera and zoom.
    static float ScreenToWorldX(float x);
    static float ScreenToWorldY(float y);
    static float WorldToScreenX(float x);
    static float WorldToScreenY(float y);
    static float Clamp(float value, float low, float high);
    static void ClampCamera();

    // The single-touch route: the touch's view location, turned to y up, truncated.
    void TouchBegan(engine::Touch* touch);
    void TouchMoved(engine::Touch* touch);
    void TouchEnded(engine::Touch* touch);
    static engine::Point convertViewPointToOpenGL(const engine::Point& point);
    static void TranslateObjectForiPad(LMRBasicObject* object);
    static void ApplyObjectScaleFromCenter(LMRBasicObject* object, float scale);
    virtual void DragOver(LMRBasicObject* object, int x, int y) {
        (void)object;
        (void)x;
        (void)y;
    }
    // A reading of the accelerometer; the sender may be null. Does nothing.
    virtual void HandleAcceleroMeter(engine::Object* accelerometer,
                                     const engine::Acceleration& acceleration) {
        (void)accelerometer;
        (void)acceleration;
    }
    virtual void CallBack(int a, int b) {
        (void)a;
        (void)b;
    }

    // The layout file "<path>_layout_iPhone4.json": loads the screen's sheets, makes a display
    // object of every "bo" object and hands every other object to CreateCustomObject. A missing or
    // invalid file logs and lays out nothing.
    void LayoutScreen(const std::string& path, int sheetCount);
    LMRBasicObject* LayoutObject(engine::Dictionary* element, const std::string& screenName, int sheetCount);
    LMRBasicObject* CreateBasicObject(engine::String* fullName, int x, int y, bool animated);
    // The first laid-out object of that name, or null with a log line.
    LMRBasicObject* GetLayoutObjectByName(const std::string& name) const;
    std::size_t GetLayoutObjectCount() const { return layoutObjects_.size(); }
    LMRBasicObject* GetLayoutObjectAt(std::size_t index) const;

private:
    std::vector<LMRTexture2D*> textureSlots_;
    bool exit_ = false;
    bool active_ = false;
    bool zoomEnabled_ = false;
    bool scrollEnabled_ = false;
    float lastScrollX_ = 0.0f;
    float lastScrollY_ = 0.0f;
    int scrollMoveCount_ = 0;
    engine::Array* textureNames_;
    std::vector<LMRBasicObject*> layoutObjects_;  // plain pointers: children or the custom maker's
};

}  // namespace lumora
