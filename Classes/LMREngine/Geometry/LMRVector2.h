#pragma once

#include "engine/base/Object.h"

namespace lumora {

// The framework's 2-D vector object. Display objects hold their location and rotation centre as
// vectors, so it is reference counted. Members change the vector itself unless they return a result.
class LMRVector2 : public engine::Object {
public:
    LMRVector2() = default;
    LMRVector2(float x, float y) : x(x), y(y) {}

    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    void CopyFromLMRVector2(const LMRVector2* other);

    float GetMagnitude() const;
    // A zero vector stays zero instead of dividing by zero.
    void DoNormalize();
    void SetMagnitude(float length);
    // Normalises this vector in place and returns it.
    LMRVector2* GetNormalized();

    float Dot(const LMRVector2* other) const;
    static float DotProduct(const LMRVector2* a, const LMRVector2* b);

    LMRVector2* Add(const LMRVector2* other);
    LMRVector2* Subtract(const LMRVector2* other);
    LMRVector2* Multiply(float factor);

    // Turns the vector counter-clockwise by the angle in degrees.
    static void MultiplyRotateMatrix(LMRVector2* vector, float degrees);
    void RotateVector(float degrees);

    static float GetDistance(const LMRVector2* a, const LMRVector2* b);
    // Moves the vector by step toward the target; a step past the target overshoots it.
    static void MoveVector(LMRVector2* vector, const LMRVector2* target, float step);
    // out = this + direction * distance.
    void GetPointAtDistance(LMRVector2* out, const LMRVector2* direction, float distance) const;
    // The angle from this vector to the other in whole degrees, 0 to 360. Normalises both in place.
    int GetRotation(LMRVector2* other);

    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace lumora
