/*
 * Keeps a number hidden behind a picture until a touch or ShowEmerald reveals it, after which Draw
 * shows the label. Both routes set revealed_, which makes EmeraldTouched refuse later touches.
 */
#include "game/offers/Emerald.h"

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"

namespace oxb {

namespace {
constexpr const char* kFont = "BatmanForeverAlternate_22";
constexpr float kLabelScale = 0.49f;
constexpr float kShownAlpha = 0.5f;
}  // namespace

Emerald::Emerald(lumora::LMRBasicObject* picture, int value) : picture_(picture), value_(value) {
    picture_->retain();
}

Emerald::~Emerald() {
    picture_->release();
    if (label_ != nullptr) {
        label_->release();
    }
}

// Built on first need and only once, as both reveal routes come here. The reference from new is
// kept until the destructor.
void Emerald::makeLabel() {
    if (label_ != nullptr) {
        return;
    }
    label_ = new lumora::LMRBMFontLabel(kFont, picture_->GetWidth(), 1);
    label_->SetScalingFactor(kLabelScale);
    label_->SetOrigin({picture_->GetCenterX(), picture_->GetCenterY()});
    label_->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    label_->SetText(std::to_string(value_));
}

bool Emerald::EmeraldTouched(int x, int y) {
    if (revealed_ || !picture_->ContainsPoint(x, y)) {
        return false;
    }
    makeLabel();
    revealed_ = true;
    picture_->SetVisible(false);
    return true;
}

// On an emerald already picked the picture stays invisible, so the alpha has no visible effect.
void Emerald::ShowEmerald() {
    picture_->SetAlpha(kShownAlpha);
    makeLabel();
    revealed_ = true;
}

void Emerald::Draw() {
    // The label goes first so that a picture still visible is painted over it.
    if (revealed_ && label_ != nullptr) {
        label_->Draw();
    }
    if (picture_->IsVisible()) {
        picture_->Draw();
    }
}

}  // namespace oxb
