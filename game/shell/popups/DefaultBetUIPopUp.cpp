/*
 * Shows a timed notice whose texts come from a data sheet and whose amount comes from the
 * constructor. LoadContent fetches the row, lays out the labels and starts a tween of the scale
 * from 0 to 1. That scale is not used as a size: ApplyGLTransformations turns it into a vertical
 * offset and Draw into the strength of the dim. Once the tween ends, Update counts frames and
 * steps phase_ from 0 to 2 before closing.
 */
#include "game/shell/popups/DefaultBetUIPopUp.h"

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/render/MatrixStack.h"
#include "game/state/GameUtils.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/DefaultBetUIVO.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "DefaultBetUI";
constexpr const char* kFont = "BatmanForeverAlternate_22";
constexpr float kTextScale = 0.55f;
constexpr float kAmountScale = 0.7f;
constexpr int kSecondTextAt = 90;
constexpr int kThirdTextAfter = 179;
constexpr int kCloseAfter = 339;
}  // namespace

DefaultBetUIPopUp::DefaultBetUIPopUp(int amount) : amount_(amount) {
    // The popup's own dim is switched off because Draw paints a lighter one that follows the
    // slide.
    SetDimBackground(false);
}

DefaultBetUIPopUp::~DefaultBetUIPopUp() {
    engine::assignRetained(texts_, nullptr);
}

// Any column other than 1 or 2 gives the third text.
std::string DefaultBetUIPopUp::rowText(int column) const {
    if (texts_ == nullptr) {
        return {};
    }
    return column == 1 ? texts_->text1 : column == 2 ? texts_->text2 : texts_->text3;
}

void DefaultBetUIPopUp::LoadContent() {
    InteractiveScreen::LoadContent();
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::DefaultBetUIVO>(
        kestrane::DefaultBetUIVO::kSheetName);
    // An empty sheet leaves the texts empty; the notice still runs its course.
    engine::assignRetained(
        texts_, rows->count() > 0 ? static_cast<kestrane::DefaultBetUIVO*>(rows->objectAt(0)) : nullptr);
    // The row must be held before the layout runs, since CreateCustomObject fills the text label
    // with rowText(1) as it is built.
    LayoutScreen(kLayout, 1);
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* DefaultBetUIPopUp::CreateCustomObject(engine::String* name, engine::String* type,
                                                              int x, int y, int w, int h) {
    (void)name;
    (void)h;
    const std::string& kind = type->text();
    const engine::Point origin{static_cast<float>(x), static_cast<float>(y)};
    if (kind == "rect") {
        textLabel_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w), 1);
        textLabel_->SetScaleFromCenter(kTextScale);
        textLabel_->SetOrigin(origin);
        textLabel_->SetText(rowText(1));
        addDisplayChild(textLabel_);
    } else if (kind == "coin") {
        amountLabel_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w), 1);
        amountLabel_->SetOrigin(origin);
        amountLabel_->SetText(GameUtils::FormatNumberWithComma(amount_));
        amountLabel_->SetScaleFromCenter(kAmountScale);
        amountLabel_->SetVisible(false);
        addDisplayChild(amountLabel_);
    }
    return nullptr;
}

void DefaultBetUIPopUp::StartTweenIn() {
    SetScale(0.0f);
    lumora::Tweener::AddTween(lumora::kTweenEaseInSine, 0.0f, 1.0f, kSlideInUpdates, this, nullptr,
                              &PopUp::UpdateCounter);
}

void DefaultBetUIPopUp::ApplyGLTransformations() {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const float s = GetScale();
    const float r = settings->getResolutionHandler();
    // The offset shrinks as the scale grows. For a design height of 320 and a scale of 0.25 it is
    // -(320 * 0.75) = -240, times the resolution factor; at scale 1 it is 0.
    engine::MatrixStack::instance().translate(
        0.0f, -(static_cast<float>(settings->designHeight) * (1.0f - s)) * r, 1.0f);
}

void DefaultBetUIPopUp::Draw() {
    if (!IsExiting()) {
        // Halfway through the slide the alpha is 0.5 * 0.4 = 0.2. The dim is left out as soon as
        // the popup is exiting.
        DrawWindowDim(GetScale() * kDimAlpha);
    }
    PopUp::Draw();
}

void DefaultBetUIPopUp::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    if (IsTweening()) {
        return;
    }
    ++frameCounter_;
    // The phase test makes each text change happen once, although the frame test stays true
    // afterwards. The first limit is compared with >= and the later ones with >, hence 179 and 339
    // for frames 180 and 340. The label checks allow for a layout that has no such object.
    if (frameCounter_ >= kSecondTextAt && phase_ == 0) {
        phase_ = 1;
        if (textLabel_ != nullptr) {
            textLabel_->SetText(rowText(2));
        }
    } else if (frameCounter_ > kThirdTextAfter && phase_ == 1) {
        phase_ = 2;
        if (textLabel_ != nullptr) {
            textLabel_->SetText(rowText(3));
        }
        if (amountLabel_ != nullptr) {
            amountLabel_->SetVisible(true);
        }
    } else if (frameCounter_ > kCloseAfter) {
        ClosePopUp();
    }
}

}  // namespace oxb
