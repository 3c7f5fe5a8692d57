/*
 * Passes touches and on/off switches to the buttons of a screen. Touch handlers and the whole-list
 * switches walk interactiveObjects itself, while the "Except" switches first pick the buttons
 * concerned into a second list and walk that. Both ways end in forEachIn, which holds references
 * while it calls the buttons.
 */
#include "studio/slots/SlotInteractiveScreen.h"

#include "studio/slots/SlotsButton.h"

namespace kestrane {

namespace {
// The listed buttons that are not in the given array, as a list of its own.
engine::Array* listedExcept(const engine::Array* listed, const engine::Array* except) {
    auto* kept = engine::Array::create();
    for (engine::Object* button : *listed) {
        // With no exception array each listed button is kept, so the "Except" calls given null act
        // on the whole list.
        if (except == nullptr || !except->containsObject(button)) {
            kept->addObject(button);
        }
    }
    return kept;
}

// The list is retained because an action may call setInteractiveObjects, which releases the old
// list in the middle of the walk. Each button is retained for its own call, so one that takes
// itself off the list lives until the call returns. The count is read again on each pass, which
// keeps the index inside a list that has shrunk.
template <typename Action>
void forEachIn(engine::Array* list, Action action) {
    list->retain();
    for (std::size_t i = 0; i < list->count(); ++i) {
        auto* button = static_cast<SlotsButton*>(list->objectAt(i));
        button->retain();
        action(button);
        button->release();
    }
    list->release();
}
}  // namespace

SlotInteractiveScreen::SlotInteractiveScreen() : interactiveObjects(new engine::Array()) {}

SlotInteractiveScreen::~SlotInteractiveScreen() {
    interactiveObjects->release();
}

// Refusing null means this setter never leaves the member null, and the walks rely on that. The
// new list is retained before the old one is released, in case the old one held the last reference
// to it.
void SlotInteractiveScreen::setInteractiveObjects(engine::Array* list) {
    if (list == nullptr || list == interactiveObjects) {
        return;
    }
    list->retain();
    interactiveObjects->release();
    interactiveObjects = list;
}

void SlotInteractiveScreen::AddToIntercativeList(SlotsButton* button) {
    if (button != nullptr) {
        interactiveObjects->addObject(button);
    }
}

template <typename Action>
void SlotInteractiveScreen::forEachButton(Action action) {
    forEachIn(interactiveObjects, action);
}

void SlotInteractiveScreen::DisableAllButtons() {
    forEachButton([](SlotsButton* button) { button->setCurrentState(ButtonDisabled); });
}

void SlotInteractiveScreen::EnableAllButtons() {
    forEachButton([](SlotsButton* button) { button->setCurrentState(ButtonEnabled); });
}

void SlotInteractiveScreen::DisableAllButtonsExcept(const engine::Array* buttons) {
    // The buttons are chosen before the first state changes, so a change made by one button cannot
    // alter which others are switched.
    forEachIn(listedExcept(interactiveObjects, buttons),
              [](SlotsButton* button) { button->setCurrentState(ButtonDisabled); });
}

void SlotInteractiveScreen::EnableAllButtonsExcept(const engine::Array* buttons) {
    forEachIn(listedExcept(interactiveObjects, buttons),
              [](SlotsButton* button) { button->setCurrentState(ButtonEnabled); });
}

void SlotInteractiveScreen::HandleTouchAtX(int x, int y) {
    forEachButton([x, y](SlotsButton* button) { button->HandleTouchAtX(x, y); });
}

void SlotInteractiveScreen::HandleTouchMoveAtX(int x, int y) {
    forEachButton([x, y](SlotsButton* button) { button->HandleTouchMoveAtX(x, y); });
}

void SlotInteractiveScreen::HandleTouchEndAtX(int x, int y) {
    forEachButton([x, y](SlotsButton* button) { button->HandleTouchEndAtX(x, y); });
}

}  // namespace kestrane
