/*
 * Turns a screen's touch events into one action call per completed press. A touch down on the
 * button sets held_, and the later move and end handlers act only while it is set. HoldGHButton,
 * EnableGHButton and DisableGHButton keep state, held_ and alpha in step, whereas setCurrentState
 * changes the state alone.
 */
#include "game/shell/base/GHButton.h"

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/audio/AudioEngine.h"

namespace oxb {

GHButton::GHButton(engine::Object* target, GHButtonAction action) : action_(action), target_(target) {}

GHButton::~GHButton() = default;

void GHButton::ProcessButton() {
    if (target_ != nullptr && action_ != nullptr) {
        (target_->*action_)();
    }
}

void GHButton::HoldGHButton() {
    if (!buttonSound_.empty()) {
        engine::AudioEngine::instance().playEffect(buttonSound_, false);
    }
    currentState_ = ButtonHeld;
    held_ = true;
    SetAlpha(0.5f);
}

void GHButton::EnableGHButton() {
    currentState_ = ButtonEnabled;
    held_ = false;
    SetAlpha(1.0f);
}

void GHButton::DisableGHButton() {
    currentState_ = ButtonDisabled;
    held_ = false;
    SetAlpha(0.5f);
}

bool GHButton::hits(int x, int y) {
    // The subtraction is done in float and truncated afterwards: x 100 with a translation of 30.5
    // gives 69.
    return ContainsPoint(static_cast<int>(static_cast<float>(x) - translationX_),
                         static_cast<int>(static_cast<float>(y) - translationY_));
}

void GHButton::HandleTouchAtX(int x, int y) {
    if (getCurrentState() != ButtonDisabled && IsVisible() && hits(x, y)) {
        HoldGHButton();
    }
}

void GHButton::HandleTouchMoveAtX(int x, int y) {
    // Moving back onto the button does not hold it again: the press has to start over.
    if (held_ && getCurrentState() != ButtonDisabled && !hits(x, y)) {
        // Clears held_ too, so lifting the finger later fires nothing.
        EnableGHButton();
    }
}

void GHButton::HandleTouchEndAtX(int x, int y) {
    // The state is checked beside held_ because setCurrentState can disable a button in mid-press
    // without clearing the flag.
    if (!held_ || getCurrentState() == ButtonDisabled) {
        return;
    }
    EnableGHButton();
    // Last: the action may close the screen that owns this button.
    if (hits(x, y)) {
        ProcessButton();
    }
}

float GHButton::translationDivisor() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float factor = settings->getResolutionHandler();
    // With a factor of 2 on an HD display the divisor is 4, and an offset of 100 is stored as 25.
    // The setters divide once, so a later change of factor does not alter stored values.
    return settings->getIsHDDisplay() ? factor * 2.0f : factor;
}

void GHButton::SetTranslationX(float value) {
    translationX_ = value / translationDivisor();
}

void GHButton::SetTranslationY(float value) {
    translationY_ = value / translationDivisor();
}

}  // namespace oxb
