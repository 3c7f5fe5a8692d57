/*
 * Gives the club popups their shared frame: a hovering tier pointer, a progress bar and a logged
 * closing. LoadContent reads the tier and lays out the screen, during which CreateCustomObject
 * keeps only the pointer of that tier. A subclass then calls SetProgressBars to find and start the
 * bar. Each frame, Update computes the hover step, and HoverPointer and UpdateProgressBar apply
 * the motion once the popup has stopped tweening.
 */
#include "game/competition/KRCBasePopUp.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"

namespace oxb {

const char* KRCBasePopUp::TierWord(int tier) {
    static const char* const kWords[] = {"Bronze", "Silver", "Gold", "Platinum", "Kestrane"};
    return tier >= 0 && tier < 5 ? kWords[tier] : "";
}

void KRCBasePopUp::LoadContent() {
    // Read before the layout, because CreateCustomObject compares pointer names with the word for
    // tier_.
    tier_ = kestrane::KestraneRewardsClubManager::GetInstance()->GetTier();
    hoverOffset_ = 0.0f;
    falling_ = true;
    rising_ = false;
    hoverStep_ = -kHoverStep;
    // The club's own panel, not the shared popup frame.
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    StartTweenIn();
}

void KRCBasePopUp::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // Each limit is tested after the step, so the turn takes effect on the next update. From 0 the
    // offset falls for about 30 updates to -3, then rises for about 50 to 2.
    if (falling_) {
        hoverStep_ = -kHoverStep;
        hoverOffset_ -= kHoverStep;
        if (hoverOffset_ <= kHoverLow) {
            falling_ = false;
            rising_ = true;
        }
    } else if (rising_) {
        hoverStep_ = kHoverStep;
        hoverOffset_ += kHoverStep;
        if (hoverOffset_ >= kHoverHigh) {
            rising_ = false;
            falling_ = true;
        }
    }
}

void KRCBasePopUp::UpdateBarAndPointer(std::int64_t milliseconds) {
    // The qualified name avoids virtual dispatch, so a subclass can call this method from its own
    // Update without recursion.
    KRCBasePopUp::Update(milliseconds);
    HoverPointer();
    UpdateProgressBar();
}

void KRCBasePopUp::ClosePopUpLogged(const char* popup) {
    // Tested before the base call, since that call starts the closing; afterwards the line would
    // not be logged.
    if (!IsClosing()) {
        AnalyticManager::LogKRCGUI("popup", std::string("close_") + popup);
    }
    PopUp::ClosePopUp();
}

void KRCBasePopUp::HoverPointer() {
    if (!IsTweening()) {
        progressBar_.Update();
    }
}

void KRCBasePopUp::UpdateProgressBar() {
    // The hover runs on during the tween while the pointer stands still, so the pointer joins in
    // mid-swing. If the offset is -2 by then, the pointer moves between 1 below and 4 above its
    // layout position in y.
    if (!IsTweening() && tierPointer_ != nullptr) {
        tierPointer_->MoveY(hoverStep_);
    }
}

void KRCBasePopUp::SetProgressBars() {
    int module = 0;
    for (std::size_t i = 0; i < GetLayoutObjectCount() && module < KRCProgressBar::kModules; ++i) {
        lumora::LMRBasicObject* object = GetLayoutObjectAt(i);
        if (Holds(object->GetName(), "_Bar")) {
            progressBar_.SetModule(module++, object);
        }
    }
    // The modules have to be set before the bar is created and started.
    progressBar_.Create(tier_);
    progressBar_.StartProgress();
}

lumora::LMRBasicObject* KRCBasePopUp::MakeStill(const std::string& path, int x, int y) {
    auto* frameName = engine::autoreleased(new engine::String(path));
    return CreateBasicObject(frameName, x, y, false);
}

lumora::LMRBasicObject* KRCBasePopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                         int y, int w, int h) {
    const std::string& path = name->text();
    const std::string& kind = type->text();
    if (kind == "baseprogress") {
        if (!Holds(path, "Pointer")) {
            return MakeStill(path, x, y);
        }
        // For tier 2 only a pointer whose path contains "Gold" is made. The hook returns null even
        // then, so later code reaches the pointer through tierPointer_.
        if (Holds(path, TierWord(tier_))) {
            tierPointer_ = MakeStill(path, x, y);
        }
        return nullptr;
    }
    if (kind == "button") {
        if (Holds(path, "CloseButton")) {
            return PopUp::CreateCustomObject(name, type, x, y, w, h);
        }
        // The spelling has to match the layout's object names; a corrected word here alone would
        // leave the button out.
        if (Holds(path, "Countinue")) {
            // The popup's own closing, so a subclass's runs with its analytics line.
            GHButton* button = AddLayoutButton(name, x, y, this, &PopUp::ClosePopUp);
            button->SetName(path);
        }
    }
    return nullptr;
}

}  // namespace oxb
