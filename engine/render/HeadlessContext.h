#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderContext.h"

namespace engine {

// A GL ES 2.0 context with no window and no X server: EGL on Mesa's surfaceless platform, drawing
// into a framebuffer object with an RGBA colour texture.
class HeadlessContext : public RenderContext {
public:
    // Null (and a log line, and `error` when given) when EGL or the framebuffer cannot be set up.
    static std::unique_ptr<HeadlessContext> create(int width, int height, std::string* error = nullptr);
    ~HeadlessContext() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void bindSurface() override;
    void present() override {}
    unsigned framebuffer() const override { return framebuffer_; }

    void makeCurrent();

private:
    HeadlessContext() = default;
    bool init(int width, int height, std::string& error);

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned framebuffer_ = 0;
    unsigned colorTexture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
