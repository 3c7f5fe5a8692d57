#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

class HUD;

// A button of the HUD bar: its frames are its states (0 normal, 1 pressed, 2 disabled). A touch that
// goes down inside its widened area takes the focus; leaving the area drops it; lifting inside with
// the focus runs the action on the HUD. The HUD feeds it touches in world units. GL thread only.
class HUDButton : public lumora::LMRBasicObject {
public:
    using Action = void (HUD::*)();

    static constexpr int kFrameNormal = 0;
    static constexpr int kFramePressed = 1;
    static constexpr int kFrameDisabled = 2;
    static constexpr float kTouchExtraX = 10.0f;
    static constexpr float kTouchExtraY = 5.0f;

    // Not retained: the HUD outlives its buttons.
    HUDButton(HUD* target, Action action);

    virtual bool getFocusOnButton() const { return focusOnButton_; }
    virtual void setFocusOnButton(bool focus) { focusOnButton_ = focus; }

    void HandleTouchStart(int x, int y);
    void HandleTouchMove(int x, int y);
    // True when the action ran.
    bool HandleTouchEnd(int x, int y);

private:
    HUD* target_;
    Action action_;
    bool focusOnButton_ = false;
};

}  // namespace oxb
