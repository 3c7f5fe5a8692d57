/*
 * Keeps an ordered list of sprite frames and finds them by position or by exact name. The
 * animation holds one reference on its frame array and one on its texture name, and gives both
 * back when destroyed.
 */
#include "LMREngine/Sprites/LMRSpriteAnimation.h"

#include "LMREngine/Sprites/LMRSpriteFrame.h"

namespace lumora {

LMRSpriteAnimation::LMRSpriteAnimation() : frames_(new engine::Array()) {}

LMRSpriteAnimation::~LMRSpriteAnimation() {
    frames_->release();
    if (textureName_ != nullptr) {
        textureName_->release();
    }
}

void LMRSpriteAnimation::AddFramesToAnimation(LMRSpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    frames_->addObject(frame);
    // The array keeps the frame alive from here, so a caller that goes on using it must hold a
    // reference of its own.
    frame->release();
}

int LMRSpriteAnimation::FrameIndexWithName(const engine::String* name) const {
    return name != nullptr ? FrameIndexWithName(name->text()) : -1;
}

int LMRSpriteAnimation::FrameIndexWithName(const std::string& name) const {
    int index = 0;
    for (engine::Object* object : *frames_) {
        const engine::String* frameName = static_cast<LMRSpriteFrame*>(object)->GetName();
        // Frames without a name never match but still count, so the result fits FrameAtIndex.
        if (frameName != nullptr && frameName->text() == name) {
            return index;
        }
        ++index;
    }
    return -1;
}

LMRSpriteFrame* LMRSpriteAnimation::FrameAtIndex(int index) const {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return static_cast<LMRSpriteFrame*>(frames_->objectAt(static_cast<std::size_t>(index)));
}

void LMRSpriteAnimation::setTextureName(engine::String* name) {
    if (name == textureName_) {
        return;
    }
    if (name != nullptr) {
        name->retain();
    }
    if (textureName_ != nullptr) {
        textureName_->release();
    }
    textureName_ = name;
}

}  // namespace lumora
