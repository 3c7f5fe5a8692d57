/*
 * Draws a triangle on a white surface and probes the pixels read back, on its three edges, inside
 * it and beyond the slanted edge. Only three vertices are added, so the edge back to (10, 10) has
 * to come from DrawPolygon itself.
 */
#include <gtest/gtest.h>

#include "LMREngine/Geometry/LMRPolygon.h"
#include "tests/support/HeadlessGL.h"

namespace {

using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Accepts a nearly black pixel anywhere in the 3 by 3 block around the point, so a line rasterised
// one pixel off still counts.
bool blackNear(const HeadlessGL& gl, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (rgbNear(gl.pixel(x + dx, y + dy), 0, 0, 0, 8)) {
                return true;
            }
        }
    }
    return false;
}

TEST(LMRPolygonDraw, TheOutlineIsDrawnClosedInBlack) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    gl.beginDirectDrawing(1, 1, 1, 1);
    auto* triangle = new lumora::LMRPolygon();
    triangle->AddVertex(10, 10);
    triangle->AddVertex(50, 10);
    triangle->AddVertex(10, 50);
    triangle->DrawPolygon();
    gl.readBack();
    EXPECT_TRUE(blackNear(gl, 30, 10));                     // first edge
    EXPECT_TRUE(blackNear(gl, 30, 30));                     // the slanted edge
    EXPECT_TRUE(blackNear(gl, 10, 30));                     // the closing edge, back to the first vertex
    EXPECT_TRUE(rgbNear(gl.pixel(20, 20), 255, 255, 255));  // an outline, not filled
    EXPECT_TRUE(rgbNear(gl.pixel(45, 45), 255, 255, 255));
    triangle->release();
}

}  // namespace
