#pragma once

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"

namespace oxb {

// A display object flown from one point to another by two ease-out-sine tweens, one on the x of its
// centre and one on the y, one step a frame. When the second of the two has finished it hides
// itself and then calls TweenComplete, once per flight. Its owner keeps it alive while it flies
// and drops it once it is hidden; the destructor drops its tweens. GL thread only.
class TweeningParticle : public lumora::LMRBasicObject {
public:
    TweeningParticle() = default;
    ~TweeningParticle() override;

    // The duration is cut to whole steps: below 1 the tweens take no step and end at the next pass.
    // The particle starts at `start` and shows, so that it is never drawn where it was before.
    void AddTweenFrom(engine::Point start, engine::Point end, float duration);
    // Ends a flight where it is: no completion comes for it.
    void StopTweens();
    virtual void TweenComplete() {}

    // The tweens' methods: a BoxedNumber<double> for the centre's coordinate.
    void AnimationUpdateHandlerX(engine::Object* value);
    void AnimationUpdateHandlerY(engine::Object* value);
    void AnimationCompleteHandlerX();
    void AnimationCompleteHandlerY();

private:
    void finishOne();

    bool firstFinished_ = false;
};

}  // namespace oxb
