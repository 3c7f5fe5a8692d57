/*
 * Turns a touch going down, moving and lifting into a held look, a sound and one call on a target.
 * HandleTouchAtX holds the button, a move off it lets go through EnableButton, and a lift calls
 * ProcessButton only if held_ is still set. The hold, enable and disable methods change held_ and
 * the state together; SetButtonState alone changes only the state.
 */
#include "studio/widgets/buttons/KEButton.h"

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/audio/AudioEngine.h"

namespace kestrane {

KEButton::KEButton(engine::Object* target, KEButtonSelector selector, engine::Object* callbackObject)
    : selector_(selector), target_(target) {
    engine::assignRetained(callbackObject_, callbackObject);
}

KEButton::~KEButton() {
    target_ = nullptr;
    selector_ = nullptr;
    engine::assignRetained(callbackObject_, nullptr);
}

void KEButton::ProcessButton() {
    // With no target or no selector, firing does nothing, so a button can be wired later with
    // ChangeTargetFunction.
    if (target_ != nullptr && selector_ != nullptr) {
        (target_->*selector_)(callbackObject_);
    }
}

void KEButton::HoldButton() {
    SetButtonState(KEButtonHeld);
    held_ = true;
    if (!buttonSound_.empty()) {
        engine::AudioEngine::instance().playEffect(buttonSound_, false);
    }
}

void KEButton::SetButtonState(KEButtonStates state) {
    currentState_ = state;
    if (IsAnimated()) {
        SetFrame(static_cast<int>(state));
    }
}

void KEButton::EnableButton() {
    SetButtonState(KEButtonEnabled);
    held_ = false;
}

void KEButton::DisableButton() {
    SetButtonState(KEButtonDisabled);
    held_ = false;
}

void KEButton::HandleTouchAtX(int x, int y) {
    if (getCurrentState() != KEButtonDisabled && IsVisible() && ContainsPoint(x, y)) {
        HoldButton();
    }
}

void KEButton::HandleTouchMoveAtX(int x, int y) {
    // Sliding back onto the button does not hold it again: the touch has to start over.
    if (held_ && getCurrentState() != KEButtonDisabled && !ContainsPoint(x, y)) {
        EnableButton();
    }
}

void KEButton::HandleTouchEndAtX(int x, int y) {
    if (!held_ || getCurrentState() == KEButtonDisabled) {
        return;
    }
    // The look and held_ are reset before the action runs, so an action that disables this button
    // is not undone here.
    EnableButton();
    if (ContainsPoint(x, y)) {
        ProcessButton();
    }
}

void KEButton::ChangeTargetFunction(engine::Object* target, KEButtonSelector selector,
                                    engine::Object* callbackObject) {
    target_ = target;
    selector_ = selector;
    ChangeCallBackObject(callbackObject);
}

bool KEButton::ContainsPoint(int x, int y) {
    const float layer = GetObjectLayer();
    if (layer == 0.0f) {
        return LMRBasicObject::ContainsPoint(x, y);
    }
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float zoom = settings->getScreenZoomFactor();
    // The camera offset counts divided by the layer: x 100, camera 300, layer 2 and zoom 2 give
    // (100 + 150) / 2 = 125. Layer 0 has returned above, so there is no division by zero.
    const int layerX = static_cast<int>((static_cast<float>(x) + settings->getCameraX() / layer) / zoom);
    const int layerY = static_cast<int>((static_cast<float>(y) + settings->getCameraY() / layer) / zoom);
    return LMRBasicObject::ContainsPoint(layerX, layerY);
}

void KEButton::ChangeCallBackObject(engine::Object* callbackObject) {
    engine::assignRetained(callbackObject_, callbackObject);
}

}  // namespace kestrane
