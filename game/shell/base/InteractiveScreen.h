#pragma once

#include <string>
#include <type_traits>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

class GHButton;

// The game's screen with buttons: every touch goes to every listed button in list order (several
// buttons under one point all react; none consumes the touch), first-layer buttons in world
// points. With swipe tracking on, touch moves are reported as deltas to the swipe hooks. GL thread
// only.
class InteractiveScreen : public lumora::LMRGameScreen {
public:
    InteractiveScreen();
    ~InteractiveScreen() override;

    // The list holds a reference of its own; the screen shows the button only when it is also a
    // display child.
    virtual void AddToInteractiveList(GHButton* button);
    virtual bool CanSwipeAtPoint(int x, int y);
    // Asked once per touch-down for the buttons flagged enable-touch-rect.
    virtual bool CanEnableTouchAtPoint(int x, int y);
    // Each swipe move's delta since the previous swipe point.
    virtual void UpdateSwipeSpeed(int dx, int dy);
    // Once at the end of a swipe, the delta from the last swipe point.
    virtual void UpdateSwipeEndSpeed(int dx, int dy);

    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;

    // Swipe tracking cannot be switched off again.
    void EnableSwipeUpdate() { swipeEnabled_ = true; }
    bool IsSwipeEnabled() const { return swipeEnabled_; }
    bool IsSwipeStarted() const { return swipeStarted_; }
    const engine::Point& GetSwipePoint() const { return swipePoint_; }

    // The first listed button whose name contains "_00/" and the given name (a sheet-0 layout
    // object by its own name), or null with a log line.
    GHButton* GetGHButtonByName(const std::string& name) const;
    const engine::Array* GetInteractiveList() const { return buttons_; }

protected:
    // A button of a layout object: the named frame with its texture, centred on the point, shown
    // and listed.
    GHButton* AddLayoutButton(engine::String* frameName, int x, int y, engine::Object* target,
                              void (engine::Object::*action)());
    template <typename Target, typename Class>
    GHButton* AddLayoutButton(engine::String* frameName, int x, int y, Target* target,
                              void (Class::*action)()) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the action must be a member of the target, an engine object");
        return AddLayoutButton(frameName, x, y, static_cast<engine::Object*>(target),
                               static_cast<void (engine::Object::*)()>(action));
    }
    // A left-aligned bitmap-font label of a layout "rect": line width w / 2 from (x - w / 4, y),
    // shown.
    lumora::LMRBMFontLabel* AddLayoutLabel(const std::string& font, const std::string& text, int x, int y,
                                           int w);

private:
    // In list order, with the list and each button held during its call: an action may change the
    // list or close the screen.
    template <typename Action>
    void forEachButton(Action action);
    static int worldX(int x);
    static int worldY(int y);

    bool swipeEnabled_ = false;
    bool swipeStarted_ = false;
    engine::Point swipePoint_;
    engine::Array* buttons_;
};

}  // namespace oxb
