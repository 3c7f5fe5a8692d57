#pragma once

#include <string_view>

#include "engine/base/Object.h"

namespace lumora {

class TweenObject;

// Called once when a tween ends normally.
using TweenFinishMethod = void (engine::Object::*)();
// Called with each new value, a BoxedNumber<double> that belongs to the current frame.
using TweenValueMethod = void (engine::Object::*)(engine::Object*);

// One running tween: a value eased from a start to an end value over a number of steps, one step
// per call of Run. It takes no reference on its target.
class Tween : public engine::Object {
public:
    Tween();

    void init(std::string_view easeName, float startValue, float endValue, int steps, engine::Object* target,
              TweenFinishMethod finishMethod, TweenValueMethod valueMethod);
    // A name that is no ease's falls back to "EaseNone" with a log line, so every tween has a curve.
    void makeObjectOfClass(std::string_view name);

    // One step: true when the tween had already made its last step and must leave the list. A
    // paused tween does nothing and answers false.
    bool Run();
    void finishAndCleanUp();

    engine::Object* target() const { return target_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

protected:
    ~Tween() override;

private:
    float endValue_ = 0;
    float startValue_ = 0;
    float change_ = 0;
    TweenFinishMethod finishMethod_ = nullptr;
    TweenValueMethod valueMethod_ = nullptr;
    engine::Object* target_ = nullptr;
    int steps_ = 0;
    int stepsDone_ = 0;
    double lastValue_ = 0;
    bool paused_ = false;
    TweenObject* ease_ = nullptr;
};

}  // namespace lumora
