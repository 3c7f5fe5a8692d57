#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// One pip of the multiplier bar ("1x" to "8x"). The current pip is drawn at full size and the
// others at half: a pip told to grow or shrink takes one step of 0.05 each time it is drawn, about
// its own centre, until it reaches its size, so a change of pip plays over 10 frames. GL thread only.
class Multiplier : public lumora::LMRBasicObject {
public:
    static constexpr float kFullScale = 1.0f;
    static constexpr float kHalfScale = 0.5f;
    static constexpr float kScaleStep = 0.05f;

    Multiplier() = default;

    void ScaleUp();
    void ScaleDown();
    // One step of the size change, then the pip.
    void Draw() override;

    bool IsScalingUp() const { return isScalingUp; }
    bool IsScalingDown() const { return isScalingDown; }

private:
    bool isScalingUp = false;
    bool isScalingDown = false;
};

}  // namespace oxb
