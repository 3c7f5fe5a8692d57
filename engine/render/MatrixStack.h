#pragma once

#include <cstddef>

#include "engine/render/Matrix4.h"

namespace engine {

// The model-view and projection matrices of the frame. The model-view matrix has a stack of fixed
// depth (no allocation while drawing); a push beyond it or a pop of the last level is refused and
// logged. Shaders receive projection × model-view as their MVP uniform.
class MatrixStack {
public:
    static constexpr std::size_t kMaxDepth = 64;

    static MatrixStack& instance();

    void pushMatrix();
    void popMatrix();
    void loadIdentity();
    void loadMatrix(const Matrix4& matrix);
    // Each multiplies the current model-view matrix on the right, as nested transforms do.
    void multiply(const Matrix4& matrix);
    void translate(float x, float y, float z = 0.0f);
    void rotate(float degrees, float axisX, float axisY, float axisZ);
    void scale(float x, float y, float z = 1.0f);

    const Matrix4& modelView() const { return stack_[depth_]; }
    const Matrix4& projection() const { return projection_; }
    void setProjection(const Matrix4& projection) { projection_ = projection; }
    // The 2-D projection of a surface: window pixels, origin bottom left, y up.
    void setOrthographic2D(float width, float height);
    Matrix4 modelViewProjection() const { return projection_ * stack_[depth_]; }

    std::size_t depth() const { return depth_; }
    // Back to one identity level and an identity projection (a new frame, a new test).
    void reset();

private:
    MatrixStack() = default;

    Matrix4 stack_[kMaxDepth];
    std::size_t depth_ = 0;
    Matrix4 projection_;
};

}  // namespace engine
