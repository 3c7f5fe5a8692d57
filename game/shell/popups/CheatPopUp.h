#pragma once

#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRTTFLabel;
}

namespace oxb {

// Eight labels, one per forced spin outcome: touching one makes it the current cheat type, which
// the machine applies to its next spin. The current type's label is red. The label test runs even
// while the popup grows or closes; a touch on no label goes to the popup's own handling. No part
// of the game opens it.
class CheatPopUp : public PopUp {
public:
    static constexpr int kCheatTypeCount = 8;

    CheatPopUp();
    // Releases the labels only when they never became display children.
    ~CheatPopUp() override;

    void LoadContent() override;
    void HandleTouchAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    lumora::LMRTTFLabel* GetLabel(int cheatType) const;

private:
    // The given type's label red, the others white.
    void markChosen(int cheatType);

    lumora::LMRTTFLabel* labels_[kCheatTypeCount] = {};
    bool labelsShown_ = false;
};

}  // namespace oxb
