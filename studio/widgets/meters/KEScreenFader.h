#pragma once

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"

namespace kestrane {

// A black quad over the whole window, in window pixels, dimming what was drawn before it. The
// window size is read when the fader is made. Its alpha is its own, not the display object's.
class KEScreenFader : public lumora::LMRBasicObject {
public:
    explicit KEScreenFader(float alpha);
    ~KEScreenFader() override = default;

    virtual float getAlpha() const { return faderAlpha_; }
    virtual void setAlpha(float alpha) { faderAlpha_ = alpha; }
    // Only the quad: none of the display object's drawing runs.
    void Draw() override;

    const engine::Point* GetCorners() const { return corners_; }

private:
    engine::Point corners_[4];
    float faderAlpha_;
};

}  // namespace kestrane
