#pragma once

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

namespace lumora {

class LMRVector2;

// Immediate drawing of points, lines, polygons and a circle in the frame's drawing space (window
// pixels; nothing is scaled), and scissor clipping to a rectangle given in design points.
// Colours are 0..1. GL thread only, while the frame draws.
class GLUtils {
public:
    GLUtils() = delete;

    static void DrawPoint(int x, int y, float size, float red, float green, float blue, float alpha);
    // Points held by value, drawn in one call.
    static void DrawBatchedPoints(const LMRVector2* points, int count, float size, float red, float green,
                                  float blue, float alpha);
    // Leaves GL's line width set.
    static void DrawLine(int x1, int y1, int x2, int y2, float red, float green, float blue, float alpha,
                         float width);
    // The first count LMRVector2 of the array as the corners of a closed polygon, filled or outlined.
    static void DrawPolygon(const engine::Array* corners, int count, float red, float green, float blue,
                            float alpha, bool filled);
    static void DrawPolygon(const engine::Point* corners, int count, float red, float green, float blue,
                            float alpha, bool filled);
    static void DrawCircle(float centreX, float centreY, float radius, float red, float green, float blue,
                           float alpha);

    // Turns the scissor test on for the rectangle, mapped to window pixels as layer-0 display objects
    // are (HD factor, resolution factor, letterbox offsets; no zoom or camera). Clips do not nest.
    static void EnableClippingInRect(float x, float y, float width, float height);
    static void EnableClippingInRect(const engine::Rect& rect);
    static void DisableClipping();
};

}  // namespace lumora
