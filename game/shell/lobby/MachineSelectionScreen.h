#pragma once

#include "LMREngine/Screens/LMRGameScreen.h"

namespace oxb {

// The lobby of machine tiles. So far an empty screen that keeps the flag it was made with and
// reveals itself, so that the loading transition that brings it in ends; the tiles come with the
// lobby.
class MachineSelectionScreen : public lumora::LMRGameScreen {
public:
    explicit MachineSelectionScreen(bool flag) : flag_(flag) {}

    bool flag() const { return flag_; }

    void LoadContent() override { RevealScreen(); }

private:
    bool flag_;
};

}  // namespace oxb
