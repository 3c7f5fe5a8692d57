/*
 * Draws simple shapes through engine::Primitives and switches the scissor test. The shape methods
 * set the draw colour and then draw between a matrix push and pop; that pair restores the matrix
 * alone, so colour, point size and line width stay as the last call left them. Points and corners
 * given as LMRVector2 are first copied into one shared buffer, while engine::Point corners go
 * straight through. Clipping is separate state that lasts until it is changed or disabled.
 */
#include "LMREngine/Display/GLUtils.h"

#include <vector>

#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Primitives.h"

namespace lumora {
namespace {

// Grows to the largest shape drawn and is reused, so polygons drawn every frame allocate nothing.
std::vector<engine::Point> gCorners;

// The pointer holds only until the next call, which may move the buffer by growing it and
// otherwise hands out the same memory. The buffer does not shrink: after a shape of 12 corners, a
// request for 4 still returns room for 12 with old values behind the fourth, so callers must pass
// their own count along.
engine::Point* cornerScratch(int count) {
    if (gCorners.size() < static_cast<std::size_t>(count)) {
        gCorners.resize(static_cast<std::size_t>(count));
    }
    return gCorners.data();
}

void drawCorners(const engine::Point* corners, int count, float red, float green, float blue, float alpha,
                 bool filled) {
    // The outline has no colour argument and relies on this state, while the filled polygon gets
    // the colour passed as well.
    engine::Primitives::setDrawColor(red, green, blue, alpha);
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    if (filled) {
        engine::Primitives::drawSolidPoly(corners, static_cast<std::size_t>(count),
                                          {red, green, blue, alpha});
    } else {
        engine::Primitives::drawPoly(corners, static_cast<std::size_t>(count), true);
    }
    matrices.popMatrix();
}

}  // namespace

void GLUtils::DrawPoint(int x, int y, float size, float red, float green, float blue, float alpha) {
    engine::Primitives::setDrawColor(red, green, blue, alpha);
    engine::Primitives::setPointSize(size);
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    engine::Primitives::drawPoint({static_cast<float>(x), static_cast<float>(y)});
    matrices.popMatrix();
}

void GLUtils::DrawBatchedPoints(const LMRVector2* points, int count, float size, float red, float green,
                                float blue, float alpha) {
    engine::Primitives::setDrawColor(red, green, blue, alpha);
    engine::Primitives::setPointSize(size);
    // Checked after the colour and point size are set, so an empty batch still leaves both changed
    // for whatever is drawn next, just as a full one does.
    if (points == nullptr || count <= 0) {
        return;
    }
    engine::Point* corners = cornerScratch(count);
    for (int i = 0; i < count; ++i) {
        corners[i] = {points[i].x, points[i].y};
    }
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    engine::Primitives::drawPoints(corners, static_cast<std::size_t>(count));
    matrices.popMatrix();
}

void GLUtils::DrawLine(int x1, int y1, int x2, int y2, float red, float green, float blue, float alpha,
                       float width) {
    engine::Primitives::setDrawColor(red, green, blue, alpha);
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    engine::Primitives::setLineWidth(width);
    engine::Primitives::drawLine({static_cast<float>(x1), static_cast<float>(y1)},
                                 {static_cast<float>(x2), static_cast<float>(y2)});
    matrices.popMatrix();
}

void GLUtils::DrawPolygon(const engine::Array* corners, int count, float red, float green, float blue,
                          float alpha, bool filled) {
    if (corners == nullptr || count <= 0) {
        engine::Primitives::setDrawColor(red, green, blue, alpha);
        return;
    }
    // Never past the array's end, whatever count says.
    const int available = static_cast<int>(corners->count());
    // With a count of 6 and an array of 4, four corners are drawn.
    const int used = count < available ? count : available;
    engine::Point* points = cornerScratch(used);
    for (int i = 0; i < used; ++i) {
        const auto* vector = static_cast<const LMRVector2*>(corners->objectAt(static_cast<std::size_t>(i)));
        points[i] = {vector->x, vector->y};
    }
    drawCorners(points, used, red, green, blue, alpha, filled);
}

void GLUtils::DrawPolygon(const engine::Point* corners, int count, float red, float green, float blue,
                          float alpha, bool filled) {
    if (corners == nullptr || count <= 0) {
        engine::Primitives::setDrawColor(red, green, blue, alpha);
        return;
    }
    drawCorners(corners, count, red, green, blue, alpha, filled);
}

void GLUtils::DrawCircle(float centreX, float centreY, float radius, float red, float green, float blue,
                         float alpha) {
    engine::Primitives::setDrawColor(red, green, blue, alpha);
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    engine::Primitives::drawCircle({centreX, centreY}, radius, 0.0f, 360, false);
    matrices.popMatrix();
}

void GLUtils::EnableClippingInRect(float x, float y, float width, float height) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    float factor = settings->getResolutionHandler();
    if (settings->getIsHDDisplay()) {
        factor *= 2.0f;
    }
    // Position and size are scaled, but the letterbox offsets are added as they are. With a
    // resolution factor of 1.5 on an HD display the factor is 3, so x 10 with an offset of 8 gives
    // 38, and a width of 100 gives 300. The casts drop fractions towards zero.
    engine::GLState::enableScissor(
        static_cast<int>(x * factor + static_cast<float>(settings->getscreenWidthOffset())),
        static_cast<int>(y * factor + static_cast<float>(settings->getscreenHeightOffset())),
        static_cast<int>(width * factor), static_cast<int>(height * factor));
}

void GLUtils::EnableClippingInRect(const engine::Rect& rect) {
    EnableClippingInRect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void GLUtils::DisableClipping() {
    engine::GLState::disableScissor();
}

}  // namespace lumora
