/*
 * Creates an offscreen context, makes it the director's, and copies the surface into a byte buffer
 * that the pixel checks read. pixel() and litBox() see only the last copy, so a test that draws
 * directly must call readBack() before them, while pumpFrames() does so itself. Setup and teardown
 * work on engine-wide singletons, so two of these objects alive together would disturb each other.
 */
#include "tests/support/HeadlessGL.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace testing_support {

void HeadlessGL::prepareEnvironment() {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    // Reproducible rasterisation does not depend on it, but fewer threads start faster.
    setenv("LP_NUM_THREADS", "2", 0);
}

HeadlessGL::HeadlessGL(int width, int height) : width_(width), height_(height) {
    prepareEnvironment();
    context_ = engine::HeadlessContext::create(width, height, &error_);
    if (context_) {
        engine::Director::instance().setRenderContext(context_.get());
    }
}

HeadlessGL::~HeadlessGL() {
    engine::Director& director = engine::Director::instance();
    // The scene and the autoreleased objects go first, then the caches, and the context last,
    // because deleting GL objects needs the context they were made in.
    director.end();
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::instance().removeAllTextures();
    engine::ShaderCache::instance().purge();
    director.setRenderContext(nullptr);
    engine::GLState::invalidate();
    engine::MatrixStack::instance().reset();
    context_.reset();
}

void HeadlessGL::pumpFrames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Director::instance().drawFrame();
    }
    readBack();
}

void HeadlessGL::readBack() {
    if (context_) {
        context_->readPixels(pixels_);
    }
}

HeadlessGL::Box HeadlessGL::litBox(int threshold) const {
    // Starts inside out, with the minimums past the surface and the maximums at -1, so the first
    // lit pixel sets all four sides.
    Box box{width_, height_, -1, -1};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Rgba p = pixel(x, y);
            if (std::max({p.r, p.g, p.b}) > threshold) {
                box.minX = std::min(box.minX, x);
                box.minY = std::min(box.minY, y);
                box.maxX = std::max(box.maxX, x);
                box.maxY = std::max(box.maxY, y);
            }
        }
    }
    if (box.maxX < 0) {
        return Box{};
    }
    return box;
}

Rgba HeadlessGL::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) {
        return {};
    }
    // Rows lie one after another at four bytes a pixel: with a width of 64, pixel (3, 2) starts at
    // (2 * 64 + 3) * 4 = 524.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void HeadlessGL::beginDirectDrawing(float r, float g, float b, float a) {
    context_->bindSurface();
    // glClear obeys the scissor box, so a leftover one would keep part of the surface uncleared.
    engine::GLState::disableScissor();
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::GLState::blendDefault();
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.reset();
    matrices.setOrthographic2D(static_cast<float>(width_), static_cast<float>(height_));
}

bool rgbNear(const Rgba& actual, std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance) {
    return std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
           std::abs(actual.b - b) <= tolerance;
}

std::string describe(const Rgba& pixel) {
    return "(" + std::to_string(pixel.r) + ", " + std::to_string(pixel.g) + ", " + std::to_string(pixel.b) +
           ", " + std::to_string(pixel.a) + ")";
}

}  // namespace testing_support
