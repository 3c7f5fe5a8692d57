/*
 * Every shape ends in one call to draw, which packs its points into a shared float buffer and
 * issues a single glDrawArrays with the uniform-colour program. The shapes differ in the GL mode
 * and in the points they build. Outlines and points take the colour kept by setDrawColor, while
 * filled shapes take theirs as an argument and leave the kept one alone.
 */
#include "engine/render/Primitives.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"

namespace engine {
namespace {

Color gColor;
float gPointSize = 1.0f;
// Grows to the largest shape drawn and is then reused, so steady frames allocate nothing.
std::vector<float> gScratch;

// Matrix, colour and point size are uploaded again for each draw, so a change to the matrix stack
// between two shapes takes effect. Null when the program could not be built.
ShaderProgram* prepare(const Color& color) {
    ShaderProgram* program = ShaderCache::instance().positionUColor();
    if (!program) {
        return nullptr;
    }
    program->use();
    program->setUniformsForBuiltins();
    program->setUniform4f(program->colorLocation(), color.r, color.g, color.b, color.a);
    program->setUniform1f(program->pointSizeLocation(), gPointSize);
    GLState::enableVertexAttribs(kVertexAttribFlagPosition);
    return program;
}

void draw(GLenum mode, const Point* points, std::size_t count, const Color& color) {
    // prepare comes last because it changes GL state; an empty or suppressed draw leaves that
    // untouched.
    if (count == 0 || !GLState::drawsEnabled() || !prepare(color)) {
        return;
    }
    if (gScratch.size() < count * 2) {
        gScratch.resize(count * 2);
    }
    for (std::size_t i = 0; i < count; ++i) {
        gScratch[i * 2] = points[i].x;
        gScratch[i * 2 + 1] = points[i].y;
    }
    // GL is given a pointer into gScratch and reads it during glDrawArrays, so the buffer must not
    // be resized between the two calls.
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, gScratch.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

}  // namespace

void Primitives::setDrawColor(float r, float g, float b, float a) {
    gColor = {r, g, b, a};
}

Color Primitives::drawColor() {
    return gColor;
}

void Primitives::setPointSize(float size) {
    gPointSize = size;
}

void Primitives::setLineWidth(float width) {
    glLineWidth(width);
}

void Primitives::drawPoint(const Point& point) {
    draw(GL_POINTS, &point, 1, gColor);
}

void Primitives::drawPoints(const Point* points, std::size_t count) {
    draw(GL_POINTS, points, count, gColor);
}

void Primitives::drawLine(const Point& from, const Point& to) {
    const Point points[2] = {from, to};
    draw(GL_LINES, points, 2, gColor);
}

void Primitives::drawPoly(const Point* points, std::size_t count, bool closed) {
    draw(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, gColor);
}

void Primitives::drawSolidPoly(const Point* points, std::size_t count, const Color& color) {
    draw(GL_TRIANGLE_FAN, points, count, color);
}

void Primitives::drawCircle(const Point& center, float radius, float angle, unsigned segments,
                            bool lineToCenter) {
    // Without this the division for step would be by zero.
    if (segments == 0) {
        return;
    }
    static std::vector<Point> circle;
    // Four segments need five rim points, the last repeating the first to close the strip, and a
    // sixth for the centre.
    const std::size_t count = segments + (lineToCenter ? 2u : 1u);
    if (circle.size() < count) {
        circle.resize(count);
    }
    const float step = 2.0f * 3.14159265358979323846f / static_cast<float>(segments);
    for (unsigned i = 0; i <= segments; ++i) {
        const float a = angle + step * static_cast<float>(i);
        circle[i] = {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
    }
    if (lineToCenter) {
        circle[segments + 1] = center;
    }
    draw(GL_LINE_STRIP, circle.data(), count, gColor);
}

void Primitives::drawSolidRect(const Point& origin, const Point& destination, const Color& color) {
    // The corners go round the rectangle, as a fan needs: (0,0) to (2,1) gives (0,0), (2,0),
    // (2,1), (0,1).
    const Point corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    draw(GL_TRIANGLE_FAN, corners, 4, color);
}

}  // namespace engine
