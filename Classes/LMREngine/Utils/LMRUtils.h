#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace lumora {

// Static helpers for plane geometry, random numbers, the HD file suffix and big-number texts. Angles are in
// radians.
class LMRUtils {
public:
    LMRUtils() = delete;

    static float DistanceBetween(float x1, float y1, float x2, float y2);
    // Edges included.
    static bool IsPointInsideRectangle(float px, float py, float x, float y, float width, float height);
    static bool IsPointInEllipse(float px, float py, float cx, float cy, float rx, float ry);
    // Strictly between the corners (x1, y1) and (x2, y2); the second corner is the upper right.
    static bool IsPoint(float px, float py, float x1, float y1, float x2, float y2);
    static float AngleBetween(float x1, float y1, float x2, float y2);
    // Eases current toward target by a divisor-th of the gap; snaps once the gap is below 2.
    static float FollowValue(float current, float target, float divisor);
    // A value in [low, high) from the rand-style stream (engine::Random::rand).
    static float RandomFloatBetween(float low, float high);
    // The point turned counter-clockwise about the centre.
    static engine::Point RotatePoint(const engine::Point& point, const engine::Point& centre, float angle);
    // The file name of a picture: name + "-hd." + extension on HD displays, else name + "." + extension.
    static std::string AppendSuffix(const std::string& name, const std::string& extension);

    // 1234567 gives "1,234,567". A negative number gets a leading minus sign.
    static std::string FormatNumberWithComma(std::int64_t n);
    // From 10^9 on, the number in B, T or Q with five digits cut (never rounded) after the point:
    // 2345678901 gives "2.34567B". Below that, as FormatNumberWithComma. Negative numbers as their
    // magnitude with a leading minus sign.
    static std::string FormatNumberWithSigns(std::int64_t n);
};

}  // namespace lumora
