/*
 * Redirects drawing into a texture by way of a framebuffer object. begin() saves the GL and matrix
 * state it is about to change in the members named previous, and end() puts it back, so the two
 * must come in pairs. Different render textures can nest if they end in reverse order, because
 * each restores what it found. Reading pixels does not need begin(): it binds the framebuffer
 * itself and then rebinds the one before.
 */
#include "engine/render/RenderTexture.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine {

RenderTexture::~RenderTexture() {
    // Dropped while drawing into it: the surface, matrices and clip must not stay pointed at it.
    end();
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (texture_) {
        texture_->release();
    }
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* target = new RenderTexture();
    if (!target->init(width, height)) {
        // Releasing runs the destructor, which frees whatever init had made before it failed.
        target->release();
        return nullptr;
    }
    return target;
}

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The sizes are widened before multiplying, so the product is not computed in int; 2 x 3
    // pixels give 24 zero bytes, which is transparent.
    const std::vector<std::uint8_t> clear(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
    texture_ = Texture2D::createWithRGBA(clear.data(), width, height);
    if (!texture_) {
        return false;
    }
    width_ = width;
    height_ = height;
    // A render texture may be created while another target is being drawn to, so the binding is
    // put back whether or not the framebuffer is complete.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->name(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        log(LogPriority::Error, "engine", "render texture %d x %d: framebuffer incomplete", width, height);
    }
    return complete;
}

void RenderTexture::begin() {
    // A second begin() would save the texture's own state over the caller's, and end() could no
    // longer return to the surface.
    if (active_) {
        return;
    }
    active_ = true;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    MatrixStack& matrices = MatrixStack::instance();
    // The projection is kept here because pushMatrix saves only the model-view matrix.
    previousProjection_ = matrices.projection();
    matrices.setOrthographic2D(static_cast<float>(width_), static_cast<float>(height_));
    matrices.pushMatrix();
    matrices.loadIdentity();
    // A clip in force on the surface (a list being scrolled) is in the surface's pixels: it would
    // cut what is drawn here. It comes back at end().
    previousScissorEnabled_ = GLState::scissorEnabled();
    previousScissorBox_ = GLState::scissorBox();
    // What is drawn here makes a texture or a file, not the frame: it is drawn even in frames
    // without draws.
    previousDrawsEnabled_ = GLState::drawsEnabled();
    GLState::setDrawsEnabled(true);
    if (previousScissorEnabled_) {
        GLState::disableScissor();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    GLState::setViewport(0, 0, width_, height_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // glClear obeys the scissor box, so the clear must follow begin(), which turns the clip off;
    // otherwise only part of the texture might be cleared.
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTexture::end() {
    // This makes a second end(), or the one from the destructor, do nothing, so the matrix stack
    // is popped once per begin().
    if (!active_) {
        return;
    }
    active_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    GLState::setViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2],
                         previousViewport_[3]);
    if (previousScissorEnabled_) {
        GLState::enableScissor(previousScissorBox_.x, previousScissorBox_.y, previousScissorBox_.width,
                               previousScissorBox_.height);
    }
    GLState::setDrawsEnabled(previousDrawsEnabled_);
    MatrixStack& matrices = MatrixStack::instance();
    matrices.popMatrix();
    matrices.setProjection(previousProjection_);
}

void RenderTexture::readPixels(std::vector<unsigned char>& rgba) {
    rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Binding here lets the pixels be read both inside and outside begin() and end().
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

bool RenderTexture::saveToFile(const std::string& path) {
    std::vector<unsigned char> rgba;
    readPixels(rgba);
    std::string error;
    if (!Image::writePng(path, width_, height_, rgba.data(), true, &error)) {
        log(LogPriority::Error, "engine", "render texture: cannot write %s (%s)", path.c_str(),
            error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
