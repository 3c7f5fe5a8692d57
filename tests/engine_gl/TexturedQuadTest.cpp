// Textures, sprites and blending read back from a headless surface.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/render/GLState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"

namespace {

using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// 2 x 2 picture, top row first: red, green / blue, white.
engine::Texture2D* quadrantTexture() {
    const std::vector<std::uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 255};
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(rgba.data(), 2, 2);
    texture->setAntiAliased(false);
    return engine::autoreleased(texture);
}

engine::Scene* sceneWith(engine::Node* node) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    return scene;
}

TEST(TexturedQuad, LandsOnTheExpectedPixelsWithTheImageUpright) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Sprite* sprite = engine::Sprite::createWithTexture(quadrantTexture());
    sprite->setScale(16.0f);  // 32 x 32 pixels, centred on (32, 32)
    sprite->setPosition(32.0f, 32.0f);
    engine::Director::instance().runWithScene(sceneWith(sprite));
    gl.pumpFrames();

    const struct {
        int x, y;
        std::uint8_t r, g, b;
    } cases[] = {
        {20, 44, 255, 0, 0},      // upper left: the image's first row
        {44, 44, 0, 255, 0},      // upper right
        {20, 20, 0, 0, 255},      // lower left
        {44, 20, 255, 255, 255},  // lower right
        {16, 16, 0, 0, 255},      // first pixel inside
        {15, 16, 0, 0, 0},        // just outside: the cleared black
        {48, 48, 0, 0, 0},       {47, 47, 0, 255, 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(rgbNear(gl.pixel(c.x, c.y), c.r, c.g, c.b, 0))
            << "at (" << c.x << ", " << c.y << "): " << describe(gl.pixel(c.x, c.y));
    }
}

TEST(TexturedQuad, TintOpacityAndBlendingOverWhatIsBelow) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    engine::Texture2D* texture = engine::autoreleased(engine::Texture2D::createWithRGBA(white.data(), 4, 4));
    // A half-transparent texel, premultiplied as the engine uploads images: (128, 128, 128, 128).
    const std::vector<std::uint8_t> half = {128, 128, 128, 128};
    engine::Texture2D* halfTexture =
        engine::autoreleased(engine::Texture2D::createWithRGBA(half.data(), 1, 1));

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::createWithTexture(texture);
    background->setScale(8.0f);
    background->setPosition(16.0f, 16.0f);
    background->setColor(0, 0, 255);  // blue everywhere
    scene->addChild(background);

    engine::Sprite* tinted = engine::Sprite::createWithTexture(texture);
    tinted->setPosition(8.0f, 24.0f);
    tinted->setColor(255, 0, 0);  // red, opaque
    scene->addChild(tinted);

    engine::Sprite* faded = engine::Sprite::createWithTexture(texture);
    faded->setPosition(24.0f, 24.0f);
    faded->setColor(255, 255, 0);
    faded->setOpacity(128);  // half yellow over blue
    scene->addChild(faded);

    engine::Sprite* halfAlpha = engine::Sprite::createWithTexture(halfTexture);
    halfAlpha->setScale(4.0f);
    halfAlpha->setPosition(8.0f, 8.0f);  // white at half alpha over blue
    scene->addChild(halfAlpha);

    engine::Director::instance().runWithScene(scene);
    gl.pumpFrames();

    EXPECT_TRUE(rgbNear(gl.pixel(24, 8), 0, 0, 255)) << describe(gl.pixel(24, 8));
    EXPECT_TRUE(rgbNear(gl.pixel(8, 24), 255, 0, 0)) << describe(gl.pixel(8, 24));
    // one × src + (1 − 0.5) × dst: (128, 128, 0) + (0, 0, 127)
    EXPECT_TRUE(rgbNear(gl.pixel(24, 24), 128, 128, 127)) << describe(gl.pixel(24, 24));
    EXPECT_TRUE(rgbNear(gl.pixel(8, 8), 128, 128, 255)) << describe(gl.pixel(8, 8));
}

TEST(TexturedQuad, OpaqueRegionsAreFoundTexelExactAcrossWordsAndAfterAReplacement) {
    HeadlessGL gl(8, 8);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // 130 x 3, opaque but for the texels (100, 1) and (129, 2): rows span three 64-texel words.
    const int wide = 130;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(wide) * 3 * 4, 255);
    const auto clearAt = [&](int x, int y) { rgba[(static_cast<std::size_t>(y) * wide + x) * 4 + 3] = 254; };
    clearAt(100, 1);
    clearAt(129, 2);
    engine::Texture2D* texture =
        engine::autoreleased(engine::Texture2D::createWithRGBA(rgba.data(), wide, 3));
    const struct {
        int x, y, width, height;
        bool opaque;
    } cases[] = {
        {0, 0, 130, 1, true},  {0, 0, 130, 2, false}, {0, 1, 100, 2, true},   {101, 0, 28, 3, true},
        {0, 0, 129, 2, false}, {64, 0, 64, 3, false}, {64, 0, 36, 3, true},   {100, 1, 1, 1, false},
        {0, 2, 129, 1, true},  {128, 2, 2, 1, false}, {-9, -9, 20, 11, true}, {130, 0, 5, 1, false},
        {5, 0, 0, 3, false},
    };
    for (const auto& c : cases) {
        // Twice: the second answer comes from what the first found.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(texture->isOpaque(c.x, c.y, c.width, c.height), c.opaque)
                << c.x << ", " << c.y << " " << c.width << " x " << c.height;
        }
    }
    std::fill(rgba.begin(), rgba.end(), 255);
    ASSERT_TRUE(texture->replaceRGBA(rgba.data(), wide, 3));
    EXPECT_TRUE(texture->isOpaque(0, 0, wide, 3));
}

TEST(TexturedQuad, OpaqueQuadsDrawTheSamePixelsAndAFilterReachingATranslucentTexelStillBlends) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    const std::vector<std::uint8_t> red(4 * 4, 255);
    std::vector<std::uint8_t> pair = {0, 255, 0, 255, 0, 0, 0, 0};  // opaque green, then clear
    engine::Texture2D* background = engine::autoreleased(engine::Texture2D::createWithRGBA(red.data(), 2, 2));
    engine::Texture2D* greenAndClear =
        engine::autoreleased(engine::Texture2D::createWithRGBA(pair.data(), 2, 1));

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* under = engine::Sprite::createWithTexture(background);
    under->setScale(16.0f);
    under->setPosition(16.0f, 16.0f);
    under->setColor(255, 0, 0);
    scene->addChild(under);
    // The green texel alone, 16 x 16: sharp, it covers opaque texels only; smooth, its right edge
    // filters in the clear texel beside it and must blend with the red below.
    engine::Sprite* sharp = engine::Sprite::createWithTexture(greenAndClear);
    sharp->setTextureRect({{0.0f, 0.0f}, {1.0f, 1.0f}});
    sharp->setScale(16.0f);
    sharp->setPosition(8.0f, 24.0f);
    scene->addChild(sharp);
    engine::Texture2D* smoothPair =
        engine::autoreleased(engine::Texture2D::createWithRGBA(pair.data(), 2, 1));
    engine::Sprite* smooth = engine::Sprite::createWithTexture(smoothPair);
    smooth->setTextureRect({{0.0f, 0.0f}, {1.0f, 1.0f}});
    smooth->setScale(16.0f);
    smooth->setPosition(8.0f, 8.0f);
    scene->addChild(smooth);
    greenAndClear->setAntiAliased(false);

    engine::Director::instance().runWithScene(scene);
    gl.pumpFrames();
    for (int x = 0; x < 16; ++x) {
        EXPECT_TRUE(rgbNear(gl.pixel(x, 24), 0, 255, 0, 0)) << x << ": " << describe(gl.pixel(x, 24));
    }
    EXPECT_TRUE(rgbNear(gl.pixel(20, 24), 255, 0, 0, 0)) << describe(gl.pixel(20, 24));
    // The smooth quad's last column: half green, half clear, over red.
    const testing_support::Rgba edge = gl.pixel(15, 8);
    EXPECT_GT(edge.r, 60) << describe(edge);
    EXPECT_GT(edge.g, 60) << describe(edge);
    EXPECT_TRUE(rgbNear(gl.pixel(4, 8), 0, 255, 0, 2)) << describe(gl.pixel(4, 8));
    // The default blending is back for whatever draws next.
    EXPECT_TRUE(engine::GLState::blendIsDefault());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

// Each drawn quad of a 4 x 4 picture of distinct texels, half of them translucent (premultiplied
// as the engine uploads images), over the cleared black: at whole pixels, one texel a pixel, every
// pixel is its texel exactly, mirrored or not, untinted or tinted; moved half a pixel or scaled,
// the smooth filter still blends neighbours, in the same frame as the sharp copies.
TEST(TexturedQuad, ATexelForPixelQuadShowsEachTexelExactlyAndAMovedOrScaledOneStaysFiltered) {
    HeadlessGL gl(96, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t alpha = i % 2 ? 255 : 128;
        const auto channel = [&](int value) { return static_cast<std::uint8_t>(value * alpha / 255); };
        rgba.insert(rgba.end(), {channel(i * 16), channel(255 - i * 16), channel((i * 67) % 256), alpha});
    }
    engine::Texture2D* texture = engine::autoreleased(engine::Texture2D::createWithRGBA(rgba.data(), 4, 4));
    const auto texel = [&](int column, int row) {
        const std::size_t at = static_cast<std::size_t>(row * 4 + column) * 4;
        return std::vector<std::uint8_t>{rgba[at], rgba[at + 1], rgba[at + 2]};
    };
    const struct {
        const char* name;
        float x, y, scale;
        bool flip;
        std::uint8_t tint;  // red channel of the tint; 255 untinted
        bool exact;
    } cases[] = {
        {"whole pixels", 8, 8, 1, false, 255, true},
        {"mirrored", 24, 8, 1, true, 255, true},
        {"tinted", 40, 8, 1, false, 128, true},
        {"half a pixel over", 56.5f, 8, 1, false, 255, false},
        {"twice the size", 80, 16, 2, false, 255, false},
    };
    engine::Scene* scene = engine::Scene::create();
    for (const auto& c : cases) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(c.x, c.y);
        sprite->setScale(c.scale);
        sprite->setFlipX(c.flip);
        sprite->setColor(c.tint, 255, 255);
        scene->addChild(sprite);
    }
    engine::Director::instance().runWithScene(scene);
    gl.pumpFrames();

    for (const auto& c : cases) {
        const int left = static_cast<int>(c.x - 2 * c.scale + 0.5f);
        const int bottom = static_cast<int>(c.y - 2 * c.scale);
        if (c.exact) {
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column) {
                    // Image rows run downward; the surface's y runs up.
                    const testing_support::Rgba seen = gl.pixel(left + column, bottom + 3 - row);
                    const std::vector<std::uint8_t> want = texel(c.flip ? 3 - column : column, row);
                    const int red = want[0] * c.tint / 255;
                    EXPECT_TRUE(rgbNear(seen, static_cast<std::uint8_t>(red), want[1], want[2], 1))
                        << c.name << " texel (" << column << ", " << row << "): " << describe(seen);
                }
            }
            continue;
        }
        // Filtered: somewhere inside, a pixel that is none of the texels.
        bool blended = false;
        const int side = static_cast<int>(4 * c.scale);
        for (int y = bottom + 1; y < bottom + side - 1 && !blended; ++y) {
            for (int x = left + 1; x < left + side - 1 && !blended; ++x) {
                const testing_support::Rgba seen = gl.pixel(x, y);
                bool isTexel = false;
                for (int i = 0; i < 16 && !isTexel; ++i) {
                    const std::vector<std::uint8_t> want = texel(i % 4, i / 4);
                    isTexel = rgbNear(seen, want[0], want[1], want[2], 1);
                }
                blended = !isTexel;
            }
        }
        EXPECT_TRUE(blended) << c.name << ": every pixel is a texel, so the quad was not filtered";
    }
}

TEST(TexturedQuad, PngFromTheImageLoaderKeepsColoursAndPremultipliesAlpha) {
    // Written with libpng, read back with libpng: the encoder and decoder agree, and loading
    // premultiplies.
    const std::vector<std::uint8_t> rgba = {10, 20, 30, 255, 200, 100, 50, 128};
    const std::string path = testing::TempDir() + "/two_pixels.png";
    ASSERT_TRUE(engine::Image::writePng(path, 2, 1, rgba.data(), false));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);

    engine::Image image;
    ASSERT_TRUE(image.decodePng(bytes.data(), bytes.size()));
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 1);
    EXPECT_EQ(image.pixels(), rgba);
    image.premultiplyAlpha();
    EXPECT_EQ(image.pixels(), (std::vector<std::uint8_t>{10, 20, 30, 255, 100, 50, 25, 128}));

    std::string error;
    const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(image.decodePng(junk, sizeof junk, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.empty());
}

}  // namespace
