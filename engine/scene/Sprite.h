#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// A node that draws one rectangle of a texture, tinted by its colour and opacity, anchored at its
// centre by default.
class Sprite : public Node {
public:
    Sprite();
    ~Sprite() override;

    // A sprite of the whole texture (retained); null texture gives null.
    static Sprite* createWithTexture(Texture2D* texture);
    // Loads the image through the texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& path);

    Texture2D* texture() const { return texture_; }
    void setTexture(Texture2D* texture);
    // The rectangle in texture pixels, origin at the top left of the image.
    const Rect& textureRect() const { return textureRect_; }
    void setTextureRect(const Rect& rect);
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }

    void draw() override;

private:
    Texture2D* texture_ = nullptr;
    Rect textureRect_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
