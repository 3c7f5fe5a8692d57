/*
 * Implements vector arithmetic, mostly in place: the arithmetic methods overwrite the vector and
 * return it, so calls can be chained without creating objects. Lengths go through magnitudeOf, and
 * divisions by a length go through nonZero, which lets zero vectors pass. Angles come in as
 * degrees and are converted with the shared kPi.
 */
#include "LMREngine/Geometry/LMRVector2.h"

#include <algorithm>
#include <cmath>

namespace lumora {
namespace {

// The constant the framework's angles have always been converted with; kept so that rotated
// positions do not move by a rounding step.
constexpr double kPi = 3.14159265;

// Squares in double: a component of 1e20 would overflow a float when squared.
float magnitudeOf(float x, float y) {
    return static_cast<float>(std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y));
}

// Only an exact zero is replaced. The components divided by it are then zero too, so the result
// stays zero.
float nonZero(float magnitude) {
    return magnitude == 0.0f ? 0.0001f : magnitude;
}

}  // namespace

void LMRVector2::CopyFromLMRVector2(const LMRVector2* other) {
    x = other->x;
    y = other->y;
}

float LMRVector2::GetMagnitude() const {
    return magnitudeOf(x, y);
}

void LMRVector2::DoNormalize() {
    const float magnitude = nonZero(GetMagnitude());
    x /= magnitude;
    y /= magnitude;
}

// Setting (3, 4) to length 10 goes through (0.6, 0.8) to (6, 8). A negative length reverses the
// direction.
void LMRVector2::SetMagnitude(float length) {
    DoNormalize();
    x *= length;
    y *= length;
}

LMRVector2* LMRVector2::GetNormalized() {
    DoNormalize();
    return this;
}

float LMRVector2::Dot(const LMRVector2* other) const {
    return x * other->x + y * other->y;
}

float LMRVector2::DotProduct(const LMRVector2* a, const LMRVector2* b) {
    return a->Dot(b);
}

LMRVector2* LMRVector2::Add(const LMRVector2* other) {
    x += other->x;
    y += other->y;
    return this;
}

LMRVector2* LMRVector2::Subtract(const LMRVector2* other) {
    x -= other->x;
    y -= other->y;
    return this;
}

LMRVector2* LMRVector2::Multiply(float factor) {
    x *= factor;
    y *= factor;
    return this;
}

void LMRVector2::MultiplyRotateMatrix(LMRVector2* vector, float degrees) {
    const float angle = static_cast<float>(degrees / 180.0 * kPi);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    // Both old components are saved first, since the new y still needs the x that is about to be
    // overwritten.
    const float oldX = vector->x;
    const float oldY = vector->y;
    vector->x = cosine * oldX - sine * oldY;
    vector->y = sine * oldX + cosine * oldY;
}

void LMRVector2::RotateVector(float degrees) {
    MultiplyRotateMatrix(this, degrees);
}

float LMRVector2::GetDistance(const LMRVector2* a, const LMRVector2* b) {
    const double dx = static_cast<double>(b->x) - a->x;
    const double dy = static_cast<double>(b->y) - a->y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

void LMRVector2::MoveVector(LMRVector2* vector, const LMRVector2* target, float step) {
    const float dx = target->x - vector->x;
    const float dy = target->y - vector->y;
    // A vector already at its target has a zero difference and stays put whatever the step. From
    // (0, 0) toward (3, 4), a step of 10 ends at (6, 8).
    const float magnitude = nonZero(magnitudeOf(dx, dy));
    vector->x += dx / magnitude * step;
    vector->y += dy / magnitude * step;
}

// The distance is multiplied by the direction's length, so only a normalised direction gives true
// distances: (0, 2) with distance 5 ends 10 away.
void LMRVector2::GetPointAtDistance(LMRVector2* out, const LMRVector2* direction, float distance) const {
    out->x = x + direction->x * distance;
    out->y = y + direction->y * distance;
}

// Both vectors keep their normalised values afterwards, so pass copies if their lengths still
// matter.
int LMRVector2::GetRotation(LMRVector2* other) {
    GetNormalized();
    other->GetNormalized();
    // Normalised vectors can still give a dot product a rounding step beyond ±1, where acos has no
    // answer.
    const double cosine = std::clamp(static_cast<double>(Dot(other)), -1.0, 1.0);
    // Rounds to the nearest degree, so an angle a hair under 45 does not drop to 44.
    const int angle = static_cast<int>(std::round(std::acos(cosine) * 180.0 / kPi));
    if ((y >= 0.0f && other->y < 0.0f) || (y <= 0.0f && other->y > 0.0f)) {
        return 360 - angle;
    }
    return angle;
}

}  // namespace lumora
