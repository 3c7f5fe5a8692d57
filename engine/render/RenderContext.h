#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class SoftKeyboard;

// A GL ES 2.0 context and the surface it draws on: an SDL2 window or a headless framebuffer.
// Everything is called on the GL thread.
class RenderContext {
public:
    virtual ~RenderContext() = default;

    // Size of the drawing surface in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Binds the surface as the framebuffer to draw on (before a frame, and after drawing into a
    // render texture).
    virtual void bindSurface() = 0;
    // Shows what was drawn (a window swaps; headless does nothing).
    virtual void present() = 0;
    // The GL framebuffer name of the surface (0 for a window).
    virtual unsigned framebuffer() const = 0;
    // The view's device keyboard; null for a surface without one (headless).
    virtual SoftKeyboard* keyboard() { return nullptr; }

    // RGBA rows of the surface, bottom row first, as GL reads them.
    void readPixels(std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
