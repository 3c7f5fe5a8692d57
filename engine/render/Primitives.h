#pragma once

#include <cstddef>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Immediate drawing of points, lines and polygons with one colour, in the current model-view
// space. The colour and point size stay set until changed; the line width is GL's. Colours are
// blended as given, not premultiplied: black with alpha a darkens by a, as a fade wants.
class Primitives {
public:
    static void setDrawColor(float r, float g, float b, float a);
    static Color drawColor();
    static void setPointSize(float size);
    static void setLineWidth(float width);

    static void drawPoint(const Point& point);
    static void drawPoints(const Point* points, std::size_t count);
    static void drawLine(const Point& from, const Point& to);
    // The outline; closed joins the last point to the first.
    static void drawPoly(const Point* points, std::size_t count, bool closed);
    // Filled as a triangle fan from the first point, in the given colour.
    static void drawSolidPoly(const Point* points, std::size_t count, const Color& color);
    // The outline from `angle` (radians) round in `segments` steps; optionally a line to the centre.
    static void drawCircle(const Point& center, float radius, float angle, unsigned segments,
                           bool lineToCenter);
    // The rectangle between two corners, filled.
    static void drawSolidRect(const Point& origin, const Point& destination, const Color& color);
};

}  // namespace engine
