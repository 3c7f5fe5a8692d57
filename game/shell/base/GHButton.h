#pragma once

#include <string>
#include <type_traits>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Object.h"

namespace oxb {

enum GHButtonStates : int {
    ButtonDisabled = 0,
    ButtonEnabled = 1,
    ButtonHeld = 2,
};

// What a completed press calls on the button's target: a member without arguments (virtual
// members dispatch on the target as usual).
using GHButtonAction = void (engine::Object::*)();

// The game's button: a display object that a screen feeds with touches (it hears none itself). A
// press that goes down on the visible, enabled button holds it (sound, half alpha); lifting over
// the button fires the action after the button looks enabled again; moving off abandons the press.
// The target is not retained: the screen that owns the button outlives it. GL thread only.
class GHButton : public lumora::LMRBasicObject {
public:
    static constexpr const char* kDefaultSound = "button_click.wav";

    GHButton(engine::Object* target, GHButtonAction action);
    // Typed form: the action is a member of the target's class, checked at compile time.
    template <typename Target, typename Class>
    GHButton(Target* target, void (Class::*action)())
        : GHButton(asObject<Target, Class>(target), static_cast<GHButtonAction>(action)) {}
    ~GHButton() override;

    // Plain accessors: none changes the alpha or the held flag.
    virtual GHButtonStates getCurrentState() const { return currentState_; }
    virtual void setCurrentState(GHButtonStates state) { currentState_ = state; }
    // A first-layer button lives in the screen's scrolling world and gets touches in world points.
    virtual bool getInFirstLayer() const { return inFirstLayer_; }
    virtual void setInFirstLayer(bool inFirstLayer) { inFirstLayer_ = inFirstLayer; }
    // A touch-down reaches the button only where the screen's CanEnableTouchAtPoint allows.
    virtual bool getEnableTouchRect() const { return enableTouchRect_; }
    virtual void setEnableTouchRect(bool enableTouchRect) { enableTouchRect_ = enableTouchRect; }
    // Played when a press begins; empty is silent.
    virtual const std::string& getButtonSound() const { return buttonSound_; }
    virtual void setButtonSound(const std::string& sound) { buttonSound_ = sound; }

    virtual void ProcessButton();
    virtual void HoldGHButton();
    virtual void EnableGHButton();
    virtual void DisableGHButton();
    virtual void HandleTouchAtX(int x, int y);
    virtual void HandleTouchMoveAtX(int x, int y);
    virtual void HandleTouchEndAtX(int x, int y);

    // Offsets subtracted from touch points before the hit test, given in pixels of the drawn
    // offset (a scrolling strip's), so divided by the resolution factor, doubled on HD displays.
    void SetTranslationX(float value);
    void SetTranslationY(float value);
    float GetTranslationX() const { return translationX_; }
    float GetTranslationY() const { return translationY_; }

    bool IsHeld() const { return held_; }
    engine::Object* GetTarget() const { return target_; }

private:
    template <typename Target, typename Class>
    static engine::Object* asObject(Target* target) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the action must be a member of the target, an engine object");
        return static_cast<engine::Object*>(target);
    }
    // The hit test at the point less the translation, truncated toward zero.
    bool hits(int x, int y);
    static float translationDivisor();

    bool held_ = false;
    float translationX_ = 0.0f;
    float translationY_ = 0.0f;
    GHButtonAction action_ = nullptr;
    GHButtonStates currentState_ = ButtonEnabled;
    bool inFirstLayer_ = false;
    bool enableTouchRect_ = false;
    std::string buttonSound_ = kDefaultSound;
    engine::Object* target_ = nullptr;
};

}  // namespace oxb
