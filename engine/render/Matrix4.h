#pragma once

namespace engine {

// A 4x4 float matrix in GL's column-major order (m[column * 4 + row]).
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Matrix4 translation(float x, float y, float z);
    static Matrix4 scaling(float x, float y, float z);
    // Counter-clockwise about the given axis (normalised here), in degrees.
    static Matrix4 rotation(float degrees, float axisX, float axisY, float axisZ);

    Matrix4 operator*(const Matrix4& other) const;
    // The point (x, y, z, 1) transformed; w is dropped (affine use).
    void transformPoint(float x, float y, float z, float& outX, float& outY, float& outZ) const;
};

}  // namespace engine
