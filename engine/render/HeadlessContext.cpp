/*
 * Opens an EGL display without a window system, makes a GL ES 2.0 context current with no surface,
 * and builds a framebuffer over a texture that stands in for the screen. create() runs these steps
 * through init(), each of which needs the one before. Handles are stored as soon as they are
 * valid, so the destructor can clean up after a failure at any step. Later frames call
 * bindSurface() to direct drawing back to the framebuffer.
 */
#include "engine/render/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"

namespace engine {
namespace {

EGLDisplay openSurfacelessDisplay() {
    // An extension function has to be looked up at run time, and the lookup may give null.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) {
            return display;
        }
    }
    // Without the extension entry point, plain eglGetDisplay honours EGL_PLATFORM.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    // The last argument of setenv, 0, leaves a value already set in the environment alone.
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// Looks for a whole name in the space-separated list. A bare strstr would find
// GL_OES_texture_float inside GL_OES_texture_float_linear; here the underscore after the match
// rejects it and the search goes on. Needs a current context.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString gives null on failure, which counts as the extension being absent.
    if (!all) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + length, name)) {
        if ((at == all || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::create(int width, int height, std::string* error) {
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<HeadlessContext> context(new HeadlessContext());
    std::string message;
    if (!context->init(width, height, message)) {
        log(LogPriority::Error, "engine", "headless GL context: %s", message.c_str());
        if (error) {
            *error = message;
        }
        // Destroys the half-built context, which releases whatever init() had set up.
        return nullptr;
    }
    return context;
}

bool HeadlessContext::init(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "bad surface size";
        return false;
    }
    EGLDisplay display = openSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display";
        return false;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = "eglInitialize failed";
        return false;
    }
    // Stored only once the display is initialised: the destructor takes a null display_ to mean
    // that there is nothing to release.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "eglBindAPI failed";
        return false;
    }
    // Surfaceless: no surface type is needed, but eglChooseConfig finds nothing unless it is given.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8,
                                       EGL_BLUE_SIZE,    8, EGL_ALPHA_SIZE,      8,
                                       EGL_NONE};
    // One config is enough. The sizes asked for are minimums, and a successful call may still
    // report zero matches, hence the check of the count.
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        error = "no EGL config";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "eglCreateContext failed";
        return false;
    }
    context_ = context;
    // Nothing can be drawn to a default framebuffer here, as both surfaces are absent. The context
    // must be current before the GL calls below, including the extension check.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "eglMakeCurrent failed";
        return false;
    }

    width_ = width;
    height_ = height;
    // A BGRA surface where the driver can render to one: Mesa's software rasteriser fills flat
    // colours on its fast path only into BGRA. Read-backs ask for RGBA either way.
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    bool complete = false;
    // BGRA is tried first if the driver lists it; RGBA follows when BGRA is absent or fails to
    // give a complete framebuffer.
    for (const GLenum format : {static_cast<GLenum>(GL_BGRA_EXT), static_cast<GLenum>(GL_RGBA)}) {
        if (format == GL_BGRA_EXT && !hasExtension("GL_EXT_texture_format_BGRA8888")) {
            continue;
        }
        // On the second pass this drops the texture of the failed BGRA try, so that only one is
        // ever owned.
        if (colorTexture_) {
            glDeleteTextures(1, &colorTexture_);
            colorTexture_ = 0;
        }
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        // GL ES 2.0 wants the internal format to equal the pixel format, so both come from the
        // same value. The null pointer allocates storage without filling it.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
        // Reading the error also clears it, so a rejected BGRA upload is not held against the RGBA
        // try.
        if (glGetError() == GL_NO_ERROR &&
            glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            complete = true;
            break;
        }
    }
    if (!complete) {
        error = "framebuffer incomplete";
        return false;
    }
    GLState::setViewport(0, 0, width, height);
    return true;
}

HeadlessContext::~HeadlessContext() {
    if (!display_) {
        return;
    }
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    if (context_) {
        // GL deletes objects in the current context, which may be another one by now, so this one
        // is made current first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
        if (framebuffer_) {
            glDeleteFramebuffers(1, &framebuffer_);
        }
        if (colorTexture_) {
            glDeleteTextures(1, &colorTexture_);
        }
        // A context that is still current is only marked for destruction, so it is released before
        // being destroyed.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display stays initialised for the life of the process: it is one per process anyway, and
    // terminating it unloads the driver, whose allocations then show as leaks of unknown modules.
    eglReleaseThread();
}

// Switches EGL only. GLState's records still describe the context used before, so a caller
// changing contexts must also call GLState::invalidate().
void HeadlessContext::makeCurrent() {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
}

// Needed after drawing into another framebuffer. The viewport is not part of a framebuffer's
// state, so it has to be set back to the full surface as well.
void HeadlessContext::bindSurface() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLState::setViewport(0, 0, width_, height_);
}

}  // namespace engine
