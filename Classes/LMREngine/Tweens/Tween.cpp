/*
 * Runs one value from a start to an end along a curve picked by name. init stores the settings and
 * has makeObjectOfClass look the name up in a table of factories; Run then asks the chosen ease
 * for the value of the next step and hands it, boxed, to the target's value method. Once the steps
 * are used up, Run answers true and Tweener calls finishAndCleanUp. init must come before Run,
 * since the constructor leaves the tween without an ease.
 */
#include "LMREngine/Tweens/Tween.h"

#include "LMREngine/Tweens/TweenEaseNames.h"
#include "LMREngine/Tweens/TweenEases.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kLogTag = "Tween";

// Gives every ease a creating function of the same type, so the table can hold plain function
// pointers.
template <typename Ease>
TweenObject* makeEase() {
    return new Ease();
}

// The object from make carries its creation reference, which passes to the caller.
struct EaseEntry {
    const char* name;
    TweenObject* (*make)();
};

// In the order names are compared.
constexpr EaseEntry kEases[] = {
    {kTweenEaseNone, makeEase<EaseNone>},
    {kTweenEaseInCubic, makeEase<EaseInCubic>},
    {kTweenEaseOutCubic, makeEase<EaseOutCubic>},
    {kTweenEaseInOutCubic, makeEase<EaseInOutCubic>},
    {kTweenEaseInQuad, makeEase<EaseInQuad>},
    {kTweenEaseOutQuad, makeEase<EaseOutQuad>},
    {kTweenEaseInOutQuad, makeEase<EaseInOutQuad>},
    {kTweenEaseInQuint, makeEase<EaseInQuint>},
    {kTweenEaseOutQuint, makeEase<EaseOutQuint>},
    {kTweenEaseInOutQuint, makeEase<EaseInOutQuint>},
    {kTweenEaseInBounce, makeEase<EaseInBounce>},
    {kTweenEaseOutBounce, makeEase<EaseOutBounce>},
    {kTweenEaseInOutBounce, makeEase<EaseInOutBounce>},
    {kTweenEaseInBack, makeEase<EaseInBack>},
    {kTweenEaseOutBack, makeEase<EaseOutBack>},
    {kTweenEaseInOutBack, makeEase<EaseInOutBack>},
    {kTweenEaseInExpo, makeEase<EaseInExpo>},
    {kTweenEaseOutExpo, makeEase<EaseOutExpo>},
    {kTweenEaseInOutExpo, makeEase<EaseInOutExpo>},
    {kTweenEaseInSine, makeEase<EaseInSine>},
    {kTweenEaseOutSine, makeEase<EaseOutSine>},
    {kTweenEaseInOutSine, makeEase<EaseInOutSine>},
    {kTweenEaseInCirc, makeEase<EaseInCirc>},
    {kTweenEaseOutCirc, makeEase<EaseOutCirc>},
    {kTweenEaseInOutCirc, makeEase<EaseInOutCirc>},
    {kTweenEaseInQuart, makeEase<EaseInQuart>},
    {kTweenEaseOutQuart, makeEase<EaseOutQuart>},
    {kTweenEaseInOutQuart, makeEase<EaseInOutQuart>},
    {kTweenEaseInElastic, makeEase<EaseInElastic>},
    {kTweenEaseOutElastic, makeEase<EaseOutElastic>},
    {kTweenEaseInOutElastic, makeEase<EaseInOutElastic>},
};

}  // namespace

Tween::Tween() = default;

// ease_ is null if no ease was ever chosen; otherwise the tween owns one reference on it.
Tween::~Tween() {
    if (ease_) {
        ease_->release();
    }
}

void Tween::init(std::string_view easeName, float startValue, float endValue, int steps,
                 engine::Object* target, TweenFinishMethod finishMethod, TweenValueMethod valueMethod) {
    endValue_ = endValue;
    startValue_ = startValue;
    // Negative for a falling run: from 10 to 4 it is -6.
    change_ = endValue - startValue;
    steps_ = steps;
    target_ = target;
    finishMethod_ = finishMethod;
    valueMethod_ = valueMethod;
    stepsDone_ = 0;
    paused_ = false;
    makeObjectOfClass(easeName);
}

void Tween::makeObjectOfClass(std::string_view name) {
    TweenObject* ease = nullptr;
    for (const EaseEntry& entry : kEases) {
        // Compares the text, and case counts: "easeNone" matches no entry.
        if (name == entry.name) {
            ease = entry.make();
            break;
        }
    }
    if (!ease) {
        // Without a curve the tween could compute no value at all.
        engine::log(engine::LogPriority::Warn, kLogTag, "unknown ease \"%.*s\", using %s",
                    static_cast<int>(name.size()), name.data(), kTweenEaseNone);
        ease = new EaseNone();
    }
    // Choosing an ease again on the same tween replaces the earlier one, whose reference has to be
    // given up here.
    if (ease_) {
        ease_->release();
    }
    ease_ = ease;
}

bool Tween::Run() {
    if (paused_) {
        return false;
    }
    // The end is reported one call after the last value: with 3 steps, calls 1 to 3 compute values
    // and call 4 answers true. With 0 steps or fewer the first call answers true and no value is
    // sent.
    if (stepsDone_ >= steps_) {
        return true;
    }
    // Counted before the calculation, so the first value is that of step 1 and the last has t
    // equal to d, the end of the curve.
    ++stepsDone_;
    lastValue_ = ease_->CalculatePositionWith(stepsDone_, startValue_, change_, steps_);
    if (target_ && valueMethod_) {
        (target_->*valueMethod_)(BoxedNumber<double>::numberWithValue(lastValue_));
    }
    return false;
}

// Frees nothing itself: Tweener drops the references on the tween, and the destructor the one on
// the ease.
void Tween::finishAndCleanUp() {
    if (target_ && finishMethod_) {
        (target_->*finishMethod_)();
    }
}

}  // namespace lumora
