/*
 * Glides a display object's centre towards a target point, covering a fixed fraction of the
 * remaining distance at a time. LMRTweener calls Run once per pass and, when that answers true,
 * FinishAndCleanUp.
 */
#include "LMREngine/Tweens/LMRTween.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Utils/LMRUtils.h"

namespace lumora {

// Reads the object's centre at once, so object must not be null; LMRTweener::AddTween turns null
// away first.
LMRTween::LMRTween(LMRBasicObject* object, float targetX, float targetY, int divisor,
                   engine::Object* callbackTarget, LMRTweenMethod finishMethod, LMRTweenMethod valueMethod)
    : object_(object),
      targetX_(targetX),
      targetY_(targetY),
      currentX_(object->GetCenterX()),
      currentY_(object->GetCenterY()),
      // A divisor below 1 would overshoot or divide by zero; 1 lands on the first frame.
      divisor_(divisor < 1 ? 1 : divisor),
      finishMethod_(finishMethod),
      valueMethod_(valueMethod),
      callbackTarget_(callbackTarget) {}

bool LMRTween::Run() {
    if (paused_) {
        return false;
    }
    const float divisor = static_cast<float>(divisor_);
    // From 0 to 100 with divisor 4 the steps reach 25, then 43.75. They build on the stored
    // position, so a move made elsewhere is overwritten.
    currentX_ = currentX_ + (targetX_ - currentX_) / divisor;
    currentY_ = currentY_ + (targetY_ - currentY_) / divisor;
    bool ended = false;
    if (static_cast<double>(LMRUtils::DistanceBetween(currentX_, currentY_, targetX_, targetY_)) <= 0.1) {
        currentX_ = targetX_;
        currentY_ = targetY_;
        ended = true;
    }
    object_->SetCenter(currentX_, currentY_);
    // The ending step skips the value method; the finish method reports it instead.
    if (!ended && callbackTarget_ != nullptr && valueMethod_ != nullptr) {
        (callbackTarget_->*valueMethod_)(object_);
    }
    return ended;
}

void LMRTween::FinishAndCleanUp() {
    if (callbackTarget_ != nullptr && finishMethod_ != nullptr) {
        (callbackTarget_->*finishMethod_)(object_);
    }
}

}  // namespace lumora
