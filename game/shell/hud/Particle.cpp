#include "game/shell/hud/Particle.h"

#include <algorithm>
#include <cmath>

#include "LMREngine/Utils/LMRUtils.h"
#include "engine/audio/AudioEngine.h"

namespace oxb {

float Particle::Clamp(float value, float low, float high) {
    return value < low ? low : value > high ? high : value;
}

void Particle::Restart() {
    SetScalingFactor(1.0f);
    velocityX = 0.0f;
    velocityY = 0.0f;
    targetX = 0.0f;
    targetY = 0.0f;
    startDistance = 0.0f;
    maxSpeed = kStartMaxSpeed;
    isFinished = false;
    arrivalSound.clear();
}

void Particle::TweenParticle() {
    maxSpeed = std::max(maxSpeed * 0.99f, kMinMaxSpeed);
    MovePosition(velocityX, velocityY);
    const float x = GetCenterX();
    const float y = GetCenterY();
    if (std::fabs(targetX - x) < kArrivalDistance && std::fabs(targetY - y) < kArrivalDistance) {
        velocityX = 0.0f;
        velocityY = 0.0f;
        isFinished = true;
        if (!arrivalSound.empty()) {
            engine::AudioEngine::instance().playEffect(arrivalSound, false);
        }
    }
    const float angle = std::atan2(targetY - y, targetX - x);
    const float distance = lumora::LMRUtils::DistanceBetween(x, y, targetX, targetY);
    // 0.3 at the start distance, 0.6 at the target. A particle launched on its target has no start
    // distance: it is pulled as at the target rather than by a division by zero.
    const float pull =
        startDistance > 0.0f ? (1.0f - (distance - startDistance) / startDistance) * 0.3f : 0.6f;
    velocityX = Clamp(velocityX + pull * std::cos(angle), -maxSpeed, maxSpeed);
    velocityY = Clamp(velocityY + pull * std::sin(angle), -maxSpeed, maxSpeed);
    if (std::fabs(x) > kBounds || std::fabs(y) > kBounds) {
        velocityX = 0.0f;
        velocityY = 0.0f;
        isFinished = true;
    }
}

}  // namespace oxb
