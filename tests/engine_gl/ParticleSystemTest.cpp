// The quad-batched particle system: reproducible emission, motion and ageing, and what it draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Random.h"
#include "engine/render/FrameCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"

namespace {

using engine::ParticleDescription;
using engine::ParticleSystem;
using testing_support::HeadlessGL;

// Steps particle systems by hand and checks their counts, positions, colours and drawn pixels. The
// fixture's systems take their scatter from the shared cosmetic random stream, so that stream is
// seeded before the system is created; the described ones have round values whose results can be
// worked out on paper. Each test opens its HeadlessGL first, as a system carries a texture even
// when none is given. Emission, motion and ageing all advance through update, and pumpFrames then
// puts the result on the surface.
const std::string kFountain = std::string(GLH_FIXTURES_DIR) + "/particles/fountain.plist";
constexpr float kStep = 1.0f / 60.0f;

// Copies the positions in index order, so a snapshot stays as it was when the system is updated
// again. Comparing two runs therefore also compares the order of their particles.
std::vector<engine::Point> positionsOf(const ParticleSystem& system) {
    std::vector<engine::Point> out;
    for (std::size_t i = 0; i < system.particleCount(); ++i) {
        out.push_back(system.particleAt(i).position);
    }
    return out;
}

// The positions after each of `frames` steps, from a freshly seeded stream.
std::vector<std::vector<engine::Point>> run(std::uint32_t seed, int frames) {
    // The stream is shared, so without a new seed each run would carry on where the last one
    // stopped.
    engine::Random::cosmetic().seed(seed);
    ParticleSystem* system = ParticleSystem::create(kFountain);
    std::vector<std::vector<engine::Point>> out;
    if (!system) {
        // The fixture did not load; the empty result then fails the caller's check for 90 frames.
        return out;
    }
    for (int i = 0; i < frames; ++i) {
        system->update(kStep);
        out.push_back(positionsOf(*system));
    }
    return out;
}

// Particles leave along +x at 100 a second while gravity pulls down at 50. Over a life of 0.5 s
// the size grows by 8 a second, red falls by 2 a second and blue rises by 2. Tests that need other
// values change their own copy.
ParticleDescription steadyDescription() {
    ParticleDescription d;
    d.maxParticles = 10;
    d.emissionRate = 10;
    d.life = 0.5f;
    d.angle = 0;
    d.speed = 100;
    d.startSize = 4;
    d.finishSize = 8;
    d.startColor = {1, 0, 0, 1};
    d.finishColor = {0, 0, 1, 1};
    d.gravity = {0, -50};
    return d;
}

TEST(ParticleSystem, ASeededSystemReplaysFrameByFrame) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const auto first = run(1234, 90);
    const auto second = run(1234, 90);
    const auto other = run(99, 90);
    ASSERT_EQ(first.size(), 90u);
    ASSERT_EQ(second.size(), 90u);
    // Guards against a hollow pass, since two runs without particles would match as well.
    EXPECT_FALSE(first.back().empty());
    bool differs = false;
    for (std::size_t frame = 0; frame < first.size(); ++frame) {
        // Stops here on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(first[frame].size(), second[frame].size()) << "frame " << frame;
        for (std::size_t i = 0; i < first[frame].size(); ++i) {
            EXPECT_EQ(first[frame][i], second[frame][i]) << "frame " << frame << " particle " << i;
        }
        // One differing frame is enough; the two seeds need not differ in every frame.
        if (first[frame] != other[frame]) {
            differs = true;
        }
    }
    EXPECT_TRUE(differs) << "another seed should scatter the particles differently";
}

TEST(ParticleSystem, EmitsMovesAgesAndStops) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ParticleSystem* system = ParticleSystem::createWithDescription(steadyDescription(), nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->texture(), nullptr);  // plain white squares without a texture

    // Ten a second: the first leaves once a tenth of a second has passed.
    system->update(0.05f);
    // 0.05 s at ten a second is only half a particle.
    EXPECT_EQ(system->particleCount(), 0u);
    // Now 0.11 s have passed, worth 1.1 particles: one leaves and the fraction is not enough for
    // another.
    system->update(0.06f);
    ASSERT_EQ(system->particleCount(), 1u);
    // Emitted, then moved by one step: gravity first, then the speed.
    const engine::Particle& p = system->particleAt(0);
    EXPECT_NEAR(p.position.x, 100 * 0.06f, 1e-4);
    // Gravity changes the speed to -50 * 0.06 = -3 before the move, giving -3 * 0.06 = -0.18. The
    // new particle moves for the whole step, not just for the time since it was due.
    EXPECT_NEAR(p.position.y, -50 * 0.06f * 0.06f, 1e-4);
    EXPECT_NEAR(p.size, 4 + 8 * 0.06f, 1e-4);  // growing by 4 over half a second
    EXPECT_NEAR(p.color.r, 1 - 2 * 0.06f, 1e-4);
    EXPECT_NEAR(p.color.b, 2 * 0.06f, 1e-4);

    // Steady state: life 0.5 s at ten a second keeps about five alive.
    for (int i = 0; i < 120; ++i) {
        system->update(kStep);
    }
    // The count wavers by one, depending on where the last step falls between two emissions.
    EXPECT_GE(system->particleCount(), 4u);
    EXPECT_LE(system->particleCount(), 6u);

    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // 40 steps are about 0.67 s, longer than the 0.5 s life of the youngest particle.
    for (int i = 0; i < 40; ++i) {
        system->update(kStep);
    }
    EXPECT_EQ(system->particleCount(), 0u);  // the live ones played out and none came

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->setAngle(90);
    EXPECT_FLOAT_EQ(system->angle(), 90);
    // As before, 0.11 s yields one particle. Turned to 90 degrees it goes straight up: 100 * 0.11
    // - 50 * 0.11 * 0.11 = 10.395.
    system->update(0.11f);
    ASSERT_EQ(system->particleCount(), 1u);
    EXPECT_NEAR(system->particleAt(0).position.x, 0, 1e-4);
    EXPECT_NEAR(system->particleAt(0).position.y, 100 * 0.11f - 50 * 0.11f * 0.11f, 1e-3);
}

TEST(ParticleSystem, ADurationEndsEmissionAndTheSlotsBoundTheCount) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ParticleDescription d = steadyDescription();
    // Far more particles are due than there are slots: 0.1 s at 1000 a second asks for 100, and 3
    // exist. The life of 10 s keeps those alive through the test.
    d.maxParticles = 3;
    d.emissionRate = 1000;
    d.life = 10;
    d.duration = 0.5f;
    ParticleSystem* system = ParticleSystem::createWithDescription(d, nullptr);
    ASSERT_NE(system, nullptr);
    system->update(0.1f);
    EXPECT_EQ(system->particleCount(), 3u);
    // Brings the total to 0.6 s, past the duration of 0.5 s: emission ends by itself, yet the live
    // particles stay.
    system->update(0.5f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->particleCount(), 3u);

    // A system without slots is refused with null, as is a missing file.
    d.maxParticles = 0;
    EXPECT_EQ(ParticleSystem::createWithDescription(d, nullptr), nullptr);
    EXPECT_EQ(ParticleSystem::create(std::string(GLH_FIXTURES_DIR) + "/particles/missing.plist"), nullptr);
}

TEST(ParticleSystem, AHeadlessScreenshotShowsTheParticles) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Random::cosmetic().seed(7);
    engine::Scene* scene = engine::Scene::create();
    ParticleSystem* system = ParticleSystem::create(kFountain);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->texture(), nullptr);
    EXPECT_EQ(system->position(), (engine::Point{32, 16}));  // from the description
    scene->addChild(system);
    engine::Director::instance().runWithScene(scene);
    // 45 steps let the fountain build up for 0.75 s before a frame is drawn.
    for (int i = 0; i < 45; ++i) {
        system->update(kStep);
    }
    gl.pumpFrames();

    // The fountain rises from (32, 16): warm colours above the source, black in the far corners.
    int lit = 0;
    int litOutsideFountain = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const auto px = gl.pixel(x, y);
            // A red value above 40 marks a pixel as part of the fountain and leaves out faint
            // edges.
            if (px.r > 40) {
                ++lit;
                EXPECT_LE(px.b, px.r) << "at " << x << "," << y << ": " << testing_support::describe(px);
                // The margins the fountain must not reach: the ten lowest rows, the columns left
                // of 8 and those right of 56.
                if (y < 10 || x < 8 || x > 56) {
                    ++litOutsideFountain;
                }
            }
        }
    }
    EXPECT_GT(lit, 60);
    EXPECT_EQ(litOutsideFountain, 0);
    EXPECT_TRUE(testing_support::rgbNear(gl.pixel(1, 62), 0, 0, 0, 0));

    const std::string shot = testing::TempDir() + "particles.png";
    ASSERT_TRUE(engine::captureFrame(gl.context(), shot));
    std::FILE* file = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    // A stopped system leaves nothing once its particles have played out.
    system->stopSystem();
    // Two seconds without emission, after which the surface should be black above the source.
    for (int i = 0; i < 120; ++i) {
        system->update(kStep);
    }
    gl.pumpFrames();
    EXPECT_TRUE(testing_support::rgbNear(gl.pixel(32, 30), 0, 0, 0, 0));
}

}  // namespace
