#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particles/ParticleDescription.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// One live particle, in the system's local space.
struct Particle {
    Point position;
    Point direction;  // velocity, units per second
    Color color;
    Color deltaColor;  // per second
    float size = 0.0f;
    float deltaSize = 0.0f;  // per second
    float timeToLive = 0.0f;
};

// A particle system drawn as one batch of textured quads. Particles live in the node's own space,
// so they follow its position, scale and rotation. It advances only when update() is called; the
// cosmetic random stream decides every variance, so a seeded run replays frame by frame.
// Emission follows the gravity mode of the description format: each particle leaves the source at
// its angle and speed and is then pulled by the gravity vector.
class ParticleSystem : public Node {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    // Reads the description (an asset name or path) and its texture; null, with a log line, when the
    // description cannot be read. A texture that cannot be loaded gives plain white squares.
    static ParticleSystem* create(const std::string& descriptionFile);
    static ParticleSystem* createWithDescription(const ParticleDescription& description, Texture2D* texture);

    bool initWithFile(const std::string& descriptionFile);
    bool initWithDescription(const ParticleDescription& description, Texture2D* texture);

    // Starts over: no particles, emission on, the elapsed time at 0.
    void resetSystem();
    // No new particles; the live ones play out.
    void stopSystem();
    bool isActive() const { return active_; }

    // Emission angle in degrees (0 to the right, counter-clockwise).
    float angle() const { return description_.angle; }
    void setAngle(float degrees) { description_.angle = degrees; }

    // Advances by the time step in seconds: emits, moves and ages the particles.
    void update(float dt);
    // Draws every live particle in one call, then switches the standard blending back on.
    void draw() override;

    std::size_t particleCount() const { return count_; }
    const Particle& particleAt(std::size_t index) const { return particles_[index]; }
    const ParticleDescription& description() const { return description_; }
    Texture2D* texture() const { return texture_; }

private:
    void addParticle();
    void setTexture(Texture2D* texture);

    ParticleDescription description_;
    Texture2D* texture_ = nullptr;
    std::vector<Particle> particles_;  // maxParticles slots, the first count_ alive
    std::size_t count_ = 0;
    bool active_ = true;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    // Vertex and index buffers sized once for every slot, so drawing allocates nothing.
    std::vector<float> positions_;
    std::vector<float> texCoords_;
    std::vector<float> colors_;
    std::vector<std::uint16_t> indices_;
};

}  // namespace engine
