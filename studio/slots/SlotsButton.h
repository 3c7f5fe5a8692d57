#pragma once

#include <string>
#include <type_traits>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Object.h"

namespace kestrane {

// The state of a machine button, which is also the frame it shows.
enum ButtonStates {
    ButtonDisabled = 0,  // ignores touches
    ButtonEnabled = 1,
    ButtonHeld = 2,  // a touch went down on it and has not left it
};

// A machine screen's button: a display object with three looks that calls a member function of its
// screen when a touch that began on it is lifted inside it. GL thread only.
class SlotsButton : public lumora::LMRBasicObject {
public:
    using Callback = void (engine::Object::*)();

    // The target is not retained: the screen owns its buttons.
    template <typename Target, typename Class>
    SlotsButton(Target* target, void (Class::*callback)())
        : SlotsButton(static_cast<engine::Object*>(target), static_cast<Callback>(callback)) {
        static_assert(std::is_base_of<engine::Object, Class>::value && std::is_base_of<Class, Target>::value,
                      "the callback must be a member of the target, an engine object");
    }
    SlotsButton(engine::Object* target, Callback callback);

    virtual std::string getButtonSound() const { return buttonSound; }
    virtual void setButtonSound(const std::string& sound) { buttonSound = sound; }
    virtual ButtonStates getCurrentState() const { return currentState; }
    // Shows the frame of the state's number.
    virtual void setCurrentState(ButtonStates state);
    virtual void HandleTouchAtX(int x, int y);
    // Leaving the button abandons the press; coming back does not resume it.
    virtual void HandleTouchMoveAtX(int x, int y);
    virtual void HandleTouchEndAtX(int x, int y);
    // Plays the sound (when there is one), then calls the action.
    virtual void ProcessButton();

    bool IsTouched() const { return isTouched; }

protected:
    std::string buttonSound;
    bool isTouched = false;
    ButtonStates currentState = ButtonEnabled;
    engine::Object* target;
    Callback callback;
};

}  // namespace kestrane
