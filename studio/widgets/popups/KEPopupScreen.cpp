/*
 * Animates a popup with one number, tweenCounter_, which the tweens feed through
 * UpdatePopUpTweenCounter and which Draw turns into backdrop alpha and scale. LoadContent starts
 * the way in; ClosePopUp starts the way out, and Draw calls ExitScreen once the counter is back at
 * 0. Without tweens the counter stays at 1 and ClosePopUp exits directly. UnloadContent takes the
 * popup out of the manager's queue, which lets the next one come up.
 */
#include "studio/widgets/popups/KEPopupScreen.h"

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/Geometry.h"
#include "engine/render/MatrixStack.h"
#include "studio/widgets/buttons/KEButton.h"
#include "studio/widgets/popups/KEPopupManager.h"

namespace kestrane {

namespace {
constexpr int kTweenInSteps = 30;
constexpr int kTweenOutSteps = 6;
constexpr float kBackdropAlpha = 0.8f;
}  // namespace

KEPopupScreen::KEPopupScreen(bool tweens) : tweens_(tweens) {}

KEPopupScreen::~KEPopupScreen() {
    // Tweens hold no reference: none may step a popup that is gone.
    lumora::Tweener::RemoveTweensInAScreen(this);
}

void KEPopupScreen::LoadContent() {
    if (tweens_) {
        StartTweenIn();
    }
}

void KEPopupScreen::UnloadContent() {
    lumora::Tweener::RemoveTweensInAScreen(this);
    KEPopupManager::GetInstance()->RemovePopup(this);
    KEInteractiveScreen::UnloadContent();
}

void KEPopupScreen::StartTweenIn() {
    PlayPopUpTweenInSound();
    // A new popup has the counter at 1, so without this it could be drawn at full size before the
    // tween's first step.
    tweenCounter_ = 0.0f;
    lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 0.0f, 1.0f, kTweenInSteps, this, nullptr,
                              &KEPopupScreen::UpdatePopUpTweenCounter);
}

void KEPopupScreen::StartTweenOut() {
    PlayPopUpTweenOutSound();
    lumora::Tweener::AddTween(lumora::kTweenEaseNone, 1.0f, 0.0f, kTweenOutSteps, this, nullptr,
                              &KEPopupScreen::UpdatePopUpTweenCounter);
}

void KEPopupScreen::UpdatePopUpTweenCounter(engine::Object* value) {
    tweenCounter_ = static_cast<float>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}

void KEPopupScreen::ClosePopUp() {
    if (tweens_) {
        // Set at once, so touches are refused while the counter still reads 1.
        closing_ = true;
        StartTweenOut();
    } else {
        ExitScreen();
    }
}

void KEPopupScreen::Draw() {
    const float c = tweenCounter_;
    // The way in starts at 0 too; without closing_ in the test the popup would exit as it opens.
    if (closing_ && c == 0.0f) {
        ExitScreen();
        return;
    }
    if (showBlackBG_) {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        const float w = static_cast<float>(settings->windowWidth);
        const float h = static_cast<float>(settings->windowHeight);
        // The centre, the four corners and the first corner again, which closes the fan. It is
        // drawn before the matrix changes, so the backdrop covers the window at any scale.
        const engine::Point fan[6] = {{w / 2, h / 2}, {0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
        lumora::GLUtils::DrawPolygon(fan, 6, 0.0f, 0.0f, 0.0f, kBackdropAlpha * c, true);
    }
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    if (tweens_) {
        matrices.pushMatrix();
        ApplyGLTransformations();
    }
    KEInteractiveScreen::Draw();
    DrawPopUp();
    if (tweens_) {
        matrices.popMatrix();
    }
}

void KEPopupScreen::ApplyGLTransformations() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float c = tweenCounter_;
    const float f = settings->getResolutionHandler();
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The shift keeps the point at design size times f in place. If that is 400 across and c is
    // 0.5, x 400 scales to 200 and moves by 200, back to 400.
    matrices.translate(static_cast<float>(settings->designWidth) * (1.0f - c) * f,
                       static_cast<float>(settings->designHeight) * (1.0f - c) * f, 1.0f);
    matrices.scale(c, c, 0.0f);
}

void KEPopupScreen::HandleTouchAtX(int x, int y) {
    if (!IsPopUpTweening()) {
        KEInteractiveScreen::HandleTouchAtX(x, y);
    }
}

void KEPopupScreen::HandleTouchMoveAtX(int x, int y) {
    if (!IsPopUpTweening()) {
        KEInteractiveScreen::HandleTouchMoveAtX(x, y);
    }
}

void KEPopupScreen::HandleTouchEndAtX(int x, int y) {
    if (!IsPopUpTweening()) {
        KEInteractiveScreen::HandleTouchEndAtX(x, y);
    }
}

void KEPopupScreen::HandleBackButton() {
    // A second press would otherwise start another tween-out from 1.
    if (closing_) {
        return;
    }
    if (closeButton_ == nullptr ||
        (closeButton_->IsVisible() && closeButton_->getCurrentState() != KEButtonDisabled)) {
        ClosePopUp();
    }
}

}  // namespace kestrane
