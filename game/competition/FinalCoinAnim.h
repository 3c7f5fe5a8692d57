#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// One coin of the jackpot winner screen's burst: thrown up from near the middle, pulled down,
// faded once it is 70 from its start and thrown again; done after its fourth throw. Its random
// draws come from the engine's rand-style stream, so a seeded run replays.
class FinalCoinAnim : public lumora::LMRBasicObject {
public:
    static constexpr int kResets = 3;

    FinalCoinAnim() = default;

    void ResetCoin(int startY);
    void UpdateCoin();
    static float Clamp(float value, float low, float high);

    bool IsDone() const { return done_; }
    int GetResets() const { return resets_; }
    float GetVelocityX() const { return velocityX_; }
    float GetVelocityY() const { return velocityY_; }
    float GetStartX() const { return startX_; }
    float GetStartY() const { return startY_; }

private:
    float velocityX_ = 0.0f;
    float velocityY_ = 0.0f;
    float accelerationX_ = 0.0f;
    float gravity_ = 0.0f;
    float startX_ = 0.0f;
    float startY_ = 0.0f;
    int resets_ = 0;
    bool done_ = false;
};

}  // namespace oxb
