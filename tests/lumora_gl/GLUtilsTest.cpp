// Immediate drawing and clipping read back from a headless surface.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/base/Array.h"
#include "engine/render/MatrixStack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::GLUtils;
using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Any one channel above 100 counts, so a pure red or blue line passes even when it is dimmed at
// its edges. Used where the exact coverage of a line is not certain; fills are compared with
// rgbNear instead.
bool lit(const testing_support::Rgba& p) {
    return p.r > 100 || p.g > 100 || p.b > 100;
}

TEST(GLUtils, ClippingMapsDesignPointsToWindowPixels) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // Together with the HD display scope this gives three pixels per design point, twice the 1.5
    // set here.
    settings->setResolutionHandler(1.5f);
    settings->setscreenWidthOffset(40);
    settings->setscreenHeightOffset(0);
    settings->setScreenZoomFactor(2);  // ignored by clipping, as is the camera
    settings->setCameraX(30);

    GLUtils::EnableClippingInRect(10, 20, 100, 50);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // Points are scaled first and the offset is added in pixels: 10 * 3 + 40 = 70 across, 20 * 3 +
    // 0 = 60 for y. The size takes the scale alone, 100 * 3 = 300 by 50 * 3 = 150.
    EXPECT_EQ(box[0], 70);
    EXPECT_EQ(box[1], 60);
    EXPECT_EQ(box[2], 300);
    EXPECT_EQ(box[3], 150);

    // A second clip replaces the first; fractions of a pixel are cut off.
    GLUtils::EnableClippingInRect(engine::Rect{{1, 1}, {2.5f, 1}});
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // 1 * 3 + 40 = 43, and the width 2.5 * 3 = 7.5 is cut to 7.
    EXPECT_EQ(box[0], 43);
    EXPECT_EQ(box[2], 7);
    GLUtils::DisableClipping();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST(GLUtils, ClippingLimitsWhatIsDrawn) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    gl.beginDirectDrawing();
    GLUtils::EnableClippingInRect(8, 8, 8, 8);
    // The square covers the whole surface, so black pixels can come from the clip alone.
    const engine::Point square[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    GLUtils::DrawPolygon(square, 4, 1, 1, 1, 1, true);
    GLUtils::DisableClipping();
    gl.readBack();
    // The clip spans pixels 8 to 15 in each direction; columns 7 and 16 are its nearest neighbours
    // outside.
    EXPECT_TRUE(rgbNear(gl.pixel(10, 10), 255, 255, 255)) << describe(gl.pixel(10, 10));
    EXPECT_TRUE(rgbNear(gl.pixel(7, 10), 0, 0, 0)) << describe(gl.pixel(7, 10));
    EXPECT_TRUE(rgbNear(gl.pixel(16, 10), 0, 0, 0)) << describe(gl.pixel(16, 10));
}

TEST(GLUtils, PolygonOutlinesCloseAndFillsCover) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    engine::Array* corners = engine::Array::create();
    // Corners at half coordinates run the outline through pixel centres, so the left edge at x 4.5
    // falls on column 4 and not between two columns.
    for (const engine::Point& p : {engine::Point{4.5f, 4.5f}, engine::Point{24.5f, 4.5f},
                                   engine::Point{24.5f, 24.5f}, engine::Point{4.5f, 24.5f}}) {
        auto* vector = new lumora::LMRVector2(p.x, p.y);
        corners->addObject(vector);
        // The array holds its own reference after addObject, so the one from new is given up here.
        vector->release();
    }
    gl.beginDirectDrawing();
    GLUtils::DrawPolygon(corners, 4, 1, 0, 0, 1, false);
    gl.readBack();
    EXPECT_TRUE(lit(gl.pixel(4, 14)))
        << "the closing edge, last corner to first: " << describe(gl.pixel(4, 14));
    EXPECT_TRUE(lit(gl.pixel(14, 4))) << describe(gl.pixel(14, 4));
    EXPECT_FALSE(lit(gl.pixel(14, 14))) << "an outline is not filled: " << describe(gl.pixel(14, 14));
    // Each drawing call has to leave the matrix stack as it found it.
    EXPECT_EQ(engine::MatrixStack::instance().depth(), 0u);

    gl.beginDirectDrawing();
    GLUtils::DrawPolygon(corners, 3, 0, 1, 0, 1, true);  // the first three corners only
    GLUtils::DrawPolygon(corners, 0, 1, 1, 1, 1, true);  // nothing
    gl.readBack();
    // The three corners make the triangle above the diagonal in these coordinates, where x is
    // greater than y: (20, 10) is inside it. (8, 20) lies in the square but outside the triangle,
    // so it would turn green if the fourth corner were used. White at either pixel would mean the
    // call with zero corners drew something.
    EXPECT_TRUE(rgbNear(gl.pixel(20, 10), 0, 255, 0)) << describe(gl.pixel(20, 10));
    EXPECT_TRUE(rgbNear(gl.pixel(8, 20), 0, 0, 0)) << describe(gl.pixel(8, 20));
}

TEST(GLUtils, PointsLinesAndCircle) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    gl.beginDirectDrawing();
    GLUtils::DrawPoint(5, 5, 3, 1, 1, 1, 1);
    GLUtils::DrawLine(0, 20, 31, 20, 0, 0, 1, 1, 1);
    const lumora::LMRVector2 batch[2] = {{25, 5}, {28, 5}};
    GLUtils::DrawBatchedPoints(batch, 2, 2, 0, 1, 0, 1);
    GLUtils::DrawCircle(16, 10, 6, 1, 0, 0, 1);
    gl.readBack();
    EXPECT_TRUE(rgbNear(gl.pixel(5, 5), 255, 255, 255)) << describe(gl.pixel(5, 5));
    // A one-pixel line on a pixel boundary lands on one of the two rows beside it.
    EXPECT_TRUE(lit(gl.pixel(12, 20)) || lit(gl.pixel(12, 19))) << describe(gl.pixel(12, 20));
    // Two rows past the line, so a line drawn too thick is caught.
    EXPECT_FALSE(lit(gl.pixel(12, 22))) << describe(gl.pixel(12, 22));
    EXPECT_TRUE(rgbNear(gl.pixel(25, 5), 0, 255, 0)) << describe(gl.pixel(25, 5));
    // The circle's rightmost point is at 16 + 6 = 22, a pixel boundary, so column 21 or 22 may
    // hold it.
    EXPECT_TRUE(lit(gl.pixel(22, 10)) || lit(gl.pixel(21, 10))) << describe(gl.pixel(22, 10));
    EXPECT_FALSE(lit(gl.pixel(16, 10))) << "no line to the centre: " << describe(gl.pixel(16, 10));
    EXPECT_EQ(engine::MatrixStack::instance().depth(), 0u);
}

}  // namespace
