/*
 * Runs a popup's life from one number, scale_, and one flag, closing_. LoadContent lays out the
 * shared frame and starts a tween that feeds scale_ through UpdateCounter; Draw turns the scale
 * into the window's dimming and the matrix around the contents, and the touch handlers pass
 * touches on once it has reached 1. ClosePopUp sets closing_ and tweens the scale back to 0, where
 * Draw leaves the stack and then calls the creator's callback.
 */
#include "game/shell/base/PopUp.h"

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/MatrixStack.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kSharedLayout = "PopUp";
constexpr const char* kTweenInSound = "popup.wav";
constexpr float kTouchExtra = 10.0f;
constexpr float kPieceScale = 4.0f;
}  // namespace

PopUp::PopUp() = default;

PopUp::~PopUp() {
    // Tweens hold no reference on their target.
    lumora::Tweener::RemoveTweensInAScreen(this);
}

void PopUp::SetCallbackTargetAndFunction(engine::Object* target, PopUpCallback function) {
    callbackTarget_ = target;
    callbackFunction_ = function;
}

void PopUp::SetFrameColor(float r, float g, float b, float a) {
    frameColour_[0] = r;
    frameColour_[1] = g;
    frameColour_[2] = b;
    frameColour_[3] = a;
}

void PopUp::LoadContent() {
    InteractiveScreen::LoadContent();
    LayoutScreen(kSharedLayout, 1);
    StartTweenIn();
}

// The type picks the treatment: "scaleXY" is enlarged to 4.02 on both axes and keeps its colours,
// "scaleX" and "scaleY" stretch one axis and take the tint, "scaled" takes the tint alone, and
// other types stay as created. The tint is read here, so a later SetFrameColor does not reach
// pieces already made.
lumora::LMRBasicObject* PopUp::CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                                  int w, int h) {
    (void)w;
    (void)h;
    const std::string& kind = type->text();
    if (kind == "button") {
        GHButton* button = AddLayoutButton(name, x, y, this, &PopUp::ClosePopUp);
        button->SetTouchExtraOffsetX(kTouchExtra);
        button->SetTouchExtraOffsetY(kTouchExtra);
        button->SetName(name->text());
        closeButton_ = button;
        return button;
    }
    lumora::LMRBasicObject* piece = CreateBasicObject(name, x, y, false);
    if (kind == "scaleXY") {
        piece->SetScaleFromCenter(kPieceScale + 0.02f);
    } else if (kind == "scaleX") {
        SetScaleFromCenterX(piece, kPieceScale);
        piece->SetColor(frameColour_[0], frameColour_[1], frameColour_[2], frameColour_[3]);
    } else if (kind == "scaleY") {
        SetScaleFromCenterY(piece, kPieceScale);
        piece->SetColor(frameColour_[0], frameColour_[1], frameColour_[2], frameColour_[3]);
    } else if (kind == "scaled") {
        piece->SetColor(frameColour_[0], frameColour_[1], frameColour_[2], frameColour_[3]);
    }
    return piece;
}

// The cast is unchecked: a tween bound to this method has to deliver a BoxedNumber<double>.
void PopUp::UpdateCounter(engine::Object* value) {
    scale_ = static_cast<float>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}

void PopUp::SetScaleFromCenterX(lumora::LMRBasicObject* object, float factor) {
    // The centre is read before the scale changes and set again after it, so the piece grows
    // evenly to both sides wherever its origin lies.
    const float x = object->GetCenterX();
    const float y = object->GetCenterY();
    object->SetScaleX(factor + 0.02f);
    object->SetCenter(x, y);
}

void PopUp::SetScaleFromCenterY(lumora::LMRBasicObject* object, float factor) {
    const float x = object->GetCenterX();
    const float y = object->GetCenterY();
    object->SetScaleY(factor + 0.02f);
    object->SetCenter(x, y);
}

void PopUp::ThrowCallback() {
    if (callbackTarget_ != nullptr && callbackFunction_ != nullptr) {
        (callbackTarget_->*callbackFunction_)();
    }
}

// Clearing the pair here keeps this popup's own exit from calling the creator while the next popup
// is still to come.
void PopUp::HandCallbackTo(PopUp* next) {
    next->SetCallbackTargetAndFunction(callbackTarget_, callbackFunction_);
    callbackTarget_ = nullptr;
    callbackFunction_ = nullptr;
}

void PopUp::PlayPopUpTweenInSound() {
    engine::AudioEngine::instance().playEffect(kTweenInSound, false);
}

void PopUp::StartTweenIn() {
    PlayPopUpTweenInSound();
    scale_ = 0.0f;
    // The curve passes above 1 before settling there, so touches are already taken during the
    // overshoot and the dimming briefly exceeds kDimAlpha: at scale 1.1 it is 0.88.
    lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 0.0f, 1.0f, kTweenInUpdates, this, nullptr,
                              &PopUp::UpdateCounter);
}

void PopUp::StartTweenOut() {
    PlayPopUpTweenOutSound();
    lumora::Tweener::AddTween(lumora::kTweenEaseNone, 1.0f, 0.0f, kTweenOutUpdates, this, nullptr,
                              &PopUp::UpdateCounter);
}

void PopUp::ClosePopUp() {
    if (closing_) {
        return;
    }
    // HUD::GetInstance builds the HUD on first use, so it is asked only after the main lobby was
    // reached.
    if (GameUtils::GetInstance()->getIsMainLobbyReached()) {
        HUD::GetInstance()->setIsCollectButtonActive(false);
    }
    closing_ = true;
    StartTweenOut();
}

void PopUp::DrawWindowDim(float alpha) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const auto w = static_cast<float>(settings->windowWidth);
    const auto h = static_cast<float>(settings->windowHeight);
    // A triangle fan: the window's centre, its four corners, and the first corner again to close
    // the last triangle.
    const engine::Point fan[6] = {{w / 2, h / 2}, {0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    lumora::GLUtils::DrawPolygon(fan, 6, 0.0f, 0.0f, 0.0f, alpha, true);
}

void PopUp::Draw() {
    // The comparison is exact and relies on the out-tween ending on 0 itself.
    if (closing_ && (scale_ == 0.0f || IsExiting())) {
        // Once only: when another screen leaves first, the stack keeps this one a frame longer, and
        // a growth tween still running could lift the scale again meanwhile.
        if (!IsExiting()) {
            ExitScreen();
            ThrowCallback();  // the stack holds the popup while it draws, whatever the callback does
        }
        return;
    }
    // Drawn before the popup's matrix is pushed, so the black covers the whole window at any
    // scale.
    if (dimBackground_) {
        DrawWindowDim(scale_ * kDimAlpha);
    }
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    ApplyGLTransformations();
    DrawContents();
    matrices.popMatrix();
}

void PopUp::DrawContents() {
    InteractiveScreen::Draw();
    DrawPopUp();
}

void PopUp::ApplyGLTransformations() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float s = scale_;
    const float r = settings->getResolutionHandler();
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The point (designWidth * r, designHeight * r) stays fixed: at scale 1 the shift is zero, and
    // at scale 0 everything falls onto that point.
    matrices.translate(static_cast<float>(settings->designWidth) * (1.0f - s) * r,
                       static_cast<float>(settings->designHeight) * (1.0f - s) * r, 1.0f);
    matrices.scale(s, s, 0.0f);
}

void PopUp::HandleTouchAtX(int x, int y) {
    if (!IsTweening()) {
        InteractiveScreen::HandleTouchAtX(x, y);
    }
}

void PopUp::HandleTouchMoveAtX(int x, int y) {
    if (!IsTweening()) {
        InteractiveScreen::HandleTouchMoveAtX(x, y);
    }
}

void PopUp::HandleTouchEndAtX(int x, int y) {
    if (!IsTweening()) {
        InteractiveScreen::HandleTouchEndAtX(x, y);
    }
}

void PopUp::HandleBackButton() {
    if (closing_) {
        return;
    }
    if (closeButton_ == nullptr ||
        (closeButton_->IsVisible() && closeButton_->getCurrentState() != ButtonDisabled)) {
        ClosePopUp();
    }
}

}  // namespace oxb
