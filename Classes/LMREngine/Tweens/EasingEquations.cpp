/*
 * Computes the value at time t of a move that starts at b and changes by c over duration d. Every
 * curve first goes through clampTime, so a time outside the range acts as the nearest end, and a
 * missing duration gives b + c at once. The in-out forms split at d / 2 and scale each half to c /
 * 2. The functions share constants but no changing state, and the other two bounce curves are
 * built on easeOutBounce.
 */
#include "LMREngine/Tweens/EasingEquations.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kElasticPeriod = 0.3;
constexpr double kElasticInOutPeriod = 0.3 * 1.5;
// This is kBounceSpan squared, so the first bounce arc, kBounce * u * u, reaches 1 exactly at u =
// 1 / kBounceSpan.
constexpr double kBounce = 7.5625;
constexpr double kBounceSpan = 2.75;

// False when there is no duration to ease over (the caller then answers the end value); otherwise
// pulls t into 0 ... d, where every curve is defined.
bool clampTime(double& t, double d) {
    // Written as a negation so that a NaN duration is refused too; d <= 0 would let it through.
    if (!(d > 0)) {
        return false;
    }
    t = std::clamp(t, 0.0, d);
    return true;
}

struct ElasticShape {
    // In the same unit as d, so the number of swings does not depend on the duration.
    double period;
    // A quarter of the period, which puts the sine at -1 where its time term is 0. The elastic
    // curves rely on this to meet their end or middle value there.
    double shift;
};

// Period and shift are rounded to single precision: the animations were tuned on that curve.
ElasticShape elasticShape(double d, double periodFactor) {
    const float period = static_cast<float>(d * periodFactor);
    const float shift = period / 4.0f;
    return {period, shift};
}

}  // namespace

double easeNone(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    return c * t / d + b;
}

double easeInQuad(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double u = t / d;
    return c * u * u + b;
}

double easeOutQuad(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // Halfway, u = 0.5 gives -c * 0.5 * -1.5, so 0.75 c is already covered.
    const double u = t / d;
    return -c * u * (u - 2) + b;
}

double easeInOutQuad(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // h runs from 0 to 2 and the halves meet at h = 1: the first gives c / 2, and the second, with
    // k = 0, gives -c / 2 * -1, the same.
    const double h = t / (d / 2);
    if (h < 1) {
        return c / 2 * h * h + b;
    }
    const double k = h - 1;
    return -c / 2 * (k * (k - 2) - 1) + b;
}

double easeInCubic(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double u = t / d;
    return c * u * u * u + b;
}

double easeOutCubic(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // v runs from -1 to 0, so the cube plus 1 climbs from 0 to 1; halfway it is -0.125 + 1 =
    // 0.875.
    const double v = t / d - 1;
    return c * (v * v * v + 1) + b;
}

double easeInOutCubic(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double h = t / (d / 2);
    if (h < 1) {
        return c / 2 * h * h * h + b;
    }
    // k runs from -1 to 0 here, so the bracket goes from 1 to 2 and the value from c / 2 to c.
    const double k = h - 2;
    return c / 2 * (k * k * k + 2) + b;
}

double easeInQuart(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double u = t / d;
    return c * u * u * u * u + b;
}

double easeOutQuart(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // An even power loses the sign of v, hence the negated form: halfway it gives -(0.0625 - 1) =
    // 0.9375 of c.
    const double v = t / d - 1;
    return -c * (v * v * v * v - 1) + b;
}

double easeInOutQuart(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double h = t / (d / 2);
    if (h < 1) {
        return c / 2 * h * h * h * h + b;
    }
    const double k = h - 2;
    return -c / 2 * (k * k * k * k - 2) + b;
}

double easeInQuint(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double u = t / d;
    return c * u * u * u * u * u + b;
}

double easeOutQuint(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double v = t / d - 1;
    return c * (v * v * v * v * v + 1) + b;
}

double easeInOutQuint(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double h = t / (d / 2);
    if (h < 1) {
        return c / 2 * h * h * h * h * h + b;
    }
    const double k = h - 2;
    return c / 2 * (k * k * k * k * k + 2) + b;
}

double easeInSine(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The cosine falls from 1 to 0, so the added c cancels the first term at the start and stands
    // alone at the end.
    return -c * std::cos(t / d * kHalfPi) + c + b;
}

double easeOutSine(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    return c * std::sin(t / d * kHalfPi) + b;
}

double easeInOutSine(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}

// The exponential forms are shifted or scaled by about 2^-10 so that they meet b at the start and b + c
// at the end; the shifted in form therefore ends at b + 0.999 c.
double easeInExpo(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // At t = 0 the formula gives 2^-10 - 0.001, about -0.00002 of c, so the exact start is
    // returned instead.
    if (t == 0) {
        return b;
    }
    return c * std::pow(2.0, 10 * (t / d - 1)) + b - c * 0.001;
}

double easeOutExpo(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The factor 1.001 leaves the formula about 0.00002 c past the end, so the exact end value is
    // returned here.
    if (t == d) {
        return b + c;
    }
    return c * 1.001 * (1 - std::pow(2.0, -10 * (t / d))) + b;
}

double easeInOutExpo(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    if (t == 0) {
        return b;
    }
    if (t == d) {
        return b + c;
    }
    const double h = t / (d / 2);
    if (h < 1) {
        return c / 2 * std::pow(2.0, 10 * (h - 1)) + b - c * 0.0005;
    }
    return c / 2 * 1.0005 * (2 - std::pow(2.0, -10 * (h - 1))) + b;
}

double easeInCirc(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The clamped time keeps u within 0 ... 1, so the root never gets a negative argument; u = 0.6
    // gives 1 - 0.8 = 0.2 of c.
    const double u = t / d;
    return -c * (std::sqrt(1 - u * u) - 1) + b;
}

double easeOutCirc(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double v = t / d - 1;
    return c * std::sqrt(1 - v * v) + b;
}

double easeInOutCirc(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double h = t / (d / 2);
    if (h < 1) {
        return -c / 2 * (std::sqrt(1 - h * h) - 1) + b;
    }
    const double k = h - 2;
    return c / 2 * (std::sqrt(1 - k * k) + 1) + b;
}

double easeInElastic(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The formula would start about 0.0005 c off b, because the wave has not quite died out there.
    if (t == 0) {
        return b;
    }
    const double u = t / d;
    if (u == 1) {
        return b + c;
    }
    if (c == 0) {
        return b;
    }
    const ElasticShape shape = elasticShape(d, kElasticPeriod);
    const double v = u - 1;
    return -(c * std::pow(2.0, 10 * v) * std::sin((v * d - shape.shift) * kTwoPi / shape.period)) + b;
}

double easeOutElastic(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    if (t == 0) {
        return b;
    }
    const double u = t / d;
    if (u == 1) {
        return b + c;
    }
    if (c == 0) {
        return b;
    }
    const ElasticShape shape = elasticShape(d, kElasticPeriod);
    // The swing fades around b + c: at u = 0.15 the sine is 1 and the value about 1.35 c, at u =
    // 0.3 it is -1 and the value 0.875 c.
    return c * std::pow(2.0, -10 * u) * std::sin((u * d - shape.shift) * kTwoPi / shape.period) + c + b;
}

double easeInOutElastic(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    if (t == 0) {
        return b;
    }
    const double h = t / (d / 2);
    if (h == 2) {
        return b + c;
    }
    if (c == 0) {
        return b;
    }
    const ElasticShape shape = elasticShape(d, kElasticInOutPeriod);
    // k runs from -1 to 1. At k = 0 the wave is -1, so both branches give c / 2 and the swing
    // grows before the middle and fades after it.
    const double k = h - 1;
    const double wave = std::sin((k * d - shape.shift) * kTwoPi / shape.period);
    if (h < 1) {
        return -0.5 * c * std::pow(2.0, 10 * k) * wave + b;
    }
    return 0.5 * c * std::pow(2.0, -10 * k) * wave + c + b;
}

// Back curves use an overshoot of 1, so the factor (overshoot + 1) is 2.
double easeInBack(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The factor 2 * u - 1 is negative before halfway, so the value first backs away from the
    // target, by at most c / 27 at u = 1/3.
    const double u = t / d;
    return c * u * u * (2 * u - 1) + b;
}

double easeOutBack(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The mirror of easeInBack: it passes the target by at most c / 27, at u = 2/3, and then
    // settles back.
    const double v = t / d - 1;
    return c * (v * v * (2 * v + 1) + 1) + b;
}

double easeInOutBack(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double h = t / (d / 2);
    if (h < 1) {
        return c / 2 * (h * h * (2 * h - 1)) + b;
    }
    const double k = h - 2;
    return c / 2 * (k * k * (2 * k + 1) + 2) + b;
}

double easeOutBounce(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    const double u = t / d;
    // Each later arc is a parabola around its own lowest point, 0.75, 0.9375 or 0.984375, and
    // touches 1 at both edges. For the second, k is 0.5 / 2.75 at the edge, which adds 0.25 to
    // 0.75.
    if (u < 1 / kBounceSpan) {
        return c * (kBounce * u * u) + b;
    }
    if (u < 2 / kBounceSpan) {
        const double k = u - 1.5 / kBounceSpan;
        return c * (kBounce * k * k + 0.75) + b;
    }
    if (u < 2.5 / kBounceSpan) {
        const double k = u - 2.25 / kBounceSpan;
        return c * (kBounce * k * k + 0.9375) + b;
    }
    const double k = u - 2.625 / kBounceSpan;
    return c * (kBounce * k * k + 0.984375) + b;
}

double easeInBounce(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // The out curve played backwards in time and value. It is called with a start of 0 because b
    // is added once here.
    return c - easeOutBounce(d - t, 0, c, d) + b;
}

double easeInOutBounce(double t, double b, double c, double d) {
    if (!clampTime(t, d)) {
        return b + c;
    }
    // Each half plays a whole bounce at double speed and half height. At t = 0.75 d the out curve
    // is read at d / 2, 0.765625 c, giving about 0.883 c.
    if (t < d / 2) {
        return easeInBounce(t * 2, 0, c, d) * 0.5 + b;
    }
    return easeOutBounce(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
}
