#pragma once

#include "engine/base/Object.h"

namespace lumora {

// Replaces the loading transition's black cover by a look of its own and can hold the new screen
// back for a number of frames.
class LMRLoadingScreenDelegate : public engine::Object {
public:
    explicit LMRLoadingScreenDelegate(int waitTime) : waitTime_(waitTime) {}

    virtual int getWaitTime() { return waitTime_; }
    // Paints the look while fading to the cover and while covered.
    virtual void ScreenAnimatingIn() = 0;
    // Paints the look while fading back.
    virtual void ScreenAnimatingOut() = 0;

private:
    int waitTime_;
};

}  // namespace lumora
