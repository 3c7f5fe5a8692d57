#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/GLState.h"
#include "engine/render/Matrix4.h"

namespace engine {

class Texture2D;

// An RGBA texture to draw into. Between begin() and end() drawing goes to the texture, with a 2-D
// projection of its own size and no clip; end() restores the framebuffer, viewport, projection
// and clip that were current at begin(); what is drawn in between reaches the texture even in
// frames without draws. The texture holds GL's rows, bottom first: a sprite
// showing it flips y.
class RenderTexture : public Object {
public:
    ~RenderTexture() override;

    // A new render texture owned by the caller, cleared to transparent; null when GL cannot make it.
    static RenderTexture* create(int width, int height);

    void begin();
    // begin(), then clear to the colour.
    void beginWithClear(float r, float g, float b, float a);
    void end();

    // Writes the texture's pixels as a PNG (top row first). False when the file cannot be written.
    bool saveToFile(const std::string& path);
    // The texture's pixels, bottom row first.
    void readPixels(std::vector<unsigned char>& rgba);

    Texture2D* texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    RenderTexture() = default;
    bool init(int width, int height);

    Texture2D* texture_ = nullptr;
    unsigned framebuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {0, 0, 0, 0};
    Matrix4 previousProjection_;
    bool previousScissorEnabled_ = false;
    bool previousDrawsEnabled_ = true;
    ScissorBox previousScissorBox_;
    bool active_ = false;
};

}  // namespace engine
