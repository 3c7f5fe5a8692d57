/*
 * Builds and combines 4 by 4 transforms stored by column: the element at a row and column is
 * m[column * 4 + row], which puts a translation in m[12] to m[14]. The builders write only some
 * entries and count on a default Matrix4 being the identity.
 */
#include "engine/render/Matrix4.h"

#include <cmath>

namespace engine {

// Maps the box to -1 to 1 on each axis, so opposite bounds must differ. With left 0 and right 800,
// x = 400 gives 400 * 0.0025 - 1 = 0.
Matrix4 Matrix4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Matrix4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Matrix4 Matrix4::scaling(float x, float y, float z) {
    Matrix4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Matrix4 Matrix4::rotation(float degrees, float axisX, float axisY, float axisZ) {
    const float length = std::sqrt(axisX * axisX + axisY * axisY + axisZ * axisZ);
    // An axis of no length has no direction and cannot be normalised.
    if (length == 0.0f) {
        return {};
    }
    const float x = axisX / length;
    const float y = axisY / length;
    const float z = axisZ / length;
    const float radians = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    Matrix4 r;
    // For 90 degrees about z, m[1] is 1 and m[4] is -1, turning (1, 0, 0) into (0, 1, 0).
    r.m[0] = t * x * x + c;
    r.m[1] = t * x * y + s * z;
    r.m[2] = t * x * z - s * y;
    r.m[4] = t * x * y - s * z;
    r.m[5] = t * y * y + c;
    r.m[6] = t * y * z + s * x;
    r.m[8] = t * x * z + s * y;
    r.m[9] = t * y * z - s * x;
    r.m[10] = t * z * z + c;
    return r;
}

// The right-hand matrix applies first: translation * scaling scales a point, then moves it.
Matrix4 Matrix4::operator*(const Matrix4& other) const {
    Matrix4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * other.m[column * 4 + k];
            }
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

// Takes w as 1 and does not divide by a resulting w.
void Matrix4::transformPoint(float x, float y, float z, float& outX, float& outY, float& outZ) const {
    outX = m[0] * x + m[4] * y + m[8] * z + m[12];
    outY = m[1] * x + m[5] * y + m[9] * z + m[13];
    outZ = m[2] * x + m[6] * y + m[10] * z + m[14];
}

}  // namespace engine
