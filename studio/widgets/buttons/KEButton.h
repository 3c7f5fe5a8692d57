#pragma once

#include <string>
#include <type_traits>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Object.h"

namespace kestrane {

// Also the index of the frame an animated button shows for the state.
enum KEButtonStates : int {
    KEButtonEnabled = 0,
    KEButtonHeld = 1,
    KEButtonDisabled = 2,
};

// What a button calls on its target when it fires, with its callback object.
using KEButtonSelector = void (engine::Object::*)(engine::Object*);

// The kit's button: one frame per state, a held look while a finger is on it, a sound when held,
// and a call of the target's selector when a touch that went down on it lifts on it. The target is
// not retained (its owner outlives the button); the callback object is. GL thread only.
class KEButton : public lumora::LMRBasicObject {
public:
    KEButton(engine::Object* target, KEButtonSelector selector, engine::Object* callbackObject);
    // Typed form: the selector is a member of the target's class, checked at compile time.
    template <typename Target, typename Class>
    KEButton(Target* target, void (Class::*selector)(engine::Object*), engine::Object* callbackObject)
        : KEButton(asObject<Target, Class>(target), static_cast<KEButtonSelector>(selector), callbackObject) {
    }
    ~KEButton() override;

    virtual void ProcessButton();
    virtual void HoldButton();
    virtual void SetButtonState(KEButtonStates state);
    virtual KEButtonStates getCurrentState() const { return currentState_; }
    virtual const std::string& getButtonSound() const { return buttonSound_; }
    virtual void setButtonSound(const std::string& sound) { buttonSound_ = sound; }
    virtual void EnableButton();
    virtual void DisableButton();
    virtual void HandleTouchAtX(int x, int y);
    virtual void HandleTouchMoveAtX(int x, int y);
    virtual void HandleTouchEndAtX(int x, int y);
    virtual void ChangeTargetFunction(engine::Object* target, KEButtonSelector selector,
                                      engine::Object* callbackObject);
    template <typename Target, typename Class>
    void ChangeTargetFunction(Target* target, void (Class::*selector)(engine::Object*),
                              engine::Object* callbackObject) {
        ChangeTargetFunction(asObject<Target, Class>(target), static_cast<KEButtonSelector>(selector),
                             callbackObject);
    }
    // A point on a parallax layer is first mapped into that layer with the camera and zoom.
    bool ContainsPoint(int x, int y) override;

    void ChangeCallBackObject(engine::Object* callbackObject);

    bool IsHeld() const { return held_; }
    engine::Object* GetCallBackObject() const { return callbackObject_; }

private:
    template <typename Target, typename Class>
    static engine::Object* asObject(Target* target) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the selector must be a member of the target, an engine object");
        return static_cast<engine::Object*>(target);
    }

    bool held_ = false;
    KEButtonSelector selector_ = nullptr;
    engine::Object* target_ = nullptr;
    engine::Object* callbackObject_ = nullptr;
    KEButtonStates currentState_ = KEButtonEnabled;
    std::string buttonSound_;
};

}  // namespace kestrane
