#include "engine/textures/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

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
    recordOpacity(rgba);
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
    recordOpacity(rgba);
    contentSize_ = {static_cast<float>(width), static_cast<float>(height)};
    maxS_ = static_cast<float>(width) / static_cast<float>(pixelsWide_);
    maxT_ = static_cast<float>(height) / static_cast<float>(pixelsHigh_);
    return true;
}

void Texture2D::setShaderProgram(ShaderProgram* program) {
    assignRetained(shaderProgram_, program);
}

void Texture2D::recordOpacity(const std::uint8_t* rgba) {
    opaqueWords_ = (pixelsWide_ + 63u) / 64u;
    opaqueBits_.assign(static_cast<std::size_t>(opaqueWords_) * pixelsHigh_, 0);
    for (OpacityAnswer& answer : answers_) {
        answer = OpacityAnswer{};
    }
    if (!rgba) {
        return;
    }
    for (unsigned y = 0; y < pixelsHigh_; ++y) {
        const std::uint8_t* alpha = rgba + static_cast<std::size_t>(y) * pixelsWide_ * 4u + 3u;
        std::uint64_t* row = opaqueBits_.data() + static_cast<std::size_t>(y) * opaqueWords_;
        for (unsigned x = 0; x < pixelsWide_; ++x) {
            row[x >> 6] |= static_cast<std::uint64_t>(alpha[x * 4u] == 255u) << (x & 63u);
        }
    }
}

bool Texture2D::scanOpaque(int x0, int y0, int x1, int y1) const {
    const unsigned first = static_cast<unsigned>(x0) >> 6;
    const unsigned last = static_cast<unsigned>(x1 - 1) >> 6;
    const std::uint64_t firstMask = ~0ull << (static_cast<unsigned>(x0) & 63u);
    const std::uint64_t lastMask = ~0ull >> (63u - (static_cast<unsigned>(x1 - 1) & 63u));
    for (int y = y0; y < y1; ++y) {
        const std::uint64_t* row = opaqueBits_.data() + static_cast<std::size_t>(y) * opaqueWords_;
        if (first == last) {
            const std::uint64_t mask = firstMask & lastMask;
            if ((row[first] & mask) != mask) {
                return false;
            }
            continue;
        }
        if ((row[first] & firstMask) != firstMask || (row[last] & lastMask) != lastMask) {
            return false;
        }
        for (unsigned word = first + 1; word < last; ++word) {
            if (row[word] != ~0ull) {
                return false;
            }
        }
    }
    return true;
}

bool Texture2D::isOpaque(int x, int y, int width, int height) const {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + width, static_cast<int>(pixelsWide_));
    const int y1 = std::min(y + height, static_cast<int>(pixelsHigh_));
    if (x0 >= x1 || y0 >= y1 || opaqueBits_.empty()) {
        return false;
    }
    OpacityAnswer& answer = answers_[(static_cast<unsigned>(x0) * 31u + static_cast<unsigned>(y0) * 17u +
                                      static_cast<unsigned>(x1) * 7u + static_cast<unsigned>(y1)) %
                                     kOpacityAnswers];
    if (answer.x0 != x0 || answer.y0 != y0 || answer.x1 != x1 || answer.y1 != y1) {
        answer = {x0, y0, x1, y1, scanOpaque(x0, y0, x1, y1)};
    }
    return answer.opaque;
}

bool Texture2D::drawsOpaque(const float texCoords[8], const float colors[16]) const {
    if (!GLState::blendIsDefault() || shaderProgram_ != ShaderCache::instance().positionTextureColor()) {
        return false;
    }
    for (int corner = 0; corner < 4; ++corner) {
        if (!(colors[corner * 4 + 3] >= 1.0f)) {
            return false;
        }
    }
    float minS = texCoords[0], maxS = texCoords[0], minT = texCoords[1], maxT = texCoords[1];
    for (int corner = 1; corner < 4; ++corner) {
        minS = std::min(minS, texCoords[corner * 2]);
        maxS = std::max(maxS, texCoords[corner * 2]);
        minT = std::min(minT, texCoords[corner * 2 + 1]);
        maxT = std::max(maxT, texCoords[corner * 2 + 1]);
    }
    // The texels the quad's pixels can sample: with linear filtering up to half a texel beyond
    // the coordinates' span.
    const float reach = linear_ ? 0.5f : 0.0f;
    const float wide = static_cast<float>(pixelsWide_);
    const float high = static_cast<float>(pixelsHigh_);
    if (!(minS >= -1.0f && maxS <= 2.0f && minT >= -1.0f && maxT <= 2.0f)) {
        return false;
    }
    const int x0 = static_cast<int>(std::floor(minS * wide - reach));
    const int x1 = static_cast<int>(std::ceil(maxS * wide + reach));
    const int y0 = static_cast<int>(std::floor(minT * high - reach));
    const int y1 = static_cast<int>(std::ceil(maxT * high + reach));
    // Coordinates beyond the edges sample the edge texels (clamped), which the clipped
    // rectangle holds.
    return isOpaque(x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1));
}

void Texture2D::drawQuad(const float positions[12], const float texCoords[8], const float colors[16]) const {
    if (!shaderProgram_ || !GLState::drawsEnabled()) {
        return;
    }
    const bool opaque = drawsOpaque(texCoords, colors);
    if (opaque) {
        GLState::blendFunc(GL_ONE, GL_ZERO);
    }
    shaderProgram_->use();
    shaderProgram_->setUniformsForBuiltins();
    GLState::bindTexture2D(name_);
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (opaque) {
        GLState::blendDefault();
    }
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
    linear_ = linear;
    GLState::bindTexture2D(name_);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace engine
