/*
 * Wraps the functions of EasingEquations.h in TweenObject classes, so that a Tween can hold any
 * curve behind one pointer. A single template does the forwarding, with the function fixed at
 * compile time, and each named class binds one function to it. Tween.cpp creates the classes
 * through its name table.
 */
#pragma once

#include "LMREngine/Tweens/EasingEquations.h"
#include "LMREngine/Tweens/TweenObject.h"

namespace lumora {

// An ease that hands its arguments unchanged to one easing equation.
template <double (*Equation)(double, double, double, double)>
class EquationEase : public TweenObject {
public:
    // Tween passes its step count as t and its number of steps as d: the fifth of 10 steps arrives
    // as t = 5, d = 10. The ease keeps no progress of its own.
    double CalculatePositionWith(double t, double b, double c, double d) const override {
        return Equation(t, b, c, d);
    }
};

// Also the fallback of Tween::makeObjectOfClass for unknown names, so it is needed even if no
// caller asks for it.
class EaseNone final : public EquationEase<easeNone> {};
class EaseInCubic final : public EquationEase<easeInCubic> {};
class EaseOutCubic final : public EquationEase<easeOutCubic> {};
class EaseInOutCubic final : public EquationEase<easeInOutCubic> {};
class EaseInQuad final : public EquationEase<easeInQuad> {};
class EaseOutQuad final : public EquationEase<easeOutQuad> {};
class EaseInOutQuad final : public EquationEase<easeInOutQuad> {};
class EaseInQuint final : public EquationEase<easeInQuint> {};
class EaseOutQuint final : public EquationEase<easeOutQuint> {};
class EaseInOutQuint final : public EquationEase<easeInOutQuint> {};
class EaseInBounce final : public EquationEase<easeInBounce> {};
class EaseOutBounce final : public EquationEase<easeOutBounce> {};
class EaseInOutBounce final : public EquationEase<easeInOutBounce> {};
// The overshoot is fixed inside the equation, as the four-argument signature leaves no place for
// it; another overshoot takes a new equation and a new class.
class EaseInBack final : public EquationEase<easeInBack> {};
class EaseOutBack final : public EquationEase<easeOutBack> {};
class EaseInOutBack final : public EquationEase<easeInOutBack> {};
class EaseInExpo final : public EquationEase<easeInExpo> {};
class EaseOutExpo final : public EquationEase<easeOutExpo> {};
class EaseInOutExpo final : public EquationEase<easeInOutExpo> {};
class EaseInSine final : public EquationEase<easeInSine> {};
class EaseOutSine final : public EquationEase<easeOutSine> {};
class EaseInOutSine final : public EquationEase<easeInOutSine> {};
class EaseInCirc final : public EquationEase<easeInCirc> {};
class EaseOutCirc final : public EquationEase<easeOutCirc> {};
class EaseInOutCirc final : public EquationEase<easeInOutCirc> {};
class EaseInQuart final : public EquationEase<easeInQuart> {};
class EaseOutQuart final : public EquationEase<easeOutQuart> {};
class EaseInOutQuart final : public EquationEase<easeInOutQuart> {};
class EaseInElastic final : public EquationEase<easeInElastic> {};
class EaseOutElastic final : public EquationEase<easeOutElastic> {};
class EaseInOutElastic final : public EquationEase<easeInOutElastic> {};

}  // namespace lumora
