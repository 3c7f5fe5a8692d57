#pragma once

#include "LMREngine/Screens/LMRLoadingScreenDelegate.h"

namespace oxb {

// The look of the loading transition while a machine loads. So far it draws the transition's black
// cover; the machine's picture and texts come with the machines.
class GHMachineLoadingScreen : public lumora::LMRLoadingScreenDelegate {
public:
    // Made with one reference, owned by the caller.
    GHMachineLoadingScreen() : LMRLoadingScreenDelegate(0) {}

    void ScreenAnimatingIn() override;
    void ScreenAnimatingOut() override;
};

}  // namespace oxb
