#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Matrix4.h"

namespace engine {

class Image;
class ShaderProgram;

// A GL texture with its size. Pixels are uploaded premultiplied; images of any size are kept as
// they are (ES 2 samples non-power-of-two textures with clamped edges), so max S and T are 1.
class Texture2D : public Object {
public:
    Texture2D() = default;
    ~Texture2D() override;

    // A new texture owned by the caller; null when GL gives no texture name or the size is beyond
    // GL_MAX_TEXTURE_SIZE.
    static Texture2D* createWithImage(const Image& image);
    static Texture2D* createWithRGBA(const std::uint8_t* rgba, int width, int height);

    bool initWithRGBA(const std::uint8_t* rgba, int width, int height);
    // Replaces the picture in place with one of width × height that fits the texture, kept in its
    // top-left corner: `rgba` covers the whole texture (pixelsWide × pixelsHigh), so the texels
    // beyond the picture are set too. False, changing nothing, when the picture does not fit.
    bool replaceRGBA(const std::uint8_t* rgba, int width, int height);

    unsigned name() const { return name_; }
    unsigned pixelsWide() const { return pixelsWide_; }
    unsigned pixelsHigh() const { return pixelsHigh_; }
    float maxS() const { return maxS_; }
    float maxT() const { return maxT_; }
    // The picture's size in pixels; maxS and maxT are its share of the texture.
    Size contentSize() const { return contentSize_; }

    // The program the texture is drawn with; a new texture has the standard
    // position-texture-colour program. Retained.
    ShaderProgram* shaderProgram() const { return shaderProgram_; }
    void setShaderProgram(ShaderProgram* program);

    void setAntiAliased(bool linear);
    bool antiAliased() const { return linear_; }

    // Whether every texel of the rectangle (texture pixels, rows from the top, clipped to the
    // texture) has full alpha in the pixels last uploaded; false for an empty rectangle. A texture
    // drawn into on the GPU (a render target) is uploaded clear, so it never counts as opaque.
    bool isOpaque(int x, int y, int width, int height) const;

    // Draws one quad as a triangle strip with this texture's program and the current MVP:
    // four vertices of (x, y, z), four texture coordinates (s, t), four colours (r, g, b, a).
    // A quad of opaque colours sampling only opaque texels with the standard program is drawn
    // without blending, which gives the same pixels and costs a software rasteriser half the fill.
    // The standard program's untinted quads are drawn with the texel-only program, and a quad that
    // lands texel for pixel is sampled nearest: the same pixels again, at less fill.
    void drawQuad(const float positions[12], const float texCoords[8], const float colors[16]) const;
    // The whole texture with its lower-left corner at the point, untinted.
    void drawAtPoint(float x, float y) const;

private:
    void recordOpacity(const std::uint8_t* rgba);
    bool scanOpaque(int x0, int y0, int x1, int y1) const;
    // True when the standard program's quad with these coordinates and colours covers opaque
    // texels only, with opaque colours, under the default blending; `nearest` when it is sampled so.
    bool drawsOpaque(const float texCoords[8], const float colors[16], bool nearest) const;
    // True when the quad, under the MVP and the current viewport, covers whole pixels each sampling
    // one texel at its centre (an axis-aligned rectangle at whole pixels and texels, one texel a
    // pixel, mirrored or not): linear filtering then reads exactly the texel nearest filtering does.
    bool mapsTexelForPixel(const float positions[12], const float texCoords[8], const Matrix4& mvp) const;
    // Sets the texture's filter to nearest or back to its own (antiAliased) one, when it changes.
    void sampleNearest(bool nearest) const;

    unsigned name_ = 0;
    unsigned pixelsWide_ = 0;
    unsigned pixelsHigh_ = 0;
    float maxS_ = 1.0f;
    float maxT_ = 1.0f;
    Size contentSize_;
    ShaderProgram* shaderProgram_ = nullptr;
    bool linear_ = true;
    // The filter GL has now: nearest while a texel-for-pixel quad of a linear texture is drawn.
    mutable bool sampledNearest_ = false;
    // A bit per texel, set for full alpha; rows of opaqueWords_ words, from the top.
    std::vector<std::uint64_t> opaqueBits_;
    unsigned opaqueWords_ = 0;
    // The last answers of isOpaque, by rectangle: a frame asks the same ones again.
    struct OpacityAnswer {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool opaque = false;
    };
    static constexpr unsigned kOpacityAnswers = 16;
    mutable OpacityAnswer answers_[kOpacityAnswers];
};

}  // namespace engine
