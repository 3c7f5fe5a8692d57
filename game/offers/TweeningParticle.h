#pragma once

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"

namespace oxb {

// A display object flown from one point to another by two ease-out-sine tweens, one on the x of its
// centre and one on the y. When both have finished it hides itself and calls TweenComplete. Its
// owner keeps it alive while it flies: the destructor drops its tweens.
class TweeningParticle : public lumora::LMRBasicObject {
public:
    TweeningParticle() = default;
    ~TweeningParticle() override;

    void AddTweenFrom(engine::Point start, engine::Point end, int updates);
    // Ends a flight where it is: no completion comes for it.
    void StopTweens();
    virtual void TweenComplete() {}

    // The tweens' methods.
    void UpdateX(engine::Object* value);
    void UpdateY(engine::Object* value);
    void FinishX();
    void FinishY();

private:
    void finishOne();

    int runningTweens_ = 0;
};

}  // namespace oxb
