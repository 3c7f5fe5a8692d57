#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace engine {

// A number read from a file (a font, motion, particle, layout or sheet description) as the type
// that holds it. A plain conversion is undefined for NaN and for values beyond the type's range;
// here NaN gives 0 and such values (the infinities too) the type's nearest end. A value in range
// converts as static_cast does, an integer type dropping the fraction.
template <typename T>
T clampedCast(double value) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a number type");
    using Limits = std::numeric_limits<T>;
    if (std::isnan(value)) {
        return T(0);
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (value <= static_cast<double>(Limits::lowest())) {
            return Limits::lowest();
        }
        if (value >= static_cast<double>(Limits::max())) {
            return Limits::max();
        }
        return static_cast<T>(value);
    } else {
        // 2^digits is one past the largest value and exact as a double, where max() may round up.
        const double pastMax = std::ldexp(1.0, Limits::digits);
        if (value >= pastMax) {
            return Limits::max();
        }
        if (value <= (Limits::is_signed ? -pastMax : -1.0)) {
            return Limits::min();
        }
        return static_cast<T>(value);
    }
}

}  // namespace engine
