/*
 * Small value types for two-dimensional layout, with Rect built from a Point and a Size. Its edges
 * are computed from those two on each call, so changing a field leaves nothing stale.
 */
#pragma once

namespace engine {

// Plain values in points (design units) or pixels, as the caller says.
struct Point {
    float x = 0.0f;
    float y = 0.0f;

    // Compares floats exactly, with no tolerance, so results of different arithmetic may differ in
    // the last bit and count as unequal.
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
    Point operator+(const Point& other) const { return {x + other.x, y + other.y}; }
    Point operator-(const Point& other) const { return {x - other.x, y - other.y}; }
    Point operator*(float factor) const { return {x * factor, y * factor}; }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size& other) const { return !(*this == other); }
};

struct Rect {
    Point origin;
    Size size;

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    // The max edges lie beyond the min edges only while the size is not negative; the tests below
    // rely on that.
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    // Edges included.
    bool containsPoint(const Point& point) const {
        return point.x >= minX() && point.x <= maxX() && point.y >= minY() && point.y <= maxY();
    }
    bool intersects(const Rect& other) const {
        // Two rectangles are apart when one lies wholly beyond the other on either axis. The
        // comparisons are strict, so touching counts: spans 0 to 10 and 10 to 20 intersect.
        return !(other.minX() > maxX() || other.maxX() < minX() || other.minY() > maxY() ||
                 other.maxY() < minY());
    }
    bool operator==(const Rect& other) const { return origin == other.origin && size == other.size; }
    bool operator!=(const Rect& other) const { return !(*this == other); }
};

}  // namespace engine
