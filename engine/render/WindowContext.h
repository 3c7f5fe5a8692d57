#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderContext.h"

struct SDL_Window;

namespace engine {

class WindowKeyboard;

// An SDL2 window with a GL ES 2.0 context. SDL's video subsystem stays up while it lives.
class WindowContext : public RenderContext {
public:
    // Null (and `error`) when there is no display or no ES 2 context.
    static std::unique_ptr<WindowContext> create(const std::string& title, int width, int height,
                                                 std::string* error = nullptr);
    ~WindowContext() override;

    int width() const override;
    int height() const override;
    void bindSurface() override;
    void present() override;
    unsigned framebuffer() const override { return 0; }
    SoftKeyboard* keyboard() override;

    SDL_Window* window() const { return window_; }

private:
    WindowContext() = default;

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    std::unique_ptr<WindowKeyboard> keyboard_;
};

}  // namespace engine
