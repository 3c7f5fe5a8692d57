#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

class LMRRectangle;

// One picture of a sprite sheet: its rectangle in the sheet, whether it lies turned a quarter,
// the trim offset (from the left and the bottom of the untrimmed picture) and the untrimmed size.
class LMRSpriteFrame : public engine::Object {
public:
    LMRSpriteFrame() = default;
    ~LMRSpriteFrame() override;

    LMRSpriteFrame* InitializeSpriteFrameWithRect(const engine::Rect& rect, const engine::Size& sourceSize,
                                                  const engine::Point& offset, bool rotated);
    bool CheckFrameName(const engine::String* name) const;

    // Null until initialised.
    LMRRectangle* GetRect() const { return rect_; }
    bool IsRotated() const { return rotated_; }
    const engine::Point& GetOffset() const { return offset_; }
    const engine::Size& GetSourceSize() const { return sourceSize_; }
    engine::String* GetName() const { return name_; }
    // Holds one reference on the name.
    void SetName(engine::String* name);

private:
    LMRRectangle* rect_ = nullptr;
    bool rotated_ = false;
    engine::Point offset_;
    engine::Size sourceSize_;
    engine::String* name_ = nullptr;
};

}  // namespace lumora
