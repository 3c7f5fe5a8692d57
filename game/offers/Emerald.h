#pragma once

#include "engine/base/Object.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// One pickable emerald of the daily bonus: its picture (kept for as long as the emerald lives) and
// the prize behind it, shown as a yellow label once picked (the picture goes) or revealed at the
// end (the picture stays, half transparent, over the label). GL thread only.
class Emerald : public engine::Object {
public:
    Emerald(lumora::LMRBasicObject* picture, int value);
    ~Emerald() override;

    // Whether this emerald took the touch: the point is on its picture and it was still hidden.
    bool EmeraldTouched(int x, int y);
    void ShowEmerald();
    void Draw();

    bool IsRevealed() const { return revealed_; }
    int GetValue() const { return value_; }
    lumora::LMRBasicObject* GetPicture() const { return picture_; }
    lumora::LMRBMFontLabel* GetLabel() const { return label_; }

private:
    void makeLabel();

    lumora::LMRBasicObject* picture_;
    lumora::LMRBMFontLabel* label_ = nullptr;
    bool revealed_ = false;
    int value_;
};

}  // namespace oxb
