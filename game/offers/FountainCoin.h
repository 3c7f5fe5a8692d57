#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// One coin of the daily bonus's celebration fountain: thrown up from the bottom middle of the
// screen with a random lean, pulled down by gravity once it is above y -10 (so coins placed lower
// rise in turn), finished when it falls back below. The fountain recycles its coins. Units are
// design points per frame; y points up. GL thread only.
class FountainCoin : public lumora::LMRBasicObject {
public:
    static constexpr float kFloor = -10.0f;

    FountainCoin() = default;

    // Places the coin at the given height with a new throw (five draws of the 48-bit stream).
    void ResetCoin(int height);
    void UpdateCoin();
    static float Clamp(float value, float low, float high);

    bool IsFinished() const { return finished_; }
    float GetSpeedX() const { return speedX_; }
    float GetSpeedY() const { return speedY_; }
    float GetAccelerationX() const { return accelerationX_; }
    float GetGravity() const { return gravity_; }

private:
    float speedX_ = 0.0f;
    float speedY_ = 0.0f;
    float accelerationX_ = 0.0f;
    float gravity_ = 0.0f;
    bool finished_ = false;
};

}  // namespace oxb
