#pragma once

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// One spark of the burst played where an emerald is picked: thrown from the emerald's centre
// toward a random point 50 to 89 design points away, covering a tenth of the remaining way each
// frame, finished once within 5 of it. GL thread only.
class BlastParticle : public lumora::LMRBasicObject {
public:
    static constexpr const char* kAnimation = "DailyBonusScreen_00/EmeraldBlast";
    static constexpr float kFinishDistance = 5.0f;

    BlastParticle() = default;

    // Plays the spark's animation at (x, y) and aims it (three draws of the 48-bit stream).
    void Launch(int x, int y);
    // Aims from where the particle is at the target.
    void Aim(float targetX, float targetY);
    void TweenParticle();

    bool IsFinished() const { return finished_; }
    float GetTargetX() const { return targetX_; }
    float GetTargetY() const { return targetY_; }

private:
    void aimFromCentre();

    float speedX_ = 0.0f;
    float speedY_ = 0.0f;
    float targetX_ = 0.0f;
    float targetY_ = 0.0f;
    bool finished_ = false;
};

}  // namespace oxb
