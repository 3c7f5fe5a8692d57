#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

// An element of the drawn tree. Position is in the parent's space (window pixels at the top,
// y up); the anchor is a fraction of the content size that sits on the position and that rotation
// (degrees, counter-clockwise) and scale turn about. Children are held (retained) in z order, the
// lower first; those below zero are drawn before the node's own draw().
class Node : public Object {
public:
    Node() = default;
    ~Node() override;

    static Node* create();

    const Point& position() const { return position_; }
    void setPosition(const Point& position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    const Point& anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const Point& anchor) { anchorPoint_ = anchor; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    const Size& contentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size) { contentSize_ = size; }

    // Byte tint and opacity, as labels and sprites use them.
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    const Color4B& color() const { return color_; }
    virtual void setColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { color_ = {r, g, b, 255}; }
    // The tint at the node's opacity, premultiplied as the engine's textures are: the vertex colour
    // of a textured quad.
    Color premultipliedTint() const;

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    int zOrder() const { return zOrder_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void addChild(Node* child, int zOrder = 0);
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    const std::vector<Node*>& children() const { return children_; }
    Node* parent() const { return parent_; }
    Node* childByTag(int tag) const;

    // Entering and leaving the running scene; the whole subtree follows.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // Draws the subtree: the transform, the children below zero, draw(), the others.
    virtual void visit();
    // The node's own drawing, in its local space (origin at the lower-left of its content).
    virtual void draw() {}
    // Applies position, rotation, scale and anchor to the current model-view matrix.
    void transform();

private:
    // Visits one child and returns the index of the next one to visit.
    std::size_t visitChild(std::size_t index);
    // Calls `call` on each child in order while the calls may add or remove children.
    template <typename Call>
    void forEachChild(Call call);
    // The index to go on from after a call on the child at `index`, which may have changed the list.
    std::size_t indexAfter(std::size_t index, const Node* child) const;

    Point position_;
    Point anchorPoint_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    Size contentSize_;
    std::uint8_t opacity_ = 255;
    Color4B color_;
    bool visible_ = true;
    bool running_ = false;
    int zOrder_ = 0;
    int tag_ = -1;
    std::vector<Node*> children_;
    Node* parent_ = nullptr;
};

}  // namespace engine
