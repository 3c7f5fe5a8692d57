/*
 * Moves a display object along a straight path with two separate tweens, whose update methods set
 * the x and the y of its centre. Both completion methods end in finishOne, where one flag tells
 * the first from the second. AddTweenFrom removes no running tweens itself, so a flight still
 * under way has to be stopped before another starts.
 */
#include "game/offers/TweeningParticle.h"

#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"

namespace oxb {

namespace {
float valueOf(engine::Object* value) {
    return static_cast<float>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}
}  // namespace

TweeningParticle::~TweeningParticle() {
    // The tweens were given this object as their target, so they must be gone before it is.
    lumora::Tweener::RemoveTweensInAScreen(this);
}

void TweeningParticle::AddTweenFrom(engine::Point start, engine::Point end, float duration) {
    firstFinished_ = false;
    SetCenter(start.x, start.y);
    SetVisible(true);
    // Truncated, so 12.9 gives 12; both axes share the count.
    const int steps = static_cast<int>(duration);
    lumora::Tweener::AddTween(lumora::kTweenEaseOutSine, start.x, end.x, steps, this,
                              &TweeningParticle::AnimationCompleteHandlerX,
                              &TweeningParticle::AnimationUpdateHandlerX);
    lumora::Tweener::AddTween(lumora::kTweenEaseOutSine, start.y, end.y, steps, this,
                              &TweeningParticle::AnimationCompleteHandlerY,
                              &TweeningParticle::AnimationUpdateHandlerY);
}

void TweeningParticle::StopTweens() {
    lumora::Tweener::RemoveTweensInAScreen(this);
    firstFinished_ = false;
}

void TweeningParticle::AnimationUpdateHandlerX(engine::Object* value) {
    SetCenterX(valueOf(value));
}

void TweeningParticle::AnimationUpdateHandlerY(engine::Object* value) {
    SetCenterY(valueOf(value));
}

void TweeningParticle::AnimationCompleteHandlerX() {
    finishOne();
}

void TweeningParticle::AnimationCompleteHandlerY() {
    finishOne();
}

void TweeningParticle::finishOne() {
    // If x ends first it sets the flag and returns; y then finds it set and ends the flight.
    if (!firstFinished_) {
        firstFinished_ = true;
        return;
    }
    // Cleared before the hook, which may start the next flight.
    firstFinished_ = false;
    SetVisible(false);
    TweenComplete();
}

}  // namespace oxb
