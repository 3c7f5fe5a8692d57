#include "engine/textures/Texture2D.h"

#include <GLES2/gl2.h>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/textures/Image.h"

namespace engine {

Texture2D::~Texture2D() {
    if (name_) {
        GLState::deleteTexture(name_);
    }
    if (shaderProgram_) {
        shaderProgram_->release();
    }
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    return createWithRGBA(image.pixels().data(), image.width(), image.height());
}

Texture2D* Texture2D::createWithRGBA(const std::uint8_t* rgba, int width, int height) {
    auto* texture = new Texture2D();
    if (!texture->initWithRGBA(rgba, width, height)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

bool Texture2D::initWithRGBA(const std::uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // GL refuses a larger upload and leaves the name without storage, which would draw nothing.
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (width > maxSide || height > maxSide) {
        log(LogPriority::Error, "engine", "texture %d x %d is larger than GL's %d", width, height, maxSide);
        return false;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        return false;
    }
    name_ = name;
    GLState::bindTexture2D(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    setAntiAliased(true);
    pixelsWide_ = static_cast<unsigned>(width);
    pixelsHigh_ = static_cast<unsigned>(height);
    contentSize_ = {static_cast<float>(width), static_cast<float>(height)};
    maxS_ = 1.0f;
    maxT_ = 1.0f;
    setShaderProgram(ShaderCache::instance().positionTextureColor());
    return true;
}

bool Texture2D::replaceRGBA(const std::uint8_t* rgba, int width, int height) {
    if (name_ == 0 || width <= 0 || height <= 0 || static_cast<unsigned>(width) > pixelsWide_ ||
        static_cast<unsigned>(height) > pixelsHigh_) {
        return false;
    }
    GLState::bindTexture2D(name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(pixelsWide_),
                    static_cast<GLsizei>(pixelsHigh_), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    contentSize_ = {static_cast<float>(width), static_cast<float>(height)};
    maxS_ = static_cast<float>(width) / static_cast<float>(pixelsWide_);
    maxT_ = static_cast<float>(height) / static_cast<float>(pixelsHigh_);
    return true;
}

void Texture2D::setShaderProgram(ShaderProgram* program) {
    assignRetained(shaderProgram_, program);
}

void Texture2D::drawQuad(const float positions[12], const float texCoords[8], const float colors[16]) const {
    if (!shaderProgram_ || !GLState::drawsEnabled()) {
        return;
    }
    shaderProgram_->use();
    shaderProgram_->setUniformsForBuiltins();
    GLState::bindTexture2D(name_);
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Texture2D::drawAtPoint(float x, float y) const {
    const float w = contentSize_.width;
    const float h = contentSize_.height;
    const float positions[12] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    const float texCoords[8] = {0, maxT_, maxS_, maxT_, 0, 0, maxS_, 0};
    const float colors[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    drawQuad(positions, texCoords, colors);
}

void Texture2D::setAntiAliased(bool linear) {
    GLState::bindTexture2D(name_);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace engine
