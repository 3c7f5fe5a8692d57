/*
 * Lists the easing equations in one table, each with two names and a pointer to its function, so
 * that tests can loop over them all. EasingTest.cpp calls a row's curve and sends its functionName
 * with the same numbers to the Python reference, then compares the two results. A row added here
 * is therefore picked up by each of its loops over the table.
 */
#pragma once

#include "LMREngine/Tweens/EasingEquations.h"
#include "LMREngine/Tweens/TweenEaseNames.h"

namespace easing_table {

using Curve = double (*)(double t, double b, double c, double d);

// EasingTest.cpp reads functionName and curve but not easeName, so the match between easeName and
// the other two rests on the row itself.
struct NamedCurve {
    const char* easeName;      // the tween's name for it
    const char* functionName;  // the equation's name, which the python reference uses
    // Takes time, start value, total change and duration, in that order: for (30, 10, 20, 30) the
    // tests expect the end value 30, except from easeInExpo, which gives 29.98.
    Curve curve;
};

// The functionName must be one the Python script knows, and it also labels failures. Being inline,
// the array is a single object shared by every source file that includes it.
inline constexpr NamedCurve kCurves[] = {
    {lumora::kTweenEaseNone, "easeNone", easeNone},
    {lumora::kTweenEaseInCubic, "easeInCubic", easeInCubic},
    {lumora::kTweenEaseOutCubic, "easeOutCubic", easeOutCubic},
    {lumora::kTweenEaseInOutCubic, "easeInOutCubic", easeInOutCubic},
    {lumora::kTweenEaseInQuad, "easeInQuad", easeInQuad},
    {lumora::kTweenEaseOutQuad, "easeOutQuad", easeOutQuad},
    {lumora::kTweenEaseInOutQuad, "easeInOutQuad", easeInOutQuad},
    {lumora::kTweenEaseInQuint, "easeInQuint", easeInQuint},
    {lumora::kTweenEaseOutQuint, "easeOutQuint", easeOutQuint},
    {lumora::kTweenEaseInOutQuint, "easeInOutQuint", easeInOutQuint},
    {lumora::kTweenEaseInBounce, "easeInBounce", easeInBounce},
    {lumora::kTweenEaseOutBounce, "easeOutBounce", easeOutBounce},
    {lumora::kTweenEaseInOutBounce, "easeInOutBounce", easeInOutBounce},
    {lumora::kTweenEaseInBack, "easeInBack", easeInBack},
    {lumora::kTweenEaseOutBack, "easeOutBack", easeOutBack},
    {lumora::kTweenEaseInOutBack, "easeInOutBack", easeInOutBack},
    {lumora::kTweenEaseInExpo, "easeInExpo", easeInExpo},
    {lumora::kTweenEaseOutExpo, "easeOutExpo", easeOutExpo},
    {lumora::kTweenEaseInOutExpo, "easeInOutExpo", easeInOutExpo},
    {lumora::kTweenEaseInSine, "easeInSine", easeInSine},
    {lumora::kTweenEaseOutSine, "easeOutSine", easeOutSine},
    {lumora::kTweenEaseInOutSine, "easeInOutSine", easeInOutSine},
    {lumora::kTweenEaseInCirc, "easeInCirc", easeInCirc},
    {lumora::kTweenEaseOutCirc, "easeOutCirc", easeOutCirc},
    {lumora::kTweenEaseInOutCirc, "easeInOutCirc", easeInOutCirc},
    {lumora::kTweenEaseInQuart, "easeInQuart", easeInQuart},
    {lumora::kTweenEaseOutQuart, "easeOutQuart", easeOutQuart},
    {lumora::kTweenEaseInOutQuart, "easeInOutQuart", easeInOutQuart},
    {lumora::kTweenEaseInElastic, "easeInElastic", easeInElastic},
    {lumora::kTweenEaseOutElastic, "easeOutElastic", easeOutElastic},
    {lumora::kTweenEaseInOutElastic, "easeInOutElastic", easeInOutElastic},
};

}  // namespace easing_table
