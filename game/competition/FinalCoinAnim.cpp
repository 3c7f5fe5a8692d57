/*
 * Moves one coin of a burst, one step per UpdateCoin call. ResetCoin draws a start, frame, speed
 * and sideways pull, and UpdateCoin applies them, fades the coin far from its start and throws it
 * again. ResetCoin must run first, as it supplies the motion.
 */
#include "game/competition/FinalCoinAnim.h"

#include <cmath>

#include "engine/platform/Random.h"

namespace oxb {

namespace {
int draw() {
    return engine::Random::rand().next();
}
}  // namespace

float FinalCoinAnim::Clamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

void FinalCoinAnim::ResetCoin(int startY) {
    // The start lies from 210 to 269. Keep the order of the draws, or a seeded run plays
    // differently.
    const int r = draw() % 60;
    startX_ = static_cast<float>(210 + r);
    startY_ = static_cast<float>(startY);
    SetCenter(startX_, startY_);
    const int frames = GetMaxFrames();
    const int frame = draw() % (frames > 0 ? frames : 1);
    SetFrame(frame);
    velocityY_ = static_cast<float>(8 + draw() % 5);
    gravity_ = -0.5f;
    // Coins left of the middle fly left, the others right.
    if (startX_ <= 240.0f) {
        // Gives -1.00 to -0.01, against 0 to 0.99 on the right.
        velocityX_ = static_cast<float>(draw() % 100 - 100) / 100.0f;
        accelerationX_ = static_cast<float>(draw() % 50 - 50) / 100.0f;
    } else {
        velocityX_ = static_cast<float>(draw() % 100) / 100.0f;
        accelerationX_ = static_cast<float>(draw() % 50) / 100.0f;
    }
}

void FinalCoinAnim::UpdateCoin() {
    SetCenter(GetCenterX() + velocityX_, GetCenterY() + velocityY_);
    // The angle in radians taken as degrees: a slight tilt, as the coins have always shown.
    SetRotation(std::atan2(velocityY_, velocityX_));
    if (GetCenterY() > -10.0f) {
        velocityY_ += gravity_;
        velocityX_ = Clamp(velocityX_ + accelerationX_, -5.0f, 5.0f);
    }
    const float dx = GetCenterX() - startX_;
    const float dy = GetCenterY() - startY_;
    if (std::sqrt(dx * dx + dy * dy) <= 70.0f) {
        return;
    }
    if (GetAlpha() < 0.0f) {
        ++resets_;
        ResetCoin(static_cast<int>(startY_));
        SetAlpha(1.0f);
    } else {
        SetAlpha(GetAlpha() - 0.05f);
    }
    // With kResets at 3, the fourth reset ends the coin.
    if (resets_ > kResets) {
        done_ = true;
    }
}

}  // namespace oxb
