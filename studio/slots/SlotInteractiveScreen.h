#pragma once

#include "LMREngine/Screens/LMRGameScreen.h"
#include "engine/base/Array.h"

namespace kestrane {

class SlotsButton;

// The base of a machine screen: the list of its buttons, which every touch reaches in list order
// (a hit does not stop the walk), and switching them on and off together. The list only routes
// touches; a button is drawn when it is also a display child.
class SlotInteractiveScreen : public lumora::LMRGameScreen {
public:
    SlotInteractiveScreen();
    ~SlotInteractiveScreen() override;

    virtual engine::Array* getInteractiveObjects() const { return interactiveObjects; }
    // Keeps the new list (a reference of its own) and drops the old one.
    virtual void setInteractiveObjects(engine::Array* list);
    // The list holds a reference to the button.
    virtual void AddToIntercativeList(SlotsButton* button);
    virtual void DisableAllButtons();
    virtual void EnableAllButtons();
    // Buttons in the array keep their state.
    virtual void DisableAllButtonsExcept(const engine::Array* buttons);
    virtual void EnableAllButtonsExcept(const engine::Array* buttons);

    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;

protected:
    engine::Array* interactiveObjects;

private:
    // Over a snapshot of the list with each button held: an action may change the list.
    template <typename Action>
    void forEachButton(Action action);
};

}  // namespace kestrane
