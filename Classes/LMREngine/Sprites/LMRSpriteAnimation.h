#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

class LMRSpriteFrame;

// The frames of one folder of one or more sprite sheets, in sheet order, with the texture name of
// the sheet that made the animation.
class LMRSpriteAnimation : public engine::Object {
public:
    LMRSpriteAnimation();
    ~LMRSpriteAnimation() override;

    int count() const { return static_cast<int>(frames_->count()); }
    // Appends the frame and takes over the caller's reference.
    void AddFramesToAnimation(LMRSpriteFrame* frame);
    // The first frame of that exact name, or -1.
    int FrameIndexWithName(const engine::String* name) const;
    int FrameIndexWithName(const std::string& name) const;
    // Null for an index outside the frames.
    LMRSpriteFrame* FrameAtIndex(int index) const;

    virtual float getSourceWidth() const { return sourceWidth_; }
    virtual void setSourceWidth(float width) { sourceWidth_ = width; }
    virtual float getSourceHeight() const { return sourceHeight_; }
    virtual void setSourceHeight(float height) { sourceHeight_ = height; }

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // The sheet texture's key in the texture cache; null when none was given.
    engine::String* getTextureName() const { return textureName_; }
    // Holds one reference on the name.
    void setTextureName(engine::String* name);

private:
    engine::Array* frames_;
    std::string name_;
    float sourceWidth_ = 0.0f;
    float sourceHeight_ = 0.0f;
    engine::String* textureName_ = nullptr;
};

}  // namespace lumora
