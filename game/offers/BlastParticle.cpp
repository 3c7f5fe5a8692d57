/*
 * Throws a spark from a point toward a random target and eases it there frame by frame. Launch
 * sets the look and the start, then Aim stores the target and clears the finished flag.
 * TweenParticle is the per-frame step: it moves by the current speed, tests the distance left and
 * works out the next speed from the new centre.
 */
#include "game/offers/BlastParticle.h"

#include <cmath>

#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/platform/Random.h"

namespace oxb {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kStepShare = 10.0f;
}  // namespace

void BlastParticle::Launch(int x, int y) {
    PlayAnimationWithName(std::string(kAnimation), 0.5f, -1);
    SetTexture(lumora::LMRTextureCache::GetTextureWithName(GetTextureName()));
    // The centre must be set before Aim, which takes the speed from the distance between centre
    // and target.
    SetCenter(static_cast<float>(x), static_cast<float>(y));
    engine::Random::Lrand48& random = engine::Random::lrand48();
    const double direction = static_cast<double>(random.next() % 360) * kPi / 180.0;
    const auto distance = static_cast<double>(50 + random.next() % 40);
    Aim(static_cast<float>(x + std::cos(direction) * distance),
        static_cast<float>(y + std::sin(direction) * distance));
    // Scales run from 0.4 to 1.0 in steps of 0.1.
    SetScaleFromCenter(static_cast<float>(4 + random.next() % 7) / 10.0f);
}

void BlastParticle::Aim(float targetX, float targetY) {
    targetX_ = targetX;
    targetY_ = targetY;
    finished_ = false;
    aimFromCentre();
}

void BlastParticle::aimFromCentre() {
    // A tenth of what remains, so the steps shrink: a target 50 away leaves 45, then 40.5, and
    // comes within 5 on the 22nd step.
    speedX_ = (targetX_ - GetCenterX()) / kStepShare;
    speedY_ = (targetY_ - GetCenterY()) / kStepShare;
}

void BlastParticle::TweenParticle() {
    MovePosition(speedX_, speedY_);
    if (lumora::LMRUtils::DistanceBetween(GetCenterX(), GetCenterY(), targetX_, targetY_) < kFinishDistance) {
        speedX_ = 0.0f;
        speedY_ = 0.0f;
        finished_ = true;
    }
    aimFromCentre();
}

}  // namespace oxb
