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
    lumora::Tweener::RemoveTweensInAScreen(this);
}

void TweeningParticle::AddTweenFrom(engine::Point start, engine::Point end, int updates) {
    SetCenter(start.x, start.y);
    SetVisible(true);
    runningTweens_ += 2;
    lumora::Tweener::AddTween(lumora::kTweenEaseOutSine, start.x, end.x, updates, this, &TweeningParticle::FinishX,
                              &TweeningParticle::UpdateX);
    lumora::Tweener::AddTween(lumora::kTweenEaseOutSine, start.y, end.y, updates, this, &TweeningParticle::FinishY,
                              &TweeningParticle::UpdateY);
}

void TweeningParticle::StopTweens() {
    lumora::Tweener::RemoveTweensInAScreen(this);
    runningTweens_ = 0;
}

void TweeningParticle::UpdateX(engine::Object* value) {
    SetCenterX(valueOf(value));
}

void TweeningParticle::UpdateY(engine::Object* value) {
    SetCenterY(valueOf(value));
}

void TweeningParticle::FinishX() {
    finishOne();
}

void TweeningParticle::FinishY() {
    finishOne();
}

void TweeningParticle::finishOne() {
    if (--runningTweens_ == 0) {
        SetVisible(false);
        TweenComplete();
    }
}

}  // namespace oxb
