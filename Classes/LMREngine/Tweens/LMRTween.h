#pragma once

#include "engine/base/Object.h"

namespace lumora {

class LMRBasicObject;

// A member function of the callback target that takes the gliding display object.
using LMRTweenMethod = void (engine::Object::*)(engine::Object*);

// One glide: each Run moves the object's centre by 1/divisor of the distance left to the target,
// and snaps it onto the target once within 0.1. It takes no reference on the object or the
// callback target; both outlive the glide.
class LMRTween : public engine::Object {
public:
    LMRTween(LMRBasicObject* object, float targetX, float targetY, int divisor,
             engine::Object* callbackTarget, LMRTweenMethod finishMethod, LMRTweenMethod valueMethod);

    // One frame; true when the glide has ended (the object stands on the target).
    bool Run();
    void FinishAndCleanUp();

    LMRBasicObject* object() const { return object_; }
    engine::Object* callbackTarget() const { return callbackTarget_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    float currentX() const { return currentX_; }
    float currentY() const { return currentY_; }

private:
    LMRBasicObject* object_;
    float targetX_;
    float targetY_;
    float currentX_;
    float currentY_;
    int divisor_;
    LMRTweenMethod finishMethod_;
    LMRTweenMethod valueMethod_;
    engine::Object* callbackTarget_;
    bool paused_ = false;
};

}  // namespace lumora
