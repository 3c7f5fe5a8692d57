/*
 * Passes a screen's touches to its buttons and derives swipe movements from the same touches. Each
 * handler serves the buttons first through forEachButton, then updates the swipe state in
 * swipeStarted_ and swipePoint_. Subclasses steer this through the CanSwipeAtPoint,
 * CanEnableTouchAtPoint and speed hooks, whose defaults here allow everything and do nothing.
 * AddLayoutButton and AddLayoutLabel build display children, and only buttons also join the
 * interactive list.
 */
#include "game/shell/base/InteractiveScreen.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/platform/Log.h"
#include "game/shell/base/GHButton.h"

namespace oxb {

namespace {
constexpr const char* kTag = "InteractiveScreen";
}  // namespace

InteractiveScreen::InteractiveScreen() : buttons_(new engine::Array()) {}

InteractiveScreen::~InteractiveScreen() {
    buttons_->release();
}

void InteractiveScreen::AddToInteractiveList(GHButton* button) {
    // Null is dropped here, so the loops over the list can use each entry without a check.
    if (button != nullptr) {
        buttons_->addObject(button);
    }
}

bool InteractiveScreen::CanSwipeAtPoint(int x, int y) {
    (void)x;
    (void)y;
    return true;
}

bool InteractiveScreen::CanEnableTouchAtPoint(int x, int y) {
    (void)x;
    (void)y;
    return true;
}

void InteractiveScreen::UpdateSwipeSpeed(int dx, int dy) {
    (void)dx;
    (void)dy;
}

void InteractiveScreen::UpdateSwipeEndSpeed(int dx, int dy) {
    (void)dx;
    (void)dy;
}

template <typename Action>
void InteractiveScreen::forEachButton(Action action) {
    // A button's action may close the screen, so the loop works on a local pointer with its own
    // reference and not on the member.
    engine::Array* list = buttons_;
    list->retain();
    // The count is read anew on each pass: a list shortened by an action is not overrun, and a
    // button appended by one still gets this touch.
    for (std::size_t i = 0; i < list->count(); ++i) {
        auto* button = static_cast<GHButton*>(list->objectAt(i));
        // Keeps the button alive until its handler has returned, even if the action takes it off
        // the list.
        button->retain();
        action(button);
        button->release();
    }
    list->release();
}

int InteractiveScreen::worldX(int x) {
    return static_cast<int>(ScreenToWorldX(static_cast<float>(x)));
}

int InteractiveScreen::worldY(int y) {
    return static_cast<int>(ScreenToWorldY(static_cast<float>(y)));
}

void InteractiveScreen::HandleTouchAtX(int x, int y) {
    // Asked once, with the screen point, before any button reacts, so that all buttons are judged
    // by the same answer, including those that receive world points.
    const bool touchAllowed = CanEnableTouchAtPoint(x, y);
    forEachButton([&](GHButton* button) {
        // Only buttons that opted in are held back, and only for the touch down; moves and ends
        // still reach them, so a held button can be let go.
        if (button->getEnableTouchRect() && !touchAllowed) {
            return;
        }
        if (button->getInFirstLayer()) {
            button->HandleTouchAtX(worldX(x), worldY(y));
        } else {
            button->HandleTouchAtX(x, y);
        }
    });
    if (swipeEnabled_) {
        // The touch down does not store a point. The first move does, so a touch that never moves
        // is not a swipe.
        swipeStarted_ = false;
    }
}

void InteractiveScreen::HandleTouchMoveAtX(int x, int y) {
    forEachButton([&](GHButton* button) {
        if (button->getInFirstLayer()) {
            button->HandleTouchMoveAtX(worldX(x), worldY(y));
        } else {
            button->HandleTouchMoveAtX(x, y);
        }
    });
    if (!swipeEnabled_) {
        return;
    }
    const engine::Point at{static_cast<float>(x), static_cast<float>(y)};
    // For x going down at 100, moving to 110 and 125 and lifting at 130, the first move only
    // stores 110, the second reports 15 and the end reports 5.
    if (!swipeStarted_) {
        swipePoint_ = at;
        swipeStarted_ = true;
    } else if (CanSwipeAtPoint(x, y)) {
        UpdateSwipeSpeed(static_cast<int>(at.x - swipePoint_.x), static_cast<int>(at.y - swipePoint_.y));
        // Moves on only when a movement was reported, so a distance covered while swiping was
        // refused is contained in the next report.
        swipePoint_ = at;
    }
}

void InteractiveScreen::HandleTouchEndAtX(int x, int y) {
    forEachButton([&](GHButton* button) {
        if (button->getInFirstLayer()) {
            button->HandleTouchEndAtX(worldX(x), worldY(y));
        } else {
            button->HandleTouchEndAtX(x, y);
        }
    });
    if (!swipeEnabled_) {
        return;
    }
    // Without a stored point, as after a plain tap, there is no difference to report and the end
    // hook is not called.
    if (swipeStarted_ && CanSwipeAtPoint(x, y)) {
        UpdateSwipeEndSpeed(static_cast<int>(static_cast<float>(x) - swipePoint_.x),
                            static_cast<int>(static_cast<float>(y) - swipePoint_.y));
    }
    swipeStarted_ = false;
}

GHButton* InteractiveScreen::GetGHButtonByName(const std::string& name) const {
    // Matches part of the full name: "play" finds "menu_00/play" but also "menu_00/play_big", and
    // the button added first wins.
    const std::string pattern = "_00/" + name;
    for (engine::Object* object : *buttons_) {
        auto* button = static_cast<GHButton*>(object);
        if (button->GetName().find(pattern) != std::string::npos) {
            return button;
        }
    }
    engine::log(engine::LogPriority::Error, kTag, "ERROR: Could not find GHButton Object by name %s",
                name.c_str());
    // Callers have to expect null for an unknown name; the log entry is the only other sign.
    return nullptr;
}

GHButton* InteractiveScreen::AddLayoutButton(engine::String* frameName, int x, int y, engine::Object* target,
                                             void (engine::Object::*action)()) {
    auto* button = new GHButton(target, action);
    // The frame comes first, because the texture name used for the lookup below is read from the
    // button after it is loaded.
    button->LoadFrameWithName(frameName);
    button->SetTexture(lumora::LMRTextureCache::GetTextureWithName(button->GetTextureName()));
    button->SetCenter(static_cast<float>(x), static_cast<float>(y));
    addDisplayChild(button);
    AddToInteractiveList(button);
    return button;
}

lumora::LMRBMFontLabel* InteractiveScreen::AddLayoutLabel(const std::string& font, const std::string& text,
                                                          int x, int y, int w) {
    // Half of w goes to the label, and the origin lies a quarter of w left of x. With w 200 and x
    // 300 that is 100 from 250 on, which keeps x in the middle. Both divisions are on integers, so
    // a w of 101 gives 50 and 25.
    auto* label = new lumora::LMRBMFontLabel(font, static_cast<float>(w / 2), 0);
    label->SetOrigin({static_cast<float>(x - w / 4), static_cast<float>(y)});
    label->SetText(text);
    addDisplayChild(label);
    return label;
}

}  // namespace oxb
