/*
 * Fans touches and group switches out to a list of buttons through one loop, forEachButton. The
 * touch handlers pass the point to each listed button and the button decides whether it is hit, so
 * overlapping buttons can both react. The group calls use the same loop, over the whole list or
 * over a filtered copy from listedExcept.
 */
#include "studio/widgets/buttons/KEInteractiveScreen.h"

#include "engine/platform/Log.h"
#include "studio/widgets/buttons/KEButton.h"
#include "studio/widgets/meters/KEScreenFader.h"

namespace kestrane {

namespace {
constexpr const char* kTag = "KEInteractiveScreen";

// The listed buttons that are not in the given array, as a list of its own.
engine::Array* listedExcept(const engine::Array* listed, const engine::Array* except) {
    // A new array is filled, so the screen's own list stays as it is. A null exception array keeps
    // every button.
    auto* kept = engine::Array::create();
    for (engine::Object* button : *listed) {
        if (except == nullptr || !except->containsObject(button)) {
            kept->addObject(button);
        }
    }
    return kept;
}
}  // namespace

KEInteractiveScreen::KEInteractiveScreen() : buttons_(new engine::Array()) {}

KEInteractiveScreen::~KEInteractiveScreen() {
    buttons_->release();
}

template <typename Action>
void KEInteractiveScreen::forEachButton(engine::Array* list, Action action) {
    // An action may drop the last other reference to the list, even by destroying the screen, so
    // the list is held and only locals are used after the call.
    list->retain();
    // The count is read afresh each round: buttons appended by an action are reached too, and a
    // shortened list ends the loop early.
    for (std::size_t i = 0; i < list->count(); ++i) {
        auto* button = static_cast<KEButton*>(list->objectAt(i));
        button->retain();
        action(button);
        button->release();
    }
    list->release();
}

void KEInteractiveScreen::AddToInteractiveList(KEButton* button) {
    if (button != nullptr) {
        buttons_->addObject(button);
    }
}

void KEInteractiveScreen::DisableAllButtons() {
    forEachButton(buttons_, [](KEButton* button) { button->DisableButton(); });
}

void KEInteractiveScreen::EnableAllButtons() {
    forEachButton(buttons_, [](KEButton* button) { button->EnableButton(); });
}

void KEInteractiveScreen::DisableAllButtonsExcept(const engine::Array* buttons) {
    forEachButton(listedExcept(buttons_, buttons), [](KEButton* button) { button->DisableButton(); });
}

void KEInteractiveScreen::EnableAllButtonsExcept(const engine::Array* buttons) {
    forEachButton(listedExcept(buttons_, buttons), [](KEButton* button) { button->EnableButton(); });
}

void KEInteractiveScreen::HandleTouchAtX(int x, int y) {
    forEachButton(buttons_, [x, y](KEButton* button) { button->HandleTouchAtX(x, y); });
}

void KEInteractiveScreen::HandleTouchMoveAtX(int x, int y) {
    forEachButton(buttons_, [x, y](KEButton* button) { button->HandleTouchMoveAtX(x, y); });
}

void KEInteractiveScreen::HandleTouchEndAtX(int x, int y) {
    forEachButton(buttons_, [x, y](KEButton* button) { button->HandleTouchEndAtX(x, y); });
}

KEButton* KEInteractiveScreen::GetButtonByName(const std::string& name) const {
    for (engine::Object* object : *buttons_) {
        auto* button = static_cast<KEButton*>(object);
        // Part of the name is enough: looking for Play returns a button named PlayAgain if it is
        // listed before Play.
        if (button->GetName().find(name) != std::string::npos) {
            return button;
        }
    }
    engine::log(engine::LogPriority::Error, kTag, "ERROR: Could not find Button Object by name %s",
                name.c_str());
    return nullptr;
}

void KEInteractiveScreen::AddScreenFaderWithAlpha(float alpha) {
    addDisplayChild(new KEScreenFader(alpha));
}

}  // namespace kestrane
