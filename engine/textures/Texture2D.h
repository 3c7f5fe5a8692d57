#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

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

    // Draws one quad as a triangle strip with this texture's program and the current MVP:
    // four vertices of (x, y, z), four texture coordinates (s, t), four colours (r, g, b, a).
    void drawQuad(const float positions[12], const float texCoords[8], const float colors[16]) const;
    // The whole texture with its lower-left corner at the point, untinted.
    void drawAtPoint(float x, float y) const;

private:
    unsigned name_ = 0;
    unsigned pixelsWide_ = 0;
    unsigned pixelsHigh_ = 0;
    float maxS_ = 1.0f;
    float maxT_ = 1.0f;
    Size contentSize_;
    ShaderProgram* shaderProgram_ = nullptr;
};

}  // namespace engine
