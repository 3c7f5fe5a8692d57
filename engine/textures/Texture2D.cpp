/*
 * Uploads RGBA8 pixels into a GL texture and draws quads from it, choosing for each quad the
 * cheapest filter, blending and program that give the same picture. Every upload also records
 * which texels have full alpha, one bit each, and forgets earlier answers about them. drawQuad
 * first compares the quad with the matrix and viewport to choose the filter, then uses that choice
 * and the recorded bits to decide whether blending can be switched off. The filter GL holds is
 * remembered in the object and changed only when a quad needs the other one. The GL calls need the
 * context current on the calling thread.
 */
#include "engine/textures/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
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
        // On failure the reference made above is given back here, so the caller gets null and has
        // nothing to free.
        texture->release();
        return nullptr;
    }
    return texture;
}

// A null `rgba` is accepted: GL then allocates storage with undefined contents, and no texel is
// recorded as opaque.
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
    // The unpack alignment is state shared by all uploads. With 8 left over from another one, GL
    // would take the 12 bytes of a 3-pixel row as 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's default minifying filter wants mipmaps, which are not made here; until a plain filter
    // is set the texture is incomplete and samples black.
    setAntiAliased(true);
    pixelsWide_ = static_cast<unsigned>(width);
    pixelsHigh_ = static_cast<unsigned>(height);
    contentSize_ = {static_cast<float>(width), static_cast<float>(height)};
    maxS_ = 1.0f;
    maxT_ = 1.0f;
    // Comes after the sizes are stored, because the bit rows are laid out from pixelsWide_ and
    // pixelsHigh_.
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
    // A 100 x 50 picture in a 256 x 64 texture gives max S 0.390625 and max T 0.78125. The
    // texture's own size stays, so a later, larger picture can still fit.
    maxS_ = static_cast<float>(width) / static_cast<float>(pixelsWide_);
    maxT_ = static_cast<float>(height) / static_cast<float>(pixelsHigh_);
    return true;
}

void Texture2D::setShaderProgram(ShaderProgram* program) {
    assignRetained(shaderProgram_, program);
}

void Texture2D::recordOpacity(const std::uint8_t* rgba) {
    // Rounded up to whole words, so each row starts on a fresh one: a width of 64 takes one word,
    // 100 takes two. The spare bits stay 0 and must be masked out when scanning.
    opaqueWords_ = (pixelsWide_ + 63u) / 64u;
    opaqueBits_.assign(static_cast<std::size_t>(opaqueWords_) * pixelsHigh_, 0);
    // Answers about the old pixels would be wrong now. An all-zero entry matches no question,
    // since isOpaque turns empty rectangles away before it looks.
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
            // Texel 70 of a row is bit 6 of word 1. Only an alpha of exactly 255 sets the bit.
            row[x >> 6] |= static_cast<std::uint64_t>(alpha[x * 4u] == 255u) << (x & 63u);
        }
    }
}

// Tests 64 texels at a time. The rectangle must already be clipped and not empty, with x1 and y1
// exclusive; for x1 = 0 the word index would wrap.
bool Texture2D::scanOpaque(int x0, int y0, int x1, int y1) const {
    const unsigned first = static_cast<unsigned>(x0) >> 6;
    const unsigned last = static_cast<unsigned>(x1 - 1) >> 6;
    // The masks keep the rectangle's part of its outer words. From x0 = 60 to x1 = 70 the first
    // mask holds bits 60 to 63 of word 0, the last one bits 0 to 5 of word 1.
    const std::uint64_t firstMask = ~0ull << (static_cast<unsigned>(x0) & 63u);
    const std::uint64_t lastMask = ~0ull >> (63u - (static_cast<unsigned>(x1 - 1) & 63u));
    for (int y = y0; y < y1; ++y) {
        const std::uint64_t* row = opaqueBits_.data() + static_cast<std::size_t>(y) * opaqueWords_;
        if (first == last) {
            // Both ends fall in one word, so only the overlap counts: x0 = 3 and x1 = 8 leave bits
            // 3 to 7.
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
    // The rectangle picks one of 16 slots: (0, 0, 64, 64) sums to 512 and lands in slot 0. Two
    // rectangles may share a slot, so all four edges are compared before an answer is reused, and
    // a mismatch scans again and overwrites it.
    OpacityAnswer& answer = answers_[(static_cast<unsigned>(x0) * 31u + static_cast<unsigned>(y0) * 17u +
                                      static_cast<unsigned>(x1) * 7u + static_cast<unsigned>(y1)) %
                                     kOpacityAnswers];
    if (answer.x0 != x0 || answer.y0 != y0 || answer.x1 != x1 || answer.y1 != y1) {
        answer = {x0, y0, x1, y1, scanOpaque(x0, y0, x1, y1)};
    }
    return answer.opaque;
}

bool Texture2D::drawsOpaque(const float texCoords[8], const float colors[16], bool nearest) const {
    // Only the default blending may be replaced, as drawQuad puts that one back afterwards.
    // Another program could output less than full alpha even from opaque texels.
    if (!GLState::blendIsDefault() || shaderProgram_ != ShaderCache::instance().positionTextureColor()) {
        return false;
    }
    for (int corner = 0; corner < 4; ++corner) {
        // Written as a negated comparison so that a NaN alpha counts as not opaque.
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
    // the coordinates' span (a frame's transparent border in its sheet).
    const float reach = nearest ? 0.0f : 0.5f;
    const float wide = static_cast<float>(pixelsWide_);
    const float high = static_cast<float>(pixelsHigh_);
    // Bounds the values before they are cast to int, where one out of range would be undefined,
    // and turns away NaN bounds. Such a quad is simply drawn blended.
    if (!(minS >= -1.0f && maxS <= 2.0f && minT >= -1.0f && maxT <= 2.0f)) {
        return false;
    }
    // In a texture 64 wide, S from 0.25 to 0.5 covers texels 16 to 31 when sampled nearest. With
    // linear filtering, 15.5 and 32.5 round outwards to take in texels 15 to 32.
    const int x0 = static_cast<int>(std::floor(minS * wide - reach));
    const int x1 = static_cast<int>(std::ceil(maxS * wide + reach));
    const int y0 = static_cast<int>(std::floor(minT * high - reach));
    const int y1 = static_cast<int>(std::ceil(maxT * high + reach));
    // Coordinates beyond the edges sample the edge texels (clamped), which the clipped
    // rectangle holds.
    return isOpaque(x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1));
}

namespace {

// Exactly 1 is asked for, since the texel-only program that this test allows ignores the colours
// altogether.
bool untinted(const float colors[16]) {
    for (int i = 0; i < 16; ++i) {
        if (colors[i] != 1.0f) {
            return false;
        }
    }
    return true;
}

// Leaves room for float rounding in the matrix: 99.9995 passes as whole, 99.99 does not.
bool nearWhole(float value) {
    return std::fabs(value - std::round(value)) < 1e-3f;
}

}  // namespace

bool Texture2D::mapsTexelForPixel(const float positions[12], const float texCoords[8],
                                  const Matrix4& mvp) const {
    // The strip's corners: 0 bottom left, 1 bottom right, 2 top left, 3 top right.
    const bool rectangle = positions[3] == positions[9] && positions[4] == positions[1] &&
                           positions[6] == positions[0] && positions[7] == positions[10] &&
                           positions[2] == positions[5] && positions[2] == positions[8] &&
                           positions[2] == positions[11];
    // The same pairing for S and T: the left corners share one S, the right ones another, and
    // likewise T along the bottom and the top.
    const bool texelRectangle = texCoords[2] == texCoords[6] && texCoords[3] == texCoords[1] &&
                                texCoords[4] == texCoords[0] && texCoords[5] == texCoords[7];
    if (!rectangle || !texelRectangle) {
        return false;
    }
    const ScissorBox viewport = GLState::viewport();
    const float* m = mvp.m;
    // Only a scale and a move in x and y, with w left at 1.
    if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f ||
        viewport.width <= 0 || viewport.height <= 0) {
        return false;
    }
    const float z = positions[2];
    // Takes a coordinate through clip space to window pixels. With a viewport 800 wide at 0, m[0]
    // = 0.0025 and m[12] = -1, x = 100 gives (0.25 - 1 + 1) * 0.5 * 800 = 100.
    const auto pixelX = [&](float x) {
        return (m[0] * x + m[8] * z + m[12] + 1.0f) * 0.5f * static_cast<float>(viewport.width) +
               static_cast<float>(viewport.x);
    };
    const auto pixelY = [&](float y) {
        return (m[5] * y + m[9] * z + m[13] + 1.0f) * 0.5f * static_cast<float>(viewport.height) +
               static_cast<float>(viewport.y);
    };
    const float x0 = pixelX(positions[0]), x1 = pixelX(positions[9]);
    const float y0 = pixelY(positions[1]), y1 = pixelY(positions[10]);
    const float s0 = texCoords[0] * static_cast<float>(pixelsWide_);
    const float s1 = texCoords[6] * static_cast<float>(pixelsWide_);
    const float t0 = texCoords[1] * static_cast<float>(pixelsHigh_);
    const float t1 = texCoords[7] * static_cast<float>(pixelsHigh_);
    const float wide = std::fabs(x1 - x0), high = std::fabs(y1 - y0);
    // Whole corners and equal sizes put every pixel centre on a texel centre. A quad 32 pixels
    // wide showing texels 64 to 96 passes; stretched to 33 it fails. S1 and T1 need no check of
    // their own, as they follow from the other end and the size.
    return wide >= 1.0f && high >= 1.0f && nearWhole(x0) && nearWhole(y0) && nearWhole(x1) && nearWhole(y1) &&
           nearWhole(s0) && nearWhole(t0) && std::fabs(wide - std::fabs(s1 - s0)) < 1e-3f &&
           std::fabs(high - std::fabs(t1 - t0)) < 1e-3f;
}

void Texture2D::sampleNearest(bool nearest) const {
    // The filter belongs to the GL texture and lasts between draws, so a run of quads of the same
    // kind costs no GL call here.
    if (nearest == sampledNearest_) {
        return;
    }
    sampledNearest_ = nearest;
    GLState::bindTexture2D(name_);
    const GLint filter = nearest || !linear_ ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::drawQuad(const float positions[12], const float texCoords[8], const float colors[16]) const {
    if (!shaderProgram_ || !GLState::drawsEnabled()) {
        return;
    }
    ShaderCache& shaders = ShaderCache::instance();
    const bool standard = shaderProgram_ == shaders.positionTextureColor();
    // One product a quad, for the texel check and the program's uniform alike.
    const Matrix4 mvp = MatrixStack::instance().modelViewProjection();
    // Other programs may sample beside the quad's texel (an outline, a blur): they keep the filter.
    const bool nearest = !linear_ || (standard && mapsTexelForPixel(positions, texCoords, mvp));
    if (linear_) {
        sampleNearest(nearest);
    }
    // Asked after the filter is chosen, because linear filtering reaches half a texel further and
    // may touch a transparent border.
    const bool opaque = drawsOpaque(texCoords, colors, nearest);
    if (opaque) {
        // With a source alpha of 1, the default blending adds the destination times 0, so plain
        // replacement gives the same pixels.
        GLState::blendFunc(GL_ONE, GL_ZERO);
    }
    ShaderProgram* program = shaderProgram_;
    if (standard && untinted(colors) && shaders.positionTexture()) {
        program = shaders.positionTexture();
    }
    // Must come before the uniforms, which GL sets on the program in use.
    program->use();
    program->setUniformsForBuiltins(mvp);
    GLState::bindTexture2D(name_);
    // These are plain pointers into the caller's arrays, which GL reads only in glDrawArrays: the
    // arrays must live until then, and no buffer may be bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    if (program == shaderProgram_) {
        GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
        glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors);
    } else {
        GLState::enableVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagTexCoord);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (opaque) {
        // Restored at once: the next quad's opacity check insists on the default blending, and
        // other drawing would otherwise overwrite what lies beneath.
        GLState::blendDefault();
    }
}

void Texture2D::drawAtPoint(float x, float y) const {
    const float w = contentSize_.width;
    const float h = contentSize_.height;
    const float positions[12] = {x, y, 0, x + w, y, 0, x, y + h, 0, x + w, y + h, 0};
    // The bottom corners take max T because rows are uploaded top first, which puts the picture's
    // top at T = 0. Max S and T leave out the texels beyond a smaller replaced picture.
    const float texCoords[8] = {0, maxT_, maxS_, maxT_, 0, 0, maxS_, 0};
    const float colors[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    drawQuad(positions, texCoords, colors);
}

void Texture2D::setAntiAliased(bool linear) {
    linear_ = linear;
    // Kept in step with the filter set below; a stale value would make sampleNearest skip a change
    // that is needed, or make one that is not.
    sampledNearest_ = !linear;
    GLState::bindTexture2D(name_);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace engine
