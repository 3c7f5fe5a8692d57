/*
 * The current model-view matrix is stack_[depth_], and it is changed in place: translate, rotate
 * and scale each build a matrix and hand it to multiply. A push copies the current level upward,
 * so a pop only steps depth_ back. The projection stands outside the stack, and a push does not
 * save it.
 */
#include "engine/render/MatrixStack.h"

#include "engine/platform/Log.h"

namespace engine {

MatrixStack& MatrixStack::instance() {
    static MatrixStack* stack = new MatrixStack();
    return *stack;
}

void MatrixStack::pushMatrix() {
    // depth_ is an index, so a push at depth 63 is refused and leaves the current matrix as it
    // was.
    if (depth_ + 1 >= kMaxDepth) {
        log(LogPriority::Error, "engine", "matrix stack overflow: push refused");
        return;
    }
    stack_[depth_ + 1] = stack_[depth_];
    ++depth_;
}

void MatrixStack::popMatrix() {
    if (depth_ == 0) {
        log(LogPriority::Error, "engine", "matrix stack underflow: pop refused");
        return;
    }
    --depth_;
}

void MatrixStack::loadIdentity() {
    stack_[depth_] = Matrix4::identity();
}

void MatrixStack::loadMatrix(const Matrix4& matrix) {
    stack_[depth_] = matrix;
}

void MatrixStack::multiply(const Matrix4& matrix) {
    stack_[depth_] = stack_[depth_] * matrix;
}

void MatrixStack::translate(float x, float y, float z) {
    multiply(Matrix4::translation(x, y, z));
}

void MatrixStack::rotate(float degrees, float axisX, float axisY, float axisZ) {
    multiply(Matrix4::rotation(degrees, axisX, axisY, axisZ));
}

void MatrixStack::scale(float x, float y, float z) {
    multiply(Matrix4::scaling(x, y, z));
}

void MatrixStack::setOrthographic2D(float width, float height) {
    projection_ = Matrix4::orthographic(0.0f, width, 0.0f, height, -1024.0f, 1024.0f);
}

void MatrixStack::reset() {
    depth_ = 0;
    stack_[0] = Matrix4::identity();
    projection_ = Matrix4::identity();
}

}  // namespace engine
