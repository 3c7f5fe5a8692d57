/*
 * Holds the four parts of one gift row and treats them as a unit for drawing, moving and
 * releasing, skipping those not set. It also tracks a press on the button across touch start, move
 * and end, and reports a completed press for the caller to act on.
 */
#include "game/social/GiftPack.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"

namespace oxb {

GiftPack::~GiftPack() {
    for (lumora::LMRBasicObject* part :
         {packBG_, button_, icon_, static_cast<lumora::LMRBasicObject*>(coins_)}) {
        if (part != nullptr) {
            part->release();
        }
    }
}

void GiftPack::Draw() {
    // The background is drawn first so that the other parts lie on top of it.
    for (lumora::LMRBasicObject* part :
         {packBG_, button_, icon_, static_cast<lumora::LMRBasicObject*>(coins_)}) {
        if (part != nullptr) {
            part->Draw();
        }
    }
}

void GiftPack::MoveY(float dy) {
    for (lumora::LMRBasicObject* part : {packBG_, button_, icon_}) {
        if (part != nullptr) {
            part->MoveY(dy);
        }
    }
    if (coins_ != nullptr) {
        coins_->MoveY(dy);  // with its origin
    }
}

void GiftPack::SetY(float y) {
    for (lumora::LMRBasicObject* part : {packBG_, button_, icon_}) {
        if (part != nullptr) {
            part->SetCenterY(y);
        }
    }
    if (coins_ != nullptr) {
        // The label is placed by its origin, keeping its x, while the other parts are placed by
        // their centres.
        coins_->SetOrigin({coins_->GetOrigin().x, y});
    }
}

bool GiftPack::buttonContains(int x, int y) const {
    return button_ != nullptr && button_->ContainsPoint(x, y);
}

void GiftPack::HandleTouchStart(int x, int y) {
    // Each touch arms afresh: a press lifted off the button must not count for the next touch.
    touched_ = buttonContains(x, y);
}

void GiftPack::HandleTouchMove(int x, int y) {
    if (touched_ && !buttonContains(x, y)) {
        // Sliding off the button cancels the press, and sliding back on does not restore it.
        touched_ = false;
    }
}

bool GiftPack::HandleTouchEnd(int x, int y) {
    const bool collected = touched_ && buttonContains(x, y);
    touched_ = false;
    return collected;
}

}  // namespace oxb
