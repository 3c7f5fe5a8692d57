/*
 * Shows part of a picture by shrinking the source rectangle taken from the current frame.
 * SetMeterTo starts from the frame's full rectangle on each call, so cuts do not add up: 0.5
 * followed by 1 brings back the whole picture.
 */
#include "studio/widgets/meters/KEMeterObject.h"

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"

namespace kestrane {

KEMeterObject::KEMeterObject(KEMeterType meterType) : meterType_(meterType) {}

void KEMeterObject::SetMeterTo(float m) {
    meterLength_ = m;
    const lumora::LMRSpriteFrame* frame = GetSpriteFrame();
    if (frame == nullptr || frame->GetRect() == nullptr) {
        return;
    }
    const lumora::LMRRectangle* rect = frame->GetRect();
    const float x = rect->x;
    const float y = rect->y;
    const float w = rect->width;
    const float h = rect->height;
    const float ox = frame->GetOffset().x;
    const float oy = frame->GetOffset().y;
    const bool rotated = frame->IsRotated();
    // The part taken away: a width of 200 at 0.25 leaves 50 shown and 150 cut.
    const float cutWidth = w - w * m;
    const float cutHeight = h - h * m;
    switch (meterType_) {
        case 0:
            sourceRect_->CreateFrom(x, y, w * m, h);
            frameOffset_ = {ox, oy};
            break;
        case 1:
            if (rotated) {
                // In a turned frame the picture's width runs along the sheet's y axis, so the
                // start moves in y while the length stays in the width field. The offset shifts by
                // the same cut.
                sourceRect_->CreateFrom(x, y + cutWidth, w * m, h);
                frameOffset_ = {ox + cutWidth, oy};
            } else {
                sourceRect_->CreateFrom(x, y, w * m, h);
                frameOffset_ = {ox, oy};
            }
            break;
        case 2:
            if (rotated) {
                sourceRect_->CreateFrom(x, y, w, h * m);
            } else {
                sourceRect_->CreateFrom(x, y + cutHeight, w, h * m);
            }
            frameOffset_ = {ox, oy};
            break;
        case 3:
            if (rotated) {
                sourceRect_->CreateFrom(x + cutHeight, y, w, h * m);
            } else {
                sourceRect_->CreateFrom(x, y, w, h * m);
            }
            frameOffset_ = {ox, oy + cutHeight};
            break;
        default:
            break;
    }
}

}  // namespace kestrane
