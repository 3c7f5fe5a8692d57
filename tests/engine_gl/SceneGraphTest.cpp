// Node transforms, drawing order and visibility, read back from a headless surface.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Primitives.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"

namespace {

using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// A node that fills its content with one colour, and can remove a node while it draws.
class Patch : public engine::Node {
public:
    Patch(float w, float h, engine::Color color) : color_(color) { setContentSize({w, h}); }
    void draw() override {
        engine::Primitives::drawSolidRect({0, 0}, {contentSize().width, contentSize().height}, color_);
        if (victim_) {
            victim_->removeFromParent();
            victim_ = nullptr;
        }
    }
    engine::Node* victim_ = nullptr;

private:
    engine::Color color_;
};

Patch* patch(float w, float h, engine::Color color) {
    return engine::autoreleased(new Patch(w, h, color));
}

TEST(SceneGraph, AnchorsNestedTransformsAndDrawingOrder) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Scene* scene = engine::Scene::create();
    EXPECT_EQ(scene->contentSize(), (engine::Size{64, 64}));

    // Anchored at its centre on (16, 48): covers 12..20 x 44..52.
    Patch* centred = patch(8, 8, {1, 0, 0, 1});
    centred->setAnchorPoint({0.5f, 0.5f});
    centred->setPosition(16, 48);
    scene->addChild(centred);

    // A parent turned a quarter counter-clockwise about its origin at (48, 40): its child at (4, 0)
    // lands at (48, 44) and its 8 x 4 content runs up to y 52 and left to x 44.
    engine::Node* turned = engine::Node::create();
    turned->setPosition(48, 40);
    turned->setRotation(90);
    Patch* child = patch(8, 4, {0, 1, 0, 1});
    child->setPosition(4, 0);
    turned->addChild(child);
    scene->addChild(turned);

    // Order: z −1 below the parent's own drawing, z 0 children in insertion order above it.
    Patch* base = patch(16, 16, {0, 0, 1, 1});
    base->setPosition(8, 8);
    Patch* below = patch(16, 16, {1, 1, 0, 1});
    Patch* first = patch(8, 8, {1, 0, 1, 1});
    Patch* second = patch(4, 4, {0, 1, 1, 1});
    base->addChild(first, 0);
    base->addChild(second, 0);
    base->addChild(below, -1);  // hidden under the parent's own blue
    scene->addChild(base);

    // An invisible node hides its whole subtree.
    engine::Node* hidden = engine::Node::create();
    hidden->setVisible(false);
    hidden->addChild(patch(64, 4, {1, 1, 1, 1}));
    scene->addChild(hidden);

    engine::Director::instance().runWithScene(scene);
    gl.pumpFrames();

    const struct {
        int x, y;
        std::uint8_t r, g, b;
    } cases[] = {
        {12, 44, 255, 0, 0},   {19, 51, 255, 0, 0}, {11, 44, 0, 0, 0}, {20, 51, 0, 0, 0},  // centred
        {45, 51, 0, 255, 0},   {47, 44, 0, 255, 0}, {48, 46, 0, 0, 0}, {43, 48, 0, 0, 0},  // turned child
        {20, 20, 0, 0, 255},                                                               // base over below
        {13, 13, 255, 0, 255},                                                             // first child
        {9, 9, 0, 255, 255},  // second over first
        {30, 1, 0, 0, 0},     // hidden
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(rgbNear(gl.pixel(c.x, c.y), c.r, c.g, c.b, 0))
            << "at (" << c.x << ", " << c.y << "): " << describe(gl.pixel(c.x, c.y));
    }
}

TEST(SceneGraph, ANodeRemovedWhileTheTreeIsDrawnIsSafeAndSkipsNoSibling) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Scene* scene = engine::Scene::create();
    Patch* remover = patch(4, 4, {1, 0, 0, 1});
    Patch* after = patch(16, 8, {0, 1, 0, 1});
    after->setPosition(0, 8);
    remover->victim_ = remover;  // removes itself (its last holder) during its own draw
    scene->addChild(remover);
    scene->addChild(after);
    engine::Director::instance().runWithScene(scene);
    gl.pumpFrames();
    EXPECT_TRUE(rgbNear(gl.pixel(1, 1), 255, 0, 0));
    EXPECT_TRUE(rgbNear(gl.pixel(1, 9), 0, 255, 0));  // the next sibling still drew in that frame
    EXPECT_EQ(scene->children().size(), 1u);
    gl.pumpFrames();
    EXPECT_TRUE(rgbNear(gl.pixel(1, 1), 0, 0, 0));
    EXPECT_TRUE(rgbNear(gl.pixel(1, 9), 0, 255, 0));
}

}  // namespace
