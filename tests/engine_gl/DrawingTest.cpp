// The matrix stack, primitives, scissor, render texture and frame capture, read back from a
// headless surface.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <vector>

#include "engine/render/FrameCapture.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"

namespace {

using engine::Point;
using engine::Primitives;
using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Draws known shapes into a small headless surface and compares the resulting pixels with
// positions worked out by hand, usually probing both sides of an edge. Each test opens a
// HeadlessGL, stops if it is not ok, and calls beginDirectDrawing before drawing; readBack has to
// come after the drawing and before pixel. Coordinates count from the bottom-left corner, while
// saved pictures start with the top row. The matrix stack, the scissor and the draw colour are
// shared state reached without an object, so tests that switch the scissor on also switch it off
// again.
engine::Texture2D* whiteTexture(int size) {
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(size * size * 4), 255);
    return engine::autoreleased(engine::Texture2D::createWithRGBA(white.data(), size, size));
}

// Alpha is ignored and one bright channel is enough, so pure red counts as lit. A half-blue
// background (about 128) sits right at the threshold, which is why the test with the navy surface
// compares colours with rgbNear instead.
bool lit(const testing_support::Rgba& p) {
    return p.r > 127 || p.g > 127 || p.b > 127;
}

// Appends to bytes without clearing it, so callers pass an empty vector. False means the file
// could not be opened; an empty file gives true and adds nothing.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::uint8_t buffer[4096];
    std::size_t got = 0;
    // Only the bytes really read are appended, as the last chunk is usually short: a 5000-byte
    // file arrives as 4096, then 904, then 0 ends the loop.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return true;
}

TEST(MatrixStack, TranslateRotateAndScaleMoveAQuadWhereExpected) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    engine::Texture2D* texture = whiteTexture(8);  // an 8 x 8 quad from (0, 0)
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing and reach the matrix
        // stack through instance().
        void (*transform)();
        // Opposite corner pixels of the expected quad, both included. The translate case covers x
        // 10 to 18 and y 20 to 28, so its last lit pixel is (17, 27) and 18 is already outside.
        Point inside[2];
        Point outside[2];
    };
    const Case cases[] = {
        {"translate",
         [] { engine::MatrixStack::instance().translate(10, 20); },
         {{10, 20}, {17, 27}},
         {{9, 20}, {18, 27}}},
        // Counter-clockwise a quarter turn about the origin after moving it to (30, 30): x runs
        // from 22 to 30, y from 30 to 38.
        {"rotate",
         [] {
             // The call made last acts on the quad first: it turns about its own corner, then
             // moves, taking (x, y) to (30 - y, 30 + x). In the other order the offset would be
             // turned too and the quad would land at negative x, off the surface.
             engine::MatrixStack::instance().translate(30, 30);
             engine::MatrixStack::instance().rotate(90, 0, 0, 1);
         },
         {{22, 30}, {29, 37}},
         {{30, 31}, {25, 29}}},
        {"scale",
         [] {
             // Moving first keeps the offset unscaled: x runs from 4 to 4 + 8 * 3 = 28 and y from
             // 4 to 4 + 8 * 2 = 20. Scaling first would start the quad at (12, 8).
             engine::MatrixStack::instance().translate(4, 4);
             engine::MatrixStack::instance().scale(3, 2);
         },
         {{4, 4}, {27, 19}},
         {{28, 10}, {10, 20}}},
    };
    for (const Case& c : cases) {
        // Each case needs a cleared surface: the scale case expects (10, 20) to be dark, a pixel
        // the translate case has lit.
        gl.beginDirectDrawing();
        engine::MatrixStack& matrices = engine::MatrixStack::instance();
        // The push and pop keep one case's transform out of the next; the depth check after the
        // pop shows that the stack is balanced again.
        matrices.pushMatrix();
        c.transform();
        texture->drawAtPoint(0, 0);
        matrices.popMatrix();
        EXPECT_EQ(matrices.depth(), 0u);
        gl.readBack();
        for (const Point& p : c.inside) {
            const auto pixel = gl.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_TRUE(lit(pixel)) << c.name << " at (" << p.x << ", " << p.y << ") " << describe(pixel);
        }
        for (const Point& p : c.outside) {
            const auto pixel = gl.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
            EXPECT_FALSE(lit(pixel)) << c.name << " at (" << p.x << ", " << p.y << ") " << describe(pixel);
        }
    }
}

TEST(Primitives, DrawOnTheExpectedPixels) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    gl.beginDirectDrawing();

    // The far edges are exclusive: this fills columns 2 to 9 and rows 2 to 5, hence the dark
    // probes at x 10 and y 6.
    Primitives::drawSolidRect({2, 2}, {10, 6}, {1, 0, 0, 1});
    // The draw colour persists until it is set again, so both the line and the point below come
    // out green. The solid shapes take their colour as an argument instead.
    Primitives::setDrawColor(0, 1, 0, 1);
    Primitives::setLineWidth(1);
    // The half puts the line through the centres of row 20, so a width of 1 lights that row alone.
    // At a whole y it would lie on the border between two rows.
    Primitives::drawLine({0, 20.5f}, {64, 20.5f});
    // Centred on (40, 40), a size of 4 spans 38 to 42, so pixels 38 to 41 are lit and 43 is dark.
    Primitives::setPointSize(4);
    Primitives::drawPoint({40, 40});
    Primitives::setDrawColor(0, 0, 1, 1);
    // Half-pixel corners again, so that the outline runs through the pixel centres of columns 30
    // and 50 and rows 2 and 12.
    const Point square[4] = {{30.5f, 2.5f}, {50.5f, 2.5f}, {50.5f, 12.5f}, {30.5f, 12.5f}};
    Primitives::drawPoly(square, 4, true);
    // The slanted edge follows x + y = 48: the probe at (4, 32) adds up to 36 and is inside, (16,
    // 44) adds up to 60 and is outside.
    const Point triangle[3] = {{2, 30}, {18, 30}, {2, 46}};
    Primitives::drawSolidPoly(triangle, 3, {1, 1, 0, 1});
    // Uses the same corners in white, so if a count of zero drew anything, the yellow probe at (4,
    // 32) would fail.
    Primitives::drawSolidPoly(triangle, 0, {1, 1, 1, 1});  // nothing
    Primitives::setDrawColor(1, 0, 1, 1);
    // The outline reaches x = 56 at its rightmost, which touches pixel (55, 50); the dark probe at
    // the centre shows that the circle is neither filled nor joined to its middle.
    Primitives::drawCircle({48, 50}, 8, 0, 360, false);
    gl.readBack();

    EXPECT_TRUE(rgbNear(gl.pixel(2, 2), 255, 0, 0)) << describe(gl.pixel(2, 2));
    EXPECT_TRUE(rgbNear(gl.pixel(9, 5), 255, 0, 0));
    EXPECT_FALSE(lit(gl.pixel(10, 5)));
    EXPECT_FALSE(lit(gl.pixel(9, 6)));
    EXPECT_TRUE(rgbNear(gl.pixel(33, 20), 0, 255, 0)) << describe(gl.pixel(33, 20));
    EXPECT_FALSE(lit(gl.pixel(33, 21)));
    EXPECT_FALSE(lit(gl.pixel(33, 19)));
    for (const Point& p : {Point{38, 38}, Point{41, 41}}) {
        EXPECT_TRUE(rgbNear(gl.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), 0, 255, 0)) << p.x;
    }
    EXPECT_FALSE(lit(gl.pixel(43, 40)));
    // The closing edge (from the last corner back to the first) is drawn; the inside is not.
    EXPECT_TRUE(rgbNear(gl.pixel(30, 7), 0, 0, 255)) << describe(gl.pixel(30, 7));
    EXPECT_TRUE(rgbNear(gl.pixel(40, 2), 0, 0, 255)) << describe(gl.pixel(40, 2));
    EXPECT_FALSE(lit(gl.pixel(40, 7)));
    EXPECT_TRUE(rgbNear(gl.pixel(4, 32), 255, 255, 0));
    EXPECT_FALSE(lit(gl.pixel(16, 44)));
    EXPECT_TRUE(lit(gl.pixel(55, 50))) << describe(gl.pixel(55, 50));
    EXPECT_FALSE(lit(gl.pixel(48, 50)));
}

TEST(Scissor, LimitsDrawingToTheBoxUntilDisabled) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    gl.beginDirectDrawing();
    // Origin, then width and height: the box covers columns 8 to 17 and rows 4 to 9. The values
    // are read back from GL itself as well as from GLState, since the two have to agree.
    engine::GLState::enableScissor(8, 4, 10, 6);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 8);
    EXPECT_EQ(box[1], 4);
    EXPECT_EQ(box[2], 10);
    EXPECT_EQ(box[3], 6);
    EXPECT_TRUE(engine::GLState::scissorEnabled());
    // Covers the whole surface, so a dark pixel after this can only be due to the box.
    Primitives::drawSolidRect({0, 0}, {32, 32}, {1, 1, 1, 1});
    engine::GLState::disableScissor();
    // Rows 30 and 31 lie outside the old box, so red there proves that the scissor is really off.
    Primitives::drawSolidRect({0, 30}, {32, 32}, {1, 0, 0, 1});
    gl.readBack();

    EXPECT_TRUE(lit(gl.pixel(8, 4)));
    EXPECT_TRUE(lit(gl.pixel(17, 9)));
    EXPECT_FALSE(lit(gl.pixel(7, 4)));
    EXPECT_FALSE(lit(gl.pixel(18, 9)));
    EXPECT_FALSE(lit(gl.pixel(8, 10)));
    EXPECT_FALSE(lit(gl.pixel(8, 3)));
    EXPECT_TRUE(rgbNear(gl.pixel(0, 31), 255, 0, 0));  // after disabling, the whole surface again
}

TEST(RenderTexture, WhatIsDrawnIsSavedAndReadBackAndTheSurfaceIsRestored) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // A navy background rather than black, so that transparent parts of the texture can be told
    // from black ones when it is drawn here later.
    gl.beginDirectDrawing(0, 0, 0.5f, 1);
    engine::RenderTexture* target = engine::autoreleased(engine::RenderTexture::create(16, 8));
    ASSERT_NE(target, nullptr);
    // Until end(), drawing goes into the texture. Clearing to zero alpha leaves everything outside
    // the two rectangles transparent.
    target->beginWithClear(0, 0, 0, 0);
    Primitives::drawSolidRect({0, 0}, {4, 4}, {1, 0, 0, 1});       // lower left, red
    Primitives::drawSolidRect({12, 4}, {16, 8}, {0, 1, 0, 0.5f});  // upper right, green at half alpha
    target->end();
    // Back on the surface, with the surface's projection.
    Primitives::drawSolidRect({30, 30}, {32, 32}, {1, 1, 1, 1});

    const std::string path = testing::TempDir() + "/render_texture.png";
    ASSERT_TRUE(target->saveToFile(path));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFile(path, bytes));
    engine::Image saved;
    ASSERT_TRUE(saved.decodePng(bytes.data(), bytes.size()));
    ASSERT_EQ(saved.width(), 16);
    ASSERT_EQ(saved.height(), 8);
    std::vector<unsigned char> direct;
    target->readPixels(direct);
    // The file is top row first, the read-back bottom row first: the same pixels.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Turns the row over: GL's first pixel, at y 0, is found in file row 7, at byte (7
                // * 16 + 0) * 4 = 448.
                const std::size_t fileIndex = static_cast<std::size_t>(((7 - y) * 16 + x) * 4 + c);
                const std::size_t glIndex = static_cast<std::size_t>((y * 16 + x) * 4 + c);
                ASSERT_EQ(saved.pixels()[fileIndex], direct[glIndex]) << x << "," << y << " channel " << c;
            }
        }
    }
    const std::uint8_t* lowerLeft = &saved.pixels()[static_cast<std::size_t>((7 * 16 + 0) * 4)];
    EXPECT_EQ(lowerLeft[0], 255);
    EXPECT_EQ(lowerLeft[3], 255);
    const std::uint8_t* upperRight = &saved.pixels()[static_cast<std::size_t>(15 * 4)];
    EXPECT_EQ(upperRight[1], 255);  // primitives blend their colour as given
    // Half of 255 is 127.5, which may round either way.
    EXPECT_NEAR(upperRight[3], 128, 1);
    // File row 4 is GL row 3; column 8 there lies between the two rectangles, so only the clear
    // has touched it.
    const std::uint8_t* middle = &saved.pixels()[static_cast<std::size_t>((4 * 16 + 8) * 4)];
    EXPECT_EQ(middle[3], 0);

    // Drawn on the surface through a sprite flipped in y (the texture holds GL's rows, bottom
    // first), it shows its content upright.
    engine::Sprite* sprite = engine::Sprite::createWithTexture(target->texture());
    sprite->setFlipY(true);
    // With the anchor at the lower left corner, the position is that corner: the sprite covers x 8
    // to 23 and y 8 to 15.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(8, 8);
    sprite->visit();
    gl.readBack();
    EXPECT_TRUE(rgbNear(gl.pixel(9, 9), 255, 0, 0)) << describe(gl.pixel(9, 9));
    // The green is added in full and its alpha only dims what lies behind: blue is 128 * (1 - 0.5)
    // = 64.
    EXPECT_TRUE(rgbNear(gl.pixel(23, 15), 0, 255, 64)) << describe(gl.pixel(23, 15));  // over navy
    EXPECT_TRUE(rgbNear(gl.pixel(16, 12), 0, 0, 128)) << describe(gl.pixel(16, 12));   // transparent part
    EXPECT_TRUE(rgbNear(gl.pixel(31, 31), 255, 255, 255));
}

// A render texture made while a clip is on (a picture loaded inside a scrolled list) gets all of
// what is drawn into it; the clip is back on the surface afterwards.
TEST(RenderTexture, DrawingIntoItIsNotCutByTheSurfacesClip) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    gl.beginDirectDrawing();
    // The box lies wholly outside the 8 x 8 texture. Were it still on between begin and end, not
    // even the clear would reach a pixel, as GL applies the scissor to clears too.
    engine::GLState::enableScissor(20, 20, 2, 2);
    engine::RenderTexture* target = engine::autoreleased(engine::RenderTexture::create(8, 8));
    ASSERT_NE(target, nullptr);
    target->beginWithClear(0, 0, 1, 1);
    Primitives::drawSolidRect({0, 0}, {4, 8}, {1, 0, 0, 1});
    target->end();
    std::vector<unsigned char> pixels;
    target->readPixels(pixels);
    ASSERT_EQ(pixels.size(), 8u * 8u * 4u);
    // Points at the four RGBA bytes of a pixel, with y counted from the bottom row.
    const auto at = [&](int x, int y) { return &pixels[static_cast<std::size_t>((y * 8 + x) * 4)]; };
    EXPECT_EQ(at(0, 0)[0], 255);  // drawn
    EXPECT_EQ(at(3, 7)[0], 255);
    EXPECT_EQ(at(7, 7)[2], 255);  // cleared
    EXPECT_EQ(at(7, 0)[2], 255);

    EXPECT_TRUE(engine::GLState::scissorEnabled());
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[2], 2);
    Primitives::drawSolidRect({0, 0}, {32, 32}, {1, 1, 1, 1});
    engine::GLState::disableScissor();
    gl.readBack();
    EXPECT_TRUE(lit(gl.pixel(20, 20)));
    EXPECT_FALSE(lit(gl.pixel(19, 20)));
}

TEST(RenderTexture, OneReleasedBetweenBeginAndEndPutsTheSurfaceBack) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    gl.beginDirectDrawing();
    GLint surface = 0;
    // The surface's framebuffer is asked for rather than taken to be 0, as a headless surface may
    // draw into one of its own.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &surface);
    const std::size_t depth = engine::MatrixStack::instance().depth();
    engine::GLState::enableScissor(1, 1, 4, 4);
    // Not autoreleased, unlike in the other tests: this test holds the reference itself and gives
    // it up with release() below.
    engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->begin();
    target->release();  // dropped before end(), as a failed step might
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, surface);
    // Whatever begin() pushed must be gone as well, or later drawing would run under the texture's
    // matrices.
    EXPECT_EQ(engine::MatrixStack::instance().depth(), depth);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    engine::GLState::disableScissor();
}

TEST(FrameCapture, WritesTheSurfaceTopRowFirstAndOpaque) {
    HeadlessGL gl(8, 4);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // Cleared with zero alpha, so an opaque pixel in an untouched row of the file can only come
    // from the capture.
    gl.beginDirectDrawing(0, 0, 0, 0);
    Primitives::drawSolidRect({0, 0}, {8, 1}, {1, 0, 0, 1});  // bottom row
    Primitives::drawSolidRect({0, 3}, {8, 4}, {0, 0, 1, 0.5f});
    const std::string path = testing::TempDir() + "/capture.png";
    ASSERT_TRUE(engine::captureFrame(gl.context(), path));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFile(path, bytes));
    engine::Image image;
    ASSERT_TRUE(image.decodePng(bytes.data(), bytes.size()));
    ASSERT_EQ(image.width(), 8);
    ASSERT_EQ(image.height(), 4);
    const auto& p = image.pixels();
    EXPECT_EQ(p[2], 255);  // top row: blue
    EXPECT_EQ(p[3], 255);  // made opaque
    // The last of four rows starts at byte 3 * 8 * 4 = 96, and has to hold the red drawn at y 0.
    const std::size_t bottom = static_cast<std::size_t>(3 * 8 * 4);
    EXPECT_EQ(p[bottom], 255);
    EXPECT_EQ(p[bottom + 2], 0);
    // Alpha of the second row, where nothing was drawn.
    EXPECT_EQ(p[static_cast<std::size_t>(8 * 4 + 3)], 255);

    // A path that cannot be written is reported through the return value.
    EXPECT_FALSE(engine::captureFrame(gl.context(), testing::TempDir() + "/no/such/folder/capture.png"));
}

}  // namespace
