/*
 * Tracks one press across three calls and shows it by frame: a start inside takes the focus, a
 * move outside gives it up for good, and an end inside calls the HUD method.
 */
#include "game/shell/hud/HUDButton.h"

#include "game/shell/hud/HUD.h"

namespace oxb {

HUDButton::HUDButton(HUD* target, Action action) : target_(target), action_(action) {
    SetTouchExtraOffsetX(kTouchExtraX);
    SetTouchExtraOffsetY(kTouchExtraY);
}

void HUDButton::HandleTouchStart(int x, int y) {
    if (GetFrame() == kFrameDisabled || !IsVisible()) {
        return;
    }
    if (ContainsPoint(x, y)) {
        focusOnButton_ = true;
        SetFrame(kFramePressed);
    }
}

void HUDButton::HandleTouchMove(int x, int y) {
    if (focusOnButton_ && !ContainsPoint(x, y)) {
        focusOnButton_ = false;
        SetFrame(kFrameNormal);
    }
}

bool HUDButton::HandleTouchEnd(int x, int y) {
    // Returning here leaves the frame untouched, so a disabled button keeps its look.
    if (!focusOnButton_) {
        return false;
    }
    bool ran = false;
    if (ContainsPoint(x, y)) {
        (target_->*action_)();
        ran = true;
    }
    focusOnButton_ = false;
    SetFrame(kFrameNormal);
    return ran;
}

}  // namespace oxb
