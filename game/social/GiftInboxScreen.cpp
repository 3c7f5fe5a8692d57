/*
 * Shows gift records as scrolling rows and pays out a gift when its button is pressed. LoadContent
 * makes one GiftPack per record and then runs the layout, during which CreateCustomObject builds
 * the row parts for each pack. Dragging the pip, dragging the list and coasting all go through
 * Scroll, which works in pip distance and uses scrollRatio_ to turn that into row distance. A
 * touch ending on an armed button leads to collect and ReArrangeGifts, which reset the rows and
 * the pip together so that they stay in step.
 */
#include "game/social/GiftInboxScreen.h"

#include <cmath>
#include <cstdlib>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/analytics/AnalyticManager.h"
#include "game/social/GiftPack.h"
#include "game/social/SocialLayout.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "GiftInboxScreen";
constexpr const char* kTitleFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kGiftFont = "AdobeClean-BoldSemiCn_15";

// A record that is no dictionary, or has no string under "name", gives an empty name, so the
// number of packs still matches the number of records.
std::string senderName(const engine::Object* record) {
    const auto* gift = dynamic_cast<const engine::Dictionary*>(record);
    const auto* name =
        gift != nullptr ? dynamic_cast<const engine::String*>(gift->objectForKey("name")) : nullptr;
    return name != nullptr ? name->text() : std::string();
}
}  // namespace

// A null list becomes an empty array, so later code can use giftRecords_ unchecked. The count is
// taken once and does not drop as gifts are collected; GetPackCount gives what is left.
GiftInboxScreen::GiftInboxScreen(const engine::Array* giftRecords)
    : packs_(new engine::Array()),
      giftRecords_(giftRecords != nullptr ? static_cast<engine::Array*>(giftRecords->copy())
                                          : new engine::Array()) {
    giftCount_ = static_cast<int>(giftRecords_->count());
}

GiftInboxScreen::~GiftInboxScreen() {
    packs_->release();
    giftRecords_->release();
}

std::size_t GiftInboxScreen::GetPackCount() const {
    return packs_->count();
}

GiftPack* GiftInboxScreen::GetPack(std::size_t index) const {
    return index < packs_->count() ? static_cast<GiftPack*>(packs_->objectAt(index)) : nullptr;
}

void GiftInboxScreen::LoadContent() {
    PopUp::LoadContent();
    // Looked up before the inbox's own layout empties the table of laid-out objects.
    listArea_ = GetLayoutObjectByName("solid5");
    // The packs must exist before the inbox layout runs, because CreateCustomObject loops over
    // them to build the rows. The array keeps its own reference, so the local one is released.
    for (int i = 0; i < giftCount_; ++i) {
        auto* pack = new GiftPack(senderName(giftRecords_->objectAt(static_cast<std::size_t>(i))));
        packs_->addObject(pack);
        pack->release();
    }
    LayoutScreen(kLayout, 1);
    RevealScreen();
    pip_ = GetLayoutObjectByName("Pip");
    const lumora::LMRBasicObject* bar = GetLayoutObjectByName("Bar");
    if (pip_ != nullptr) {
        pip_->SetTouchExtraOffsetX(kPipTouchMargin);
        pipTopY_ = pip_->GetCenterY();
        // With Y growing upwards, this is the centre at which the pip's lower edge meets the bar's
        // Y: a bar at 30 and a pip 40 high give 50. Without a bar the pip has no travel and the
        // rows stay put.
        pipBottomY_ = bar != nullptr ? bar->GetY() + pip_->GetHeight() / 2.0f : pipTopY_;
    }
    // Needs the pip's range from above and the row positions that CreateCustomObject stored during
    // the layout.
    updateScrollRatio();
}

lumora::LMRBasicObject* GiftInboxScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int h) {
    const std::string& full = name->text();
    // The shared frame's objects also arrive through this override, so they are handed back to the
    // base class.
    if (SocialLayout::Contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (kind == "rect") {
        lumora::LMRBMFontLabel* label = nullptr;
        if (SocialLayout::Contains(full, "Title1")) {
            label = new lumora::LMRBMFontLabel(kTitleFont, static_cast<float>(w), 0);
            label->SetOrigin({static_cast<float>(x - w / 4), fy});
            label->SetText("Gift Inbox");
            label->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
            addDisplayChild(label);
        } else if (SocialLayout::Contains(full, "Title2")) {
            label = SocialLayout::AddCentredLabel(this, kTitleFont, "You have new gifts!", x, y, w, 0.8f);
        }
        if (label != nullptr) {
            label->SetName(SocialLayout::ShortName(full));
        }
        return label;
    }
    if (kind != "gift") {
        return nullptr;
    }
    const std::string amount = GameUtils::FormatNumberWithComma(GameData::GetInstance()->GiftAmount());
    // One "gift" element of the layout is a template, repeated for each pack and shifted down 90
    // per row, so the third row sits 180 lower. The parts go to the packs rather than the display
    // list, so the function returns null and DrawPopUp draws them.
    for (std::size_t i = 0; i < packs_->count(); ++i) {
        GiftPack* pack = GetPack(i);
        const float shift = -kRowPitch * static_cast<float>(i);
        if (SocialLayout::Contains(full, "Title3")) {
            auto* label = new lumora::LMRBMFontLabel(kGiftFont, static_cast<float>(w), 1);
            label->SetOrigin({fx, fy});
            label->SetText(amount + " Coins\nfrom " + pack->getName());
            label->MoveY(shift);
            pack->setCoins(label);
            label->release();
            continue;
        }
        void (GiftPack::*set)(lumora::LMRBasicObject*) = nullptr;
        if (SocialLayout::Contains(full, "Coins")) {
            set = &GiftPack::setIcon;
        } else if (SocialLayout::Contains(full, "Collect")) {
            set = &GiftPack::setButton;
        } else if (SocialLayout::Contains(full, "Frame")) {
            set = &GiftPack::setPackBG;
        } else {
            // The name is the same for all packs, so an unknown one ends the loop at the first
            // pack.
            return nullptr;
        }
        auto* part = new lumora::LMRBasicObject();
        part->LoadFrameWithName(name);
        part->SetTexture(lumora::LMRTextureCache::GetTextureWithName(part->GetTextureName()));
        part->SetCenter(fx, fy);
        part->MoveY(shift);
        part->SetName(SocialLayout::ShortName(full));
        (pack->*set)(part);
        // The pack holds its own reference, which its destructor releases.
        part->release();
    }
    if (SocialLayout::Contains(full, "Frame")) {
        firstRowY_ = fy;
        const GiftPack* last = packs_->count() > 0 ? GetPack(packs_->count() - 1) : nullptr;
        const float lastCentre =
            last != nullptr && last->getPackBG() != nullptr ? last->getPackBG()->GetCenterY() : fy;
        // This is the last row's centre plus one pitch, which makes the list travel (count - 2) *
        // 90: two rows fit without scrolling. With four gifts and a first row at 150, the last
        // centre is -120, this value is -30 and the travel is 180.
        lastRowBottom_ = static_cast<float>(static_cast<int>(lastCentre)) + kRowPitch;
    }
    return nullptr;
}

// Scrolling.

void GiftInboxScreen::updateScrollRatio() {
    const float travel = pipTopY_ - pipBottomY_;
    const float ratio = travel != 0.0f ? (firstRowY_ - lastRowBottom_) / travel : 0.0f;
    // Two gifts (no list travel) or a pip without travel: the rows stay, and nothing divides by it.
    scrollRatio_ = std::isfinite(ratio) ? ratio : 0.0f;
}

bool GiftInboxScreen::rowsScroll() const {
    return scrollRatio_ != 0.0f && std::isfinite(scrollRatio_);
}

void GiftInboxScreen::Scroll(float dy) {
    if (pip_ == nullptr) {
        return;
    }
    const float before = pip_->GetCenterY();
    pip_->MoveY(dy);
    if (pip_->GetCenterY() > pipTopY_) {
        pip_->SetCenterY(pipTopY_);
    } else if (pip_->GetCenterY() < pipBottomY_) {
        pip_->SetCenterY(pipBottomY_);
    }
    if (!rowsScroll()) {
        return;
    }
    // Uses the distance the pip really moved after clamping, so the rows stop when it reaches an
    // end. At ratio 2, a pip at 200 asked to move by -10 but stopped at 195 lifts the rows by 10,
    // not 20.
    const float moved = (before - pip_->GetCenterY()) * scrollRatio_;
    for (engine::Object* pack : *packs_) {
        static_cast<GiftPack*>(pack)->MoveY(moved);
    }
}

void GiftInboxScreen::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    if (!coasting_) {
        return;
    }
    // The speed drops by a twentieth per update, whatever the elapsed time: 10, 9.5, 9.025 and so
    // on, falling below 0.05 after 104 updates. Dividing by the ratio cancels the multiplication
    // in Scroll, so the rows move by the inertia itself.
    inertia_ -= inertia_ / 20.0f;
    if (rowsScroll()) {
        Scroll(inertia_ / scrollRatio_);
    }
    if (std::fabs(inertia_) < kFlingStop) {
        coasting_ = false;
        inertia_ = 0.0f;
    }
}

// Touches.

void GiftInboxScreen::HandleTouchAtX(int x, int y) {
    PopUp::HandleTouchAtX(x, y);
    // The pip is tested first, so a touch where it overlaps the list drags the pip.
    if (pip_ != nullptr && pip_->ContainsPoint(x, y)) {
        draggingPip_ = true;
        lastPipY_ = static_cast<float>(y);
    } else if (listArea_ != nullptr && listArea_->ContainsPoint(x, y)) {
        draggingList_ = true;
        listDragDelta_ = 0;
        lastListY_ = y;
        coasting_ = false;
    }
    // The packs see the touch even when a drag begins, so one press can both arm a collect button
    // and start dragging the list.
    for (engine::Object* pack : *packs_) {
        static_cast<GiftPack*>(pack)->HandleTouchStart(x, y);
    }
}

void GiftInboxScreen::HandleTouchMoveAtX(int x, int y) {
    PopUp::HandleTouchMoveAtX(x, y);
    if (draggingPip_) {
        if (pip_->ContainsPoint(x, y)) {
            Scroll(static_cast<float>(y) - lastPipY_);
            lastPipY_ = static_cast<float>(y);
        } else {
            draggingPip_ = false;
        }
    } else if (draggingList_) {
        // Positive means the finger moved down. Going from 100 up to 108 gives -8, which sends the
        // pip down by 8 divided by the ratio and the rows up by 8, following the finger.
        listDragDelta_ = lastListY_ - y;
        if (std::abs(listDragDelta_) > kDragThreshold && rowsScroll()) {
            Scroll(static_cast<float>(listDragDelta_) / scrollRatio_);
        }
        lastListY_ = y;
    }
    for (engine::Object* pack : *packs_) {
        static_cast<GiftPack*>(pack)->HandleTouchMove(x, y);
    }
}

void GiftInboxScreen::HandleTouchEndAtX(int x, int y) {
    PopUp::HandleTouchEndAtX(x, y);
    if (draggingPip_ && pip_->ContainsPoint(x, y)) {
        draggingPip_ = false;
    } else if (draggingList_) {
        draggingList_ = false;
        coasting_ = true;
        // The fling has a fixed speed; the last move supplies its direction, not its strength.
        inertia_ = listDragDelta_ > 0 ? kFlingSpeed : -kFlingSpeed;
    }
    for (std::size_t i = 0; i < packs_->count(); ++i) {
        if (GetPack(i)->HandleTouchEnd(x, y)) {
            collect(i);
            // Stop at once: collect has removed a pack and shifted the indices after it, and may
            // have closed the popup.
            return;
        }
    }
}

void GiftInboxScreen::collect(std::size_t index) {
    engine::AudioEngine::instance().playEffect(kCollectSound);
    // Read once, so the coins paid and the amount logged agree.
    const int amount = GameData::GetInstance()->GiftAmount();
    if (User* user = User::GetInstance()) {
        user->AddCoins(amount);
    }
    AnalyticManager::GetInstance()->LogSource("gift_accepted", amount, 0);
    // The pack goes before the rearranging, which counts the packs left to place the rows or close
    // the inbox.
    packs_->removeObjectAt(index);
    ReArrangeGifts();
}

void GiftInboxScreen::ReArrangeGifts() {
    const std::size_t count = packs_->count();
    if (count == 0) {
        ClosePopUp();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        GetPack(i)->SetY(firstRowY_ - kRowPitch * static_cast<float>(i));
    }
    // Follows the same rule as CreateCustomObject: three gifts left and a first row at 150 give
    // 150 - 180 + 90 = 60. The ratio must then be worked out again, as the list is now shorter.
    lastRowBottom_ = firstRowY_ - (kRowPitch * static_cast<float>(count) - kRowPitch) + kRowPitch;
    if (pip_ != nullptr) {
        pip_->SetCenterY(pipTopY_);
    }
    updateScrollRatio();
}

// Drawing.

void GiftInboxScreen::DrawPopUp() {
    // Clipping keeps scrolled rows inside the list window, and it must be switched off again or
    // later drawing would be cut to the same rectangle.
    GameUtils::EnableClippingInRect(kClip[0], kClip[1], kClip[2], kClip[3]);
    for (engine::Object* pack : *packs_) {
        static_cast<GiftPack*>(pack)->Draw();
    }
    GameUtils::DisableClipping();
}

}  // namespace oxb
