/*
 * Gives callers of Tweener::AddTween and the table in Tween.cpp one spelling of each ease name.
 * Tween::makeObjectOfClass compares the text with that table, and a name missing there runs as
 * EaseNone. A new name therefore needs a class in TweenEases.h and a table entry as well.
 */
#pragma once

namespace lumora {

// The names by which a tween chooses its ease; each is the name of its ease class.
inline constexpr const char* kTweenEaseNone = "EaseNone";
// By the usual convention, In curves start gently, Out curves end gently and InOut curves do both.
inline constexpr const char* kTweenEaseInCubic = "EaseInCubic";
inline constexpr const char* kTweenEaseOutCubic = "EaseOutCubic";
inline constexpr const char* kTweenEaseInOutCubic = "EaseInOutCubic";
inline constexpr const char* kTweenEaseInQuad = "EaseInQuad";
inline constexpr const char* kTweenEaseOutQuad = "EaseOutQuad";
inline constexpr const char* kTweenEaseInOutQuad = "EaseInOutQuad";
inline constexpr const char* kTweenEaseInQuint = "EaseInQuint";
inline constexpr const char* kTweenEaseOutQuint = "EaseOutQuint";
inline constexpr const char* kTweenEaseInOutQuint = "EaseInOutQuint";
inline constexpr const char* kTweenEaseInBounce = "EaseInBounce";
inline constexpr const char* kTweenEaseOutBounce = "EaseOutBounce";
inline constexpr const char* kTweenEaseInOutBounce = "EaseInOutBounce";
// Back curves overshoot, so a value method must cope with values outside the start and end.
inline constexpr const char* kTweenEaseInBack = "EaseInBack";
inline constexpr const char* kTweenEaseOutBack = "EaseOutBack";
inline constexpr const char* kTweenEaseInOutBack = "EaseInOutBack";
// This curve ends at 99.9 for a run from 0 to 100; a target that needs exactly 100 can set it in
// its finish method.
inline constexpr const char* kTweenEaseInExpo = "EaseInExpo";
inline constexpr const char* kTweenEaseOutExpo = "EaseOutExpo";
inline constexpr const char* kTweenEaseInOutExpo = "EaseInOutExpo";
inline constexpr const char* kTweenEaseInSine = "EaseInSine";
inline constexpr const char* kTweenEaseOutSine = "EaseOutSine";
inline constexpr const char* kTweenEaseInOutSine = "EaseInOutSine";
inline constexpr const char* kTweenEaseInCirc = "EaseInCirc";
inline constexpr const char* kTweenEaseOutCirc = "EaseOutCirc";
inline constexpr const char* kTweenEaseInOutCirc = "EaseInOutCirc";
inline constexpr const char* kTweenEaseInQuart = "EaseInQuart";
inline constexpr const char* kTweenEaseOutQuart = "EaseOutQuart";
inline constexpr const char* kTweenEaseInOutQuart = "EaseInOutQuart";
inline constexpr const char* kTweenEaseInElastic = "EaseInElastic";
inline constexpr const char* kTweenEaseOutElastic = "EaseOutElastic";
inline constexpr const char* kTweenEaseInOutElastic = "EaseInOutElastic";

}  // namespace lumora
