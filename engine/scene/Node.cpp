#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/render/MatrixStack.h"

namespace engine {

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() {
    return autoreleased(new Node());
}

Color Node::premultipliedTint() const {
    const float a = static_cast<float>(opacity_) / 255.0f;
    return {static_cast<float>(color_.r) / 255.0f * a, static_cast<float>(color_.g) / 255.0f * a,
            static_cast<float>(color_.b) / 255.0f * a, a};
}

void Node::addChild(Node* child, int zOrder) {
    if (!child || child == this) {
        return;
    }
    child->retain();
    child->removeFromParent();
    child->zOrder_ = zOrder;
    child->parent_ = this;
    // After the last child of the same z, so equal z keeps insertion order.
    auto position = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                     [](int z, const Node* node) { return z < node->zOrder_; });
    children_.insert(position, child);
    if (running_) {
        child->onEnter();
    }
}

void Node::removeChild(Node* child) {
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) {
        return;
    }
    children_.erase(found);
    if (child->running_) {
        child->onExit();
    }
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    if (parent_) {
        parent_->removeChild(this);
    }
}

void Node::removeAllChildren() {
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        if (child->running_) {
            child->onExit();
        }
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::onEnter() {
    running_ = true;
    // A child added by a sibling's onEnter was entered by addChild already.
    forEachChild([](Node* child) {
        if (!child->running_) {
            child->onEnter();
        }
    });
}

void Node::onExit() {
    // A child removed by a sibling's onExit left through removeChild already.
    forEachChild([](Node* child) {
        if (child->running_) {
            child->onExit();
        }
    });
    running_ = false;
}

template <typename Call>
void Node::forEachChild(Call call) {
    std::size_t i = 0;
    while (i < children_.size()) {
        Node* child = children_[i];
        // Held for the call: a child that removes itself would otherwise die inside it.
        child->retain();
        call(child);
        i = indexAfter(i, child);
        child->release();
    }
}

std::size_t Node::indexAfter(std::size_t index, const Node* child) const {
    if (index < children_.size() && children_[index] == child) {
        return index + 1;
    }
    // The child list changed during the call: go on after the child, or where it was when it left,
    // so no sibling is skipped.
    auto found = std::find(children_.begin(), children_.end(), child);
    return found != children_.end() ? static_cast<std::size_t>(found - children_.begin()) + 1 : index;
}

void Node::transform() {
    MatrixStack& matrices = MatrixStack::instance();
    matrices.translate(position_.x, position_.y, 0.0f);
    if (rotation_ != 0.0f) {
        matrices.rotate(rotation_, 0.0f, 0.0f, 1.0f);
    }
    if (scaleX_ != 1.0f || scaleY_ != 1.0f) {
        matrices.scale(scaleX_, scaleY_, 1.0f);
    }
    const float anchorX = anchorPoint_.x * contentSize_.width;
    const float anchorY = anchorPoint_.y * contentSize_.height;
    if (anchorX != 0.0f || anchorY != 0.0f) {
        matrices.translate(-anchorX, -anchorY, 0.0f);
    }
}

std::size_t Node::visitChild(std::size_t index) {
    Node* child = children_[index];
    child->visit();
    return indexAfter(index, child);
}

void Node::visit() {
    if (!visible_) {
        return;
    }
    MatrixStack& matrices = MatrixStack::instance();
    matrices.pushMatrix();
    transform();
    // Retained across the walk: a draw() may remove nodes from the tree.
    retain();
    std::size_t i = 0;
    while (i < children_.size() && children_[i]->zOrder_ < 0) {
        i = visitChild(i);
    }
    draw();
    while (i < children_.size()) {
        i = visitChild(i);
    }
    matrices.popMatrix();
    release();
}

}  // namespace engine
