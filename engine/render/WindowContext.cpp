/*
 * Opens an SDL window with a GL ES 2 context and serves as the surface that frames are drawn on.
 * Creation brings up SDL video, the window, the GL context and the keyboard in that order, and the
 * destructor takes them down in reverse. A frame binds the surface, draws and then presents, on
 * the thread where the GL context is current.
 */
#include "engine/render/WindowContext.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/text/WindowKeyboard.h"

namespace engine {

std::unique_ptr<WindowContext> WindowContext::create(const std::string& title, int width, int height,
                                                     std::string* error) {
    // Reads SDL_GetError() before the return destroys a half-built context, whose own SDL calls
    // could replace the message.
    auto fail = [&](const std::string& what) -> std::unique_ptr<WindowContext> {
        const std::string message = what + ": " + SDL_GetError();
        log(LogPriority::Error, "engine", "window: %s", message.c_str());
        if (error) {
            *error = message;
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("SDL video");
    }
    // Made only once video is up, so on each later failure the destructor balances the init and
    // frees whatever exists so far.
    std::unique_ptr<WindowContext> context(new WindowContext());
    // SDL applies these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    context->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!context->window_) {
        return fail("SDL_CreateWindow");
    }
    context->glContext_ = SDL_GL_CreateContext(context->window_);
    if (!context->glContext_) {
        return fail("SDL_GL_CreateContext");
    }
    SDL_GL_MakeCurrent(context->window_, static_cast<SDL_GLContext>(context->glContext_));
    SDL_GL_SetSwapInterval(1);
    context->keyboard_ = std::make_unique<WindowKeyboard>();
    return context;
}

WindowContext::~WindowContext() {
    keyboard_.reset();
    if (glContext_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SoftKeyboard* WindowContext::keyboard() {
    return keyboard_.get();
}

// Measured in pixels of the GL drawable, which can differ from the size passed to create().
int WindowContext::width() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int WindowContext::height() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void WindowContext::bindSurface() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLState::setViewport(0, 0, width(), height());
}

void WindowContext::present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
