/*
 * Holds one picture's place in its sheet and its trim data, and owns one reference each on the
 * rectangle and the name.
 */
#include "LMREngine/Sprites/LMRSpriteFrame.h"

#include "LMREngine/Geometry/LMRRectangle.h"

namespace lumora {

LMRSpriteFrame::~LMRSpriteFrame() {
    if (rect_ != nullptr) {
        rect_->release();
    }
    if (name_ != nullptr) {
        name_->release();
    }
}

LMRSpriteFrame* LMRSpriteFrame::InitializeSpriteFrameWithRect(const engine::Rect& rect,
                                                              const engine::Size& sourceSize,
                                                              const engine::Point& offset, bool rotated) {
    // A second initialisation refills the same rectangle, so pointers handed out by GetRect see
    // the new values.
    if (rect_ == nullptr) {
        rect_ = new LMRRectangle();
    }
    rect_->CreateFrom(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    sourceSize_ = sourceSize;
    offset_ = offset;
    rotated_ = rotated;
    return this;
}

// Two missing names do not count as equal.
bool LMRSpriteFrame::CheckFrameName(const engine::String* name) const {
    return name_ != nullptr && name != nullptr && name_->text() == name->text();
}

void LMRSpriteFrame::SetName(engine::String* name) {
    if (name == name_) {
        return;
    }
    if (name != nullptr) {
        // The new name is retained before the old one is released, and only then is the pointer
        // replaced.
        name->retain();
    }
    if (name_ != nullptr) {
        name_->release();
    }
    name_ = name;
}

}  // namespace lumora
