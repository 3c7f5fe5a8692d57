/*
 * Runs a press from touch-down to release. A touch inside an enabled button sets isTouched and the
 * held look; leaving the button clears both, and lifting inside it runs ProcessButton, which plays
 * the sound and calls the target. Every state change goes through setCurrentState, so the frame
 * shown and currentState stay equal.
 */
#include "studio/slots/SlotsButton.h"

#include "engine/audio/AudioEngine.h"

namespace kestrane {

SlotsButton::SlotsButton(engine::Object* target, Callback callback) : target(target), callback(callback) {
    setCurrentState(ButtonEnabled);
}

void SlotsButton::setCurrentState(ButtonStates state) {
    SetFrame(static_cast<int>(state));
    currentState = state;
}

void SlotsButton::HandleTouchAtX(int x, int y) {
    if (currentState == ButtonDisabled || !ContainsPoint(x, y)) {
        return;
    }
    isTouched = true;
    setCurrentState(ButtonHeld);
}

void SlotsButton::HandleTouchMoveAtX(int x, int y) {
    if (!isTouched || currentState == ButtonDisabled) {
        return;
    }
    if (!ContainsPoint(x, y)) {
        setCurrentState(ButtonEnabled);
        isTouched = false;
    }
}

void SlotsButton::HandleTouchEndAtX(int x, int y) {
    if (!isTouched || currentState == ButtonDisabled) {
        return;
    }
    // The action may release the screen's last reference to this button (a screen emptying its
    // list): keep it alive until the call returns.
    retain();
    if (ContainsPoint(x, y)) {
        ProcessButton();
    }
    // Checked again because the action may have disabled the button, and that state must survive
    // the end of the touch.
    if (currentState != ButtonDisabled) {
        setCurrentState(ButtonEnabled);
    }
    isTouched = false;
    release();
}

void SlotsButton::ProcessButton() {
    if (!buttonSound.empty()) {
        engine::AudioEngine::instance().playEffect(buttonSound, false);
    }
    if (target != nullptr && callback != nullptr) {
        (target->*callback)();
    }
}

}  // namespace kestrane
