#include "game/machines/Multiplier.h"

#include <algorithm>

namespace oxb {

void Multiplier::ScaleUp() {
    isScalingDown = false;
    isScalingUp = true;
}

void Multiplier::ScaleDown() {
    isScalingUp = false;
    isScalingDown = true;
}

void Multiplier::Draw() {
    // The display object's SetScaleFromCenter keeps the centre. Steps of 0.05 do not add up to 1 or 0.5
    // exactly in floats: the last step lands on the size.
    const float scale = GetScale();
    if (isScalingUp) {
        if (scale < kFullScale - kScaleStep / 2) {
            SetScaleFromCenter(std::min(kFullScale, scale + kScaleStep));
        } else {
            isScalingUp = false;
        }
    } else if (isScalingDown) {
        if (scale > kHalfScale + kScaleStep / 2) {
            SetScaleFromCenter(std::max(kHalfScale, scale - kScaleStep));
        } else {
            isScalingDown = false;
        }
    }
    LMRBasicObject::Draw();
}

}  // namespace oxb
