/*
 * Moves a coin along a random arc: ResetCoin picks the throw, then each UpdateCoin advances it one
 * frame until finished_ is set, and another ResetCoin starts it afresh.
 */
#include "game/offers/FountainCoin.h"

#include <cmath>

#include "engine/platform/Random.h"

namespace oxb {

namespace {
constexpr float kGravity = -0.5f;
constexpr float kSpeedLimit = 5.0f;
}  // namespace

void FountainCoin::ResetCoin(int height) {
    engine::Random::Lrand48& random = engine::Random::lrand48();
    const auto x = static_cast<int>(210 + random.next() % 60);
    SetCenter(static_cast<float>(x), static_cast<float>(height));
    // Drawn even when there are no frames, so a reset takes the same number of draws either way.
    const long frame = random.next();
    if (GetMaxFrames() > 0) {
        SetFrame(static_cast<int>(frame % GetMaxFrames()));
    }
    // Gives 8 to 12 upwards; at 8, gravity of -0.5 brings the rise to a stop after 16 frames above
    // the floor.
    speedY_ = static_cast<float>(8 + random.next() % 5);
    gravity_ = kGravity;
    // Coins up to x 240 drift left, the others right or straight up.
    if (x <= 240) {
        speedX_ = static_cast<float>(random.next() % 100 - 100) / 100.0f;
        accelerationX_ = static_cast<float>(random.next() % 50 - 50) / 100.0f;
    } else {
        speedX_ = static_cast<float>(random.next() % 100) / 100.0f;
        accelerationX_ = static_cast<float>(random.next() % 50) / 100.0f;
    }
    finished_ = false;
}

void FountainCoin::UpdateCoin() {
    MovePosition(speedX_, speedY_);
    // Radians into a rotation counted in degrees: the coin only tilts a little.
    SetRotation(std::atan2(speedY_, speedX_));
    const float y = GetCenterY();
    if (y > kFloor) {
        speedY_ += gravity_;
        speedX_ = Clamp(speedX_ + accelerationX_, -kSpeedLimit, kSpeedLimit);
    }
    // The speed test spares a coin placed below the floor that is still rising.
    if (y < kFloor && speedY_ < 0.0f) {
        finished_ = true;
    }
}

float FountainCoin::Clamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

}  // namespace oxb
