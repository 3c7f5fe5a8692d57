/*
 * Draws a rectangle of a texture as one tinted quad. The rectangle also sets the node's content
 * size, so the quad's size and the anchor offset follow it. The sprite holds a reference to its
 * texture from setTexture() until it is replaced or the sprite is destroyed.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::~Sprite() {
    if (texture_) {
        texture_->release();
    }
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        return nullptr;
    }
    auto* sprite = new Sprite();
    sprite->setTexture(texture);
    return autoreleased(sprite);
}

Sprite* Sprite::create(const std::string& path) {
    return createWithTexture(TextureCache::instance().addImage(path));
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the same texture again keeps a rectangle chosen with setTextureRect(). A different
    // texture resets it to the whole image, and null leaves the old rectangle and size.
    if (texture == texture_) {
        return;
    }
    assignRetained(texture_, texture);
    if (texture_) {
        setTextureRect({{0.0f, 0.0f}, texture_->contentSize()});
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw() {
    if (!texture_) {
        return;
    }
    const float w = textureRect_.size.width;
    const float h = textureRect_.size.height;
    const float positions[12] = {0, 0, 0, w, 0, 0, 0, h, 0, w, h, 0};
    const float texW = static_cast<float>(texture_->pixelsWide());
    const float texH = static_cast<float>(texture_->pixelsHigh());
    // With a texture 128 pixels wide and maxS 1, a rectangle at x 32 that is 32 wide gives left
    // 0.25 and right 0.5.
    float left = textureRect_.origin.x / texW * texture_->maxS();
    float right = (textureRect_.origin.x + w) / texW * texture_->maxS();
    // Image rows run downward, so the bottom edge of the quad samples the larger t.
    float top = textureRect_.origin.y / texH * texture_->maxT();
    float bottom = (textureRect_.origin.y + h) / texH * texture_->maxT();
    // Flips swap only texture coordinates, so the quad's corners stay where they are.
    if (flipX_) {
        std::swap(left, right);
    }
    if (flipY_) {
        std::swap(top, bottom);
    }
    const float texCoords[8] = {left, bottom, right, bottom, left, top, right, top};
    const Color t = premultipliedTint();
    const float colors[16] = {t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a};
    texture_->drawQuad(positions, texCoords, colors);
}

}  // namespace engine
