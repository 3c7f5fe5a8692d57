#pragma once

#include <map>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// What a particle system emits, as a particle description (.plist) states it. Sizes and speeds are
// in the system's local units, angles in degrees, times in seconds, colours 0 to 1. Each
// variance widens its value by up to that much either way.
struct ParticleDescription {
    static constexpr float kSameAsStart = -1.0f;  // a finish size that keeps the start size
    static constexpr float kForever = -1.0f;      // a duration without end

    int maxParticles = 0;
    float duration = kForever;
    float emissionRate = 0.0f;  // particles per second
    float life = 0.0f;
    float lifeVariance = 0.0f;
    float angle = 0.0f;
    float angleVariance = 0.0f;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    float startSize = 0.0f;
    float startSizeVariance = 0.0f;
    float finishSize = kSameAsStart;
    float finishSizeVariance = 0.0f;
    Color startColor;
    Color startColorVariance{0, 0, 0, 0};
    Color finishColor;
    Color finishColorVariance{0, 0, 0, 0};
    Point gravity;
    Point sourcePosition;
    Point sourcePositionVariance;
    unsigned blendSource = 1;            // GL_ONE
    unsigned blendDestination = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    std::string textureFileName;         // relative to the description's folder

    // Reads the description's top-level dictionary. Keys it does not know are ignored; an emission
    // rate that is not stated is max particles / life. False, with a log line, when the file is
    // missing, not well formed, or emits nothing (no "maxParticles").
    static bool readFile(const std::string& path, ParticleDescription& out);
    static bool readData(const char* data, std::size_t size, ParticleDescription& out);
    // From the dictionary's key and value texts.
    static bool fromValues(const std::map<std::string, std::string>& values, ParticleDescription& out);
};

}  // namespace engine
