// Quads of the display objects: the vertex and texture-coordinate arrays handed to GL, and what
// they put on a headless surface.
#include <gtest/gtest.h>

#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::LMRCCTexture2D;
using lumora::LMRQuadGeometry;
using lumora::LMRRectangle;
using lumora::LMRSkewParams;
using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Makes an autoreleased texture from width x height x 4 bytes, so callers do not release it.
// Antialiasing is off to keep texel edges hard when the picture is stretched, which the probes
// with zero tolerance depend on.
engine::Texture2D* texture(int width, int height, const std::vector<std::uint8_t>& rgba) {
    engine::Texture2D* made = engine::Texture2D::createWithRGBA(rgba.data(), width, height);
    made->setAntiAliased(false);
    return engine::autoreleased(made);
}

// Opaque white: tests of geometry need no more than the size, and drawn white takes on the tint
// exactly.
engine::Texture2D* blankTexture(int width, int height) {
    return texture(width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255));
}

// 2 x 2, top row first: red, green / blue, white.
engine::Texture2D* quadrants() {
    return texture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

// Autoreleased, so a test can build a rectangle inside a call's argument list and leave it there.
LMRRectangle* rectangle(float x, float y, float w, float h) {
    LMRRectangle* rect = engine::autoreleased(new LMRRectangle());
    rect->CreateFrom(x, y, w, h);
    return rect;
}

// Reduces the corners to x, y pairs and checks on the way that z is 0. For an unflipped quad the
// order is lower left, lower right, upper left, upper right.
std::vector<float> vertices(const LMRQuadGeometry& quad) {
    std::vector<float> xy;
    for (int i = 0; i < 4; ++i) {
        xy.push_back(quad.vertices[i * 3]);
        xy.push_back(quad.vertices[i * 3 + 1]);
        EXPECT_EQ(quad.vertices[i * 3 + 2], 0);
    }
    return xy;
}

// Four u, v pairs, in the same corner order as the vertices.
std::vector<float> coords(const LMRQuadGeometry& quad) {
    return std::vector<float>(quad.texCoords, quad.texCoords + 8);
}

// The observer is a plain function with no object behind it, so what it sees goes into globals. A
// test has to empty both lists before drawing.
std::vector<LMRQuadGeometry> gCaptured;
std::vector<std::vector<float>> gColours;
// Copies the quad and its 16 colour values, four channels for each of the four corners, so they
// can be checked after the draw has finished.
void capture(const LMRQuadGeometry& quad, const float colours[16]) {
    gCaptured.push_back(quad);
    gColours.emplace_back(colours, colours + 16);
}

TEST(QuadDrawing, TextureCoordinatesOfStraightAndRotatedFrames) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Texture2D* sheet = blankTexture(64, 64);
    LMRQuadGeometry quad;
    LMRCCTexture2D::ComputeQuad(*sheet, *rectangle(0, 0, 10, 20), 0, 0, 1, 1, false, false, false, {}, false,
                                quad);
    // On a 64 x 64 sheet the 10 x 20 frame ends at u = 10/64 = 0.15625 and v = 20/64 = 0.3125. The
    // picture's first row has v = 0, so the lower corners carry the larger v.
    EXPECT_EQ(coords(quad), (std::vector<float>{0, 0.3125f, 0.15625f, 0.3125f, 0, 0, 0.15625f, 0}));
    LMRCCTexture2D::ComputeQuad(*sheet, *rectangle(0, 0, 10, 20), 0, 0, 1, 1, false, false, false, {}, true,
                                quad);
    // A rotated frame lies on its side in the sheet: it covers 20 across and 10 down, so u now
    // reaches 0.3125 and v 0.15625, and moving along the quad's lower edge changes v instead of u.
    EXPECT_EQ(coords(quad), (std::vector<float>{0, 0, 0, 0.15625f, 0.3125f, 0, 0.3125f, 0.15625f}));
    // A frame elsewhere on the sheet, stretched: the coordinates stay those of the frame.
    LMRCCTexture2D::ComputeQuad(*sheet, *rectangle(32, 16, 16, 8), 5, 6, 3, 2, false, false, false, {}, false,
                                quad);
    // u runs from 32/64 to 48/64 and v from 16/64 to 24/64; position and scale have no part in it.
    EXPECT_EQ(coords(quad), (std::vector<float>{0.5f, 0.375f, 0.75f, 0.375f, 0.5f, 0.25f, 0.75f, 0.25f}));
    // From (5, 6) the quad reaches 5 + 16 x 3 = 53 across and 6 + 8 x 2 = 22 up.
    EXPECT_EQ(vertices(quad), (std::vector<float>{5, 6, 53, 6, 5, 22, 53, 22}));
}

TEST(QuadDrawing, MirroredAndSkewedCorners) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Texture2D* sheet = blankTexture(128, 64);
    // The 0.5 acts on the left edge: 40 high becomes 20, still centred on y = 40, so it runs from
    // 30 to 50. The factors of 1 change nothing.
    const LMRSkewParams skew{0.5f, 1, 1, 1};
    const struct {
        const char* name;
        bool flipX, flipY, skewed;
        std::vector<float> corners;
    } cases[] = {
        {"plain", false, false, false, {10, 20, 110, 20, 10, 60, 110, 60}},
        {"flip x", true, false, false, {110, 20, 10, 20, 110, 60, 10, 60}},
        {"flip y", false, true, false, {10, 60, 110, 60, 10, 20, 110, 20}},
        {"half turn", true, true, false, {110, 60, 10, 60, 110, 20, 10, 20}},
        // The left edge pulled in by 10 at both ends.
        {"skewed", false, false, true, {10, 30, 110, 20, 10, 50, 110, 60}},
        {"flip x ignores skew", true, false, true, {110, 20, 10, 20, 110, 60, 10, 60}},
        {"flip y ignores skew", false, true, true, {10, 60, 110, 60, 10, 20, 110, 20}},
    };
    // A flip swaps corner positions: with flip x the first corner moves from x = 10 to x = 110.
    // The skewed flips expect the same corners as the flips without skew, so a flip switches the
    // skew off.
    for (const auto& c : cases) {
        LMRQuadGeometry quad;
        LMRCCTexture2D::ComputeQuad(*sheet, *rectangle(0, 0, 100, 40), 10, 20, 1, 1, c.flipX, c.flipY,
                                    c.skewed, skew, false, quad);
        EXPECT_EQ(vertices(quad), c.corners) << c.name;
    }
}

TEST(QuadDrawing, FlipsMirrorAKnownTextureOnScreen) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Texture2D* picture = quadrants();
    const float white[4] = {1, 1, 1, 1};
    const struct {
        bool flipX, flipY;
        // The colours at the upper left, upper right, lower left and lower right of the quad.
        std::uint8_t ul, ur, ll, lr;  // 0 red, 1 green, 2 blue, 3 white
    } cases[] = {{false, false, 0, 1, 2, 3},
                 {true, false, 1, 0, 3, 2},
                 {false, true, 2, 3, 0, 1},
                 {true, true, 3, 2, 1, 0}};
    const std::uint8_t rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const auto& c : cases) {
        // Every case draws the same picture afresh, so the probes see one flip at a time.
        gl.beginDirectDrawing();
        lumora::LMRVector2 position(8, 8);
        // The 2 x 2 picture at scale 8 covers 8 to 24 on both axes, which makes each texel a block
        // of 8 x 8 pixels.
        LMRCCTexture2D::drawStretchedTextureAtPosition(picture, rectangle(0, 0, 2, 2), &position, 8, 8,
                                                       c.flipX, c.flipY, 1, false, {}, false, white);
        gl.readBack();
        const struct {
            int x, y;
            std::uint8_t colour;
        } probes[] = {{12, 20, c.ul}, {20, 20, c.ur}, {12, 12, c.ll}, {20, 12, c.lr}};
        // The probes sit at 12 and 20, in the middle of the blocks. Window y grows upwards, so the
        // upper row is the one at y = 20.
        for (const auto& p : probes) {
            const auto& expected = rgb[p.colour];
            EXPECT_TRUE(rgbNear(gl.pixel(p.x, p.y), expected[0], expected[1], expected[2], 0))
                << "flip " << c.flipX << c.flipY << " at " << p.x << "," << p.y << ": "
                << describe(gl.pixel(p.x, p.y));
        }
        // Columns 7 and 24 are the first ones outside the quad on either side, so a quad one pixel
        // too wide would be noticed.
        EXPECT_TRUE(rgbNear(gl.pixel(7, 12), 0, 0, 0, 0)) << describe(gl.pixel(7, 12));
        EXPECT_TRUE(rgbNear(gl.pixel(24, 12), 0, 0, 0, 0)) << describe(gl.pixel(24, 12));
    }
}

TEST(QuadDrawing, AMaskHidesWhereItIsClearAndHalvesWhereItIsHalf) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Texture2D* picture = blankTexture(2, 2);
    // Left column alpha 0, right column alpha 128; only the mask's alpha is read.
    engine::Texture2D* mask = texture(2, 2, {9, 9, 9, 0, 9, 9, 9, 128, 9, 9, 9, 0, 9, 9, 9, 128});
    // The new program belongs to the test, which gives up its reference as soon as the picture has
    // been assigned it; the draw below then uses it through the picture.
    engine::ShaderProgram* program = LMRCCTexture2D::CreateMaskShaderProgram();
    ASSERT_NE(program, nullptr);
    picture->setShaderProgram(program);
    program->release();

    gl.beginDirectDrawing();
    const float colour[4] = {1, 1, 0, 1};  // yellow tint
    lumora::LMRVector2 position(8, 8);
    // The mask is passed by its GL texture name, unlike the picture, which is passed as an object.
    // The mask texture therefore has to stay alive until the draw is done.
    LMRCCTexture2D::drawStretchedTextureAtPositionWithMask(picture, rectangle(0, 0, 2, 2), &position, 8, 8,
                                                           false, false, 1, false, {}, false, colour,
                                                           mask->name());
    gl.readBack();
    EXPECT_TRUE(rgbNear(gl.pixel(12, 12), 0, 0, 0, 0)) << describe(gl.pixel(12, 12));
    // White art tinted yellow and halved by the mask's 128 gives 128, 128, 0 over black. The
    // mask's own colour of 9 leaves no trace, and one step of rounding is allowed.
    EXPECT_TRUE(rgbNear(gl.pixel(20, 12), 128, 128, 0, 1)) << describe(gl.pixel(20, 12));
    EXPECT_TRUE(rgbNear(gl.pixel(20, 20), 128, 128, 0, 1)) << describe(gl.pixel(20, 20));

    // Back on the standard program the mask no longer applies.
    LMRCCTexture2D::SetShaderProgram(picture);
    gl.beginDirectDrawing();
    LMRCCTexture2D::drawStretchedTextureAtPosition(picture, rectangle(0, 0, 2, 2), &position, 8, 8, false,
                                                   false, 1, false, {}, false, colour);
    gl.readBack();
    // The same pixel was black under the mask and now shows the full tint.
    EXPECT_TRUE(rgbNear(gl.pixel(12, 12), 255, 255, 0, 0)) << describe(gl.pixel(12, 12));
}

TEST(QuadDrawing, ADisplayObjectDrawsItsFrameWhereItsTransformSays) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // True selects HD, where one point is two pixels. The width offset of 4 set next is in pixels
    // and is added after that doubling.
    testing_support::DisplayScope scope(true);
    lumora::EngineUtils::GetInstance()->setscreenWidthOffset(4);
    // The frames have to be in the cache before the object can look up "tiles/green" by name.
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile("tiles", false);

    auto* object = engine::autoreleased(new lumora::LMRBasicObject());
    object->LoadFrameWithName("tiles/green");
    ASSERT_NE(object->GetTextureName(), nullptr);
    // The frame supplies the texture's name, and the texture itself is loaded separately. This is
    // a counted load, given back at the end of the test.
    object->SetTexture(lumora::LMRTextureCache::LoadTexture(object->GetTextureName(), false, "png"));
    ASSERT_NE(object->GetTexture()->texture, nullptr);
    object->SetScalingFactor(8);  // one point of frame, 2 pixels of HD art, 16 pixels on screen
    object->SetPosition(6, 10);
    object->SetColor(1, 1, 1, 0.5f);
    gCaptured.clear();
    gColours.clear();
    // Set just around the one draw and removed right after it, so no other quad gets into the
    // lists.
    LMRCCTexture2D::SetQuadObserverForTesting(&capture);
    gl.beginDirectDrawing();
    object->Draw();
    LMRCCTexture2D::SetQuadObserverForTesting(nullptr);
    gl.readBack();

    // Checked with an assertion because the lines below index the first entry.
    ASSERT_EQ(gCaptured.size(), 1u);
    // Translated to the pivot (6 + 4, 10 + 4) × 2 + (4, 0) = (24, 28); the quad spans 16 pixels about it.
    EXPECT_EQ(vertices(gCaptured[0]), (std::vector<float>{-8, -8, 8, -8, -8, 8, 8, 8}));
    // The green frame is the right half of the sheet: u from 0.5 to 1 over the full height.
    EXPECT_EQ(coords(gCaptured[0]), (std::vector<float>{0.5f, 1, 1, 1, 0.5f, 0, 1, 0}));
    // The colour goes out multiplied by its alpha: 1 x 0.5 in red, green and blue beside an alpha
    // of 0.5, the same at all four corners.
    EXPECT_EQ(gColours[0], (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                               0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    // Half-transparent green over black, from x 16 to 32 and y 20 to 36.
    EXPECT_TRUE(rgbNear(gl.pixel(20, 24), 0, 128, 0)) << describe(gl.pixel(20, 24));
    // This pixel and the next two lie just outside the left, lower and right edges. Column 32 is
    // already outside, since the 16 columns are 16 to 31.
    EXPECT_TRUE(rgbNear(gl.pixel(15, 24), 0, 0, 0, 0)) << describe(gl.pixel(15, 24));
    EXPECT_TRUE(rgbNear(gl.pixel(20, 19), 0, 0, 0, 0)) << describe(gl.pixel(20, 19));
    EXPECT_TRUE(rgbNear(gl.pixel(32, 24), 0, 0, 0, 0)) << describe(gl.pixel(32, 24));
    lumora::LMRTextureCache::UnloadTexture(object->GetTextureName());
}

}  // namespace
