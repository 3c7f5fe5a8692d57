#pragma once

#include <string>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "engine/base/Array.h"

namespace kestrane {

class KEButton;

// A screen that routes every touch to a list of kit buttons and switches them in groups. The list
// only routes touches: a button is drawn when it is also a display child of the screen.
class KEInteractiveScreen : public lumora::LMRGameScreen {
public:
    KEInteractiveScreen();
    ~KEInteractiveScreen() override;

    // The list holds a reference of its own.
    virtual void AddToInteractiveList(KEButton* button);
    virtual void DisableAllButtons();
    virtual void EnableAllButtons();
    // Buttons in the array are left as they are; buttons in it that are not listed change nothing.
    virtual void DisableAllButtonsExcept(const engine::Array* buttons);
    virtual void EnableAllButtonsExcept(const engine::Array* buttons);

    // Every listed button gets the touch, in list order; the screen base's own handling is not run.
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;

    // The first listed button whose name contains the text, or null with a log line.
    KEButton* GetButtonByName(const std::string& name) const;
    // A fader over the whole window, on top of the children added so far.
    void AddScreenFaderWithAlpha(float alpha);

    const engine::Array* GetInteractiveList() const { return buttons_; }

private:
    // By index, with each button held during its call: a button's action may change the list.
    template <typename Action>
    void forEachButton(engine::Array* list, Action action);

    engine::Array* buttons_;
};

}  // namespace kestrane
