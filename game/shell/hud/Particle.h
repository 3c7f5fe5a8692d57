#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"

namespace oxb {

// An experience particle: flies from a hit symbol to the HUD's meter, pulled toward its target more
// strongly as it nears it, its speed limit decaying each step. It finishes on arrival or when it
// leaves the world's bounds. GL thread only.
class Particle : public lumora::LMRBasicObject {
public:
    static constexpr float kArrivalDistance = 7.0f;
    static constexpr float kBounds = 500.0f;
    static constexpr float kStartMaxSpeed = 10.0f;
    static constexpr float kMinMaxSpeed = 2.0f;

    Particle() = default;

    // Back to a new particle's state (unscaled, unmoving, unfinished), for a finished one used again.
    void Restart();
    // One step of flight.
    void TweenParticle();
    static float Clamp(float value, float low, float high);

    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float targetX = 0.0f;
    float targetY = 0.0f;
    float startDistance = 0.0f;
    float maxSpeed = kStartMaxSpeed;
    bool isFinished = false;
    // Played on arrival when not empty.
    std::string arrivalSound;
};

}  // namespace oxb
