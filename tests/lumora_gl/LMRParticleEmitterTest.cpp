// The particle emitter inside the display-object tree, drawn through a headless surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LMREngine/Particles/LMRParticleEmitter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::EngineUtils;
using lumora::LMRParticleEmitter;
using testing_support::HeadlessGL;

const std::string kFountain = std::string(GLH_FIXTURES_DIR) + "/particles/fountain";

// Lets unique_ptr give up a reference instead of deleting, as the engine's objects are
// reference-counted and others may still hold them.
struct Released {
    void operator()(engine::Object* object) const { object->release(); }
};
using EmitterPtr = std::unique_ptr<LMRParticleEmitter, Released>;

// The one-argument constructor places the emitter at (100, 100); passing false leaves it at the
// origin.
EmitterPtr makeEmitter(const std::string& name, bool placed) {
    engine::String* text = engine::String::create(name);
    return EmitterPtr(placed ? new LMRParticleEmitter(text) : new LMRParticleEmitter(text, false));
}

// Draws one display object each frame, as a screen's drawing list does.
class ObjectNode : public engine::Node {
public:
    // Keeps a plain pointer without a reference, so the object must outlive every frame in which
    // this node is drawn.
    explicit ObjectNode(lumora::LMRBasicObject* object) : object_(object) {}
    void draw() override { object_->Draw(); }

private:
    lumora::LMRBasicObject* object_;
};

// Counts pixels whose red is above 40, so the black background and very faint particles are left
// out.
int litPixels(const HeadlessGL& gl) {
    int lit = 0;
    for (int y = 0; y < gl.height(); ++y) {
        for (int x = 0; x < gl.width(); ++x) {
            if (gl.pixel(x, y).r > 40) {
                ++lit;
            }
        }
    }
    return lit;
}

class ParticleEmitterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        // A fixed seed gives the same particles on every run, without which the pixel counts below
        // would vary.
        engine::Random::cosmetic().seed(11);
    }

    // Puts the emitter on a fresh scene and draws one frame.
    void drawFrame(LMRParticleEmitter* emitter) {
        // The scene and its node are made on the first call only, so the emitter passed then is
        // the one drawn from there on; a test must not switch emitters.
        if (!scene_) {
            scene_ = engine::Scene::create();
            node_ = new ObjectNode(emitter);
            scene_->addChild(node_);
            // The scene holds the node after addChild, so the reference from new is given back;
            // node_ is valid only as long as the scene keeps it.
            node_->release();
            engine::Director::instance().runWithScene(scene_);
        }
        gl_.pumpFrames();
    }

    HeadlessGL gl_{64, 64};
    testing_support::DisplayScope display_{false};
    engine::Scene* scene_ = nullptr;
    ObjectNode* node_ = nullptr;
};

TEST_F(ParticleEmitterTest, PlacementLayerAndActivity) {
    EmitterPtr placed = makeEmitter(kFountain, true);
    ASSERT_NE(placed->GetParticleSystem(), nullptr);
    EXPECT_FLOAT_EQ(placed->GetX(), 100);
    EXPECT_FLOAT_EQ(placed->GetY(), 100);
    // The system sits at the middle of its (empty) content inside the object.
    EXPECT_EQ(placed->GetParticleSystem()->position(), (engine::Point{0, 0}));
    EmitterPtr unplaced = makeEmitter(kFountain, false);
    EXPECT_FLOAT_EQ(unplaced->GetX(), 0);
    EXPECT_FLOAT_EQ(unplaced->GetY(), 0);

    for (int layer : {0, 5}) {
        EmitterPtr emitter = makeEmitter(kFountain, false);
        emitter->setLayer(layer);
        // Whatever number is passed to setLayer, 0 and 5 alike, the object's layer reads 1.
        EXPECT_FLOAT_EQ(emitter->GetObjectLayer(), 1) << layer;
    }

    engine::ParticleSystem* system = placed->GetParticleSystem();
    EXPECT_TRUE(placed->getActive());
    placed->updateWithDelta(0.5f);
    EXPECT_GT(system->particleCount(), 0u);
    placed->setActive(false);
    EXPECT_FALSE(placed->getActive());
    EXPECT_FALSE(system->isActive());
    // Switching on again restarts the system and discards the particles it had, so the count is 0
    // until the next update.
    placed->setActive(true);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->particleCount(), 0u);  // started over
    placed->Update(1);
    EXPECT_GT(system->particleCount(), 0u);
    placed->SetAngle(-45);
    EXPECT_FLOAT_EQ(system->angle(), -45);

    placed->SetScalingFactor(3);
    EXPECT_FLOAT_EQ(system->scaleX(), 3);
    EXPECT_FLOAT_EQ(system->scaleY(), 3);
    placed->SetScaleY(0.5f);
    EXPECT_FLOAT_EQ(placed->GetYScale(), 0.5f);
    EXPECT_FLOAT_EQ(system->scaleY(), 0.5f);

    // A description that cannot be read leaves an emitter that draws nothing and does not fail.
    EmitterPtr missing = makeEmitter(std::string(GLH_FIXTURES_DIR) + "/particles/missing", true);
    // No system exists here, so each call below must pass over the null pointer, drawing included.
    EXPECT_EQ(missing->GetParticleSystem(), nullptr);
    missing->setActive(true);
    missing->updateWithDelta(1);
    missing->SetScalingFactor(2);
    drawFrame(missing.get());
    EXPECT_EQ(litPixels(gl_), 0);
}

TEST_F(ParticleEmitterTest, ParticlesShowWhateverTheAlphaAndFollowTheZoom) {
    EmitterPtr emitter = makeEmitter(kFountain, false);
    emitter->SetPosition(32, 16);
    // Never advanced: the system's first state, no particles.
    drawFrame(emitter.get());
    EXPECT_EQ(litPixels(gl_), 0);

    // 45 steps of 1/60 are 0.75 seconds, long enough for particles to be born and spread.
    for (int i = 0; i < 45; ++i) {
        emitter->updateWithDelta(1.0f / 60.0f);
    }
    drawFrame(emitter.get());
    const int shown = litPixels(gl_);
    EXPECT_GT(shown, 60);
    // Above the source, nothing below it.
    EXPECT_TRUE(testing_support::rgbNear(gl_.pixel(32, 4), 0, 0, 0, 0));

    emitter->SetVisible(false);
    EXPECT_FLOAT_EQ(emitter->GetAlpha(), 0);
    drawFrame(emitter.get());
    // Hiding the emitter only sets its alpha to 0, which the particles ignore. The count can match
    // exactly because drawing a frame does not advance the system.
    EXPECT_EQ(litPixels(gl_), shown);

    // On a layer the particles take the object's scales times the zoom.
    EngineUtils::GetInstance()->setScreenZoomFactor(2);
    emitter->setLayer(3);
    emitter->SetScaleX(1);
    emitter->SetScaleY(0.5f);
    drawFrame(emitter.get());
    // Each axis is multiplied by the zoom of 2 on its own: 1 * 2 = 2 across and 0.5 * 2 = 1
    // upwards.
    EXPECT_FLOAT_EQ(emitter->GetParticleSystem()->scaleX(), 2);
    EXPECT_FLOAT_EQ(emitter->GetParticleSystem()->scaleY(), 1);
}

}  // namespace
