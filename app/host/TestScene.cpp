/*
 * Builds a test picture from generated and drawn content. The constructor creates the sprites,
 * labels and touch marker once, as child nodes placed by fractions of the layer's size. draw()
 * then turns the spinner and paints the panel and primitives beneath those children. Input only
 * changes state: touches move the marker, and the back key flips a flag that the next draw()
 * reads. The sprites share one checkerboard texture held in the texture cache. If it can't be
 * made, the constructor stops early, and the other methods skip the null spinner_ and marker_.
 */
#include "app/host/TestScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TrueTypeLabel.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace host {
namespace {

constexpr const char* kCheckerKey = "host/test-checker";

// A 64 x 64 checkerboard with a soft transparent rim, made in code so the scene needs no asset.
engine::Texture2D* checkerTexture() {
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (engine::Texture2D* kept = cache.textureForKey(kCheckerKey)) {
        return kept;
    }
    const int size = 64;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Squares are 8 pixels wide: (0, 0) sums to 0 and is light, (8, 0) sums to 1 and is
            // dark.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            const int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            // Alpha climbs inward from the rim as 64, 112, 160, 208, then 255. The formula would
            // give 256 at edge 4, which wraps to 0 in a byte, so the cut-off has to stay at 4.
            const int alpha = edge >= 4 ? 255 : 64 + edge * 48;
            const int value = light ? 255 : 96;
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
            // Premultiplied, as the engine's blending expects.
            p[0] = static_cast<std::uint8_t>(value * alpha / 255);
            p[1] = static_cast<std::uint8_t>((light ? 255 : 160) * alpha / 255);
            p[2] = static_cast<std::uint8_t>((light ? 255 : 64) * alpha / 255);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(rgba.data(), size, size);
    if (!texture) {
        return nullptr;
    }
    cache.addTexture(texture, kCheckerKey);
    // The cache holds the texture from here on, so the pointer stays usable after the creation
    // reference is dropped. Releasing before addTexture() would leave nothing holding it.
    texture->release();
    return texture;
}

// Where the last touch is, drawn above everything else.
class TouchMarker : public engine::Node {
public:
    void draw() override {
        // Both squares are centred on the node's origin, so the node's position is the touched
        // point. The smaller one on top leaves a white border 2 units wide.
        engine::Primitives::drawSolidRect({-7, -7}, {7, 7}, {1, 1, 1, 1});
        engine::Primitives::drawSolidRect({-5, -5}, {5, 5}, {1, 0, 0.6f, 1});
    }
};

}  // namespace

TestLayer::TestLayer() {
    setTouchEnabled(true);
    setKeypadEnabled(true);
    const engine::Size size = contentSize();
    engine::Texture2D* texture = checkerTexture();
    // Without the texture the layer has no children at all, labels and marker included, but draw()
    // still paints its primitives.
    if (!texture) {
        return;
    }
    struct Quad {
        float x, y, scale, rotation;
        std::uint8_t r, g, b, opacity;
    };
    const Quad quads[] = {
        {0.15f, 0.70f, 2.0f, 0.0f, 255, 255, 255, 255},    // plain
        {0.35f, 0.70f, 2.0f, 0.0f, 255, 80, 80, 255},      // tinted red
        {0.55f, 0.70f, 2.0f, 30.0f, 80, 255, 120, 255},    // rotated, tinted green
        {0.75f, 0.70f, 2.5f, -15.0f, 120, 140, 255, 160},  // rotated, blue, translucent
    };
    for (const Quad& quad : quads) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(size.width * quad.x, size.height * quad.y);
        // Scales are given for a layer 640 high: at a height of 960, 2.0 becomes 3.0.
        sprite->setScale(quad.scale * size.height / 640.0f);
        sprite->setRotation(quad.rotation);
        sprite->setColor(quad.r, quad.g, quad.b);
        sprite->setOpacity(quad.opacity);
        addChild(sprite);
    }
    engine::Sprite* spinner = engine::Sprite::createWithTexture(texture);
    spinner->setPosition(size.width * 0.5f, size.height * 0.3f);
    spinner->setScale(1.5f * size.height / 640.0f);
    spinner->setColor(255, 220, 90);
    addChild(spinner, 1);
    // Kept so draw() can turn the sprite; the pointer takes no reference of its own and relies on
    // the child staying attached.
    spinner_ = spinner;

    // A bitmap-font label and a TrueType label; without their fonts the scene just lacks them.
    const std::string fonts = GLH_HOST_FONTS_DIR;
    const float textScale = size.height / 640.0f;
    if (engine::BitmapFontLabel* title =
            engine::BitmapFontLabel::create("Glimmerhall 1,234,567", fonts + "/HostSans.fnt")) {
        title->setPosition(size.width * 0.5f, size.height * 0.93f);
        title->setScale(textScale);
        title->setColor(255, 215, 90);
        addChild(title, 2);
    }
    // The literal is split before the "e" because a hex escape takes every hex digit that follows,
    // and would read \x9Fe as one value. The size has a floor of 8, which applies below a height
    // of about 183.
    engine::TrueTypeLabel* line = engine::TrueTypeLabel::create(
        "TrueType: Gr\xC3\xBC\xC3\x9F"
        "e, \xC2\xA1Hola! 100 \xE2\x82\xAC",
        fonts + "/HostSans.ttf", std::max(8.0f, 28.0f * textScale));
    line->setPosition(size.width * 0.5f, size.height * 0.855f);
    line->setColor(150, 230, 255);
    addChild(line, 2);

    auto* marker = new TouchMarker();
    // Hidden until the first touch gives it a position.
    marker->setVisible(false);
    addChild(marker, 10);
    marker->release();
    marker_ = marker;
}

TestLayer::~TestLayer() = default;

engine::Scene* TestLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // The layer starts with one reference from new; once the scene has taken it as a child, that
    // one is released and the scene keeps it alive.
    auto* layer = new TestLayer();
    scene->addChild(layer);
    layer->release();
    return scene;
}

void TestLayer::draw() {
    using engine::Point;
    using engine::Primitives;
    ++frame_;
    const engine::Size size = contentSize();
    const float w = size.width;
    const float h = size.height;
    if (spinner_) {
        // Two degrees per draw, so a full turn takes 180 draws and the speed follows the frame
        // rate.
        spinner_->setRotation(static_cast<float>((frame_ * 2) % 360));
    }

    // Background panel, drawn first (children above zero come after draw()).
    const engine::Color panel = alternateBackground_ ? engine::Color{0.25f, 0.05f, 0.2f, 1.0f}
                                                     : engine::Color{0.05f, 0.1f, 0.25f, 1.0f};
    Primitives::drawSolidRect({0, 0}, {w, h * 0.5f}, panel);

    // Clipped stripes: only the middle of them shows.
    engine::GLState::enableScissor(static_cast<int>(w * 0.05f), static_cast<int>(h * 0.05f),
                                   static_cast<int>(w * 0.2f), static_cast<int>(h * 0.35f));
    // The stripes run from 0.02w to 0.32w, while the clip spans 0.05w to 0.25w. Stripes 1 to 5
    // show, and 0, 6 and 7 fall wholly outside.
    for (int i = 0; i < 8; ++i) {
        const float x = w * 0.02f + static_cast<float>(i) * w * 0.04f;
        Primitives::drawSolidRect({x, 0}, {x + w * 0.02f, h * 0.5f},
                                  {0.9f, 0.5f + 0.05f * static_cast<float>(i), 0.1f, 1.0f});
    }
    // Must come before the remaining primitives, which lie outside the clip and would be cut away.
    engine::GLState::disableScissor();

    // Colour, line width and point size stay set until changed, so each is set before the shapes
    // that use it. The solid shapes take their colour as an argument instead.
    Primitives::setDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
    Primitives::setLineWidth(3.0f);
    Primitives::drawLine({w * 0.3f, h * 0.08f}, {w * 0.7f, h * 0.08f});
    Primitives::setLineWidth(1.0f);
    Primitives::setDrawColor(0.3f, 1.0f, 0.9f, 1.0f);
    // The lowest point is at 0.25h - 0.12h = 0.13h, just clear of the triangle's tip at 0.12h.
    Primitives::drawCircle({w * 0.85f, h * 0.25f}, h * 0.12f, 0.0f, 360, false);
    const Point triangle[3] = {{w * 0.75f, h * 0.05f}, {w * 0.95f, h * 0.05f}, {w * 0.85f, h * 0.12f}};
    Primitives::drawSolidPoly(triangle, 3, {1.0f, 0.4f, 0.7f, 1.0f});
    Primitives::setDrawColor(1.0f, 1.0f, 0.2f, 1.0f);
    Primitives::setPointSize(6.0f);
    const Point dots[4] = {
        {w * 0.3f, h * 0.45f}, {w * 0.4f, h * 0.45f}, {w * 0.6f, h * 0.45f}, {w * 0.7f, h * 0.45f}};
    Primitives::drawPoints(dots, 4);
    const Point outline[4] = {
        {w * 0.3f, h * 0.15f}, {w * 0.7f, h * 0.15f}, {w * 0.7f, h * 0.45f}, {w * 0.3f, h * 0.45f}};
    // The outline's top edge runs through the dots at 0.45h, with the outer two on its corners,
    // and is drawn over them.
    Primitives::setDrawColor(0.6f, 0.6f, 1.0f, 1.0f);
    Primitives::drawPoly(outline, 4, true);
}

void TestLayer::showTouch(const engine::Touch& touch) {
    if (marker_) {
        // Touches come with y down from the top; drawing has y up.
        marker_->setPosition(touch.locationInGL(contentSize().height));
        // Nothing hides the marker again, so it stays at the last touch after the finger lifts.
        marker_->setVisible(true);
    }
}

void TestLayer::onTouchesBegan(const engine::TouchSet& touches) {
    // Only the first touch of the set is followed; the set must not be empty.
    showTouch(*touches[0]);
}

void TestLayer::onTouchesMoved(const engine::TouchSet& touches) {
    showTouch(*touches[0]);
}

void TestLayer::onBackKey() {
    alternateBackground_ = !alternateBackground_;
}

}  // namespace host
