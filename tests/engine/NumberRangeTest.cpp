/*
 * Pins down how clampedCast turns a double into another number type: NaN becomes zero, values
 * beyond the range become the nearest limit, and integer targets lose their fraction towards zero.
 * One table casts each value to four integer types and a second covers float. A plain cast of a
 * double that an integer type cannot hold is undefined behaviour in C++, so the edges of each
 * range matter most here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/base/NumberRange.h"

namespace {

using engine::clampedCast;

// NaN compares false with every bound, so range checks alone would let it through to the cast.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ClampedCast, HoldsReadNumbersToTheTargetTypesRange) {
    struct Case {
        double value;
        int asInt;
        unsigned asUnsigned;
        std::int64_t asInt64;
        std::uint16_t asUInt16;
    };
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr unsigned kUMax = std::numeric_limits<unsigned>::max();
    constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
    // Each column clamps on its own: 65536.0 fits the three wider types but is one past the 16-bit
    // range and gives 65535 there. -0.5 gives 0 even for unsigned types.
    const Case cases[] = {
        {kNaN, 0, 0, 0, 0},
        {-kNaN, 0, 0, 0, 0},
        {kInf, kIntMax, kUMax, kI64Max, 65535},
        {-kInf, kIntMin, 0, kI64Min, 0},
        {1e10, kIntMax, kUMax, 10000000000, 65535},
        {-1e10, kIntMin, 0, -10000000000, 0},
        {0.0, 0, 0, 0, 0},
        {-0.5, 0, 0, 0, 0},
        {-1.0, -1, 0, -1, 0},
        {41.9, 41, 41, 41, 41},
        {-41.9, -41, 0, -41, 0},
        {65535.5, 65535, 65535, 65535, 65535},
        {65536.0, 65536, 65536, 65536, 65535},
        {2147483647.0, kIntMax, 2147483647u, 2147483647, 65535},
        {2147483647.9, kIntMax, 2147483647u, 2147483647, 65535},
        {2147483648.0, kIntMax, 2147483648u, 2147483648, 65535},
        {-2147483648.0, kIntMin, 0, -2147483648LL, 0},
        {-2147483648.9, kIntMin, 0, -2147483648LL, 0},
        {-2147483649.0, kIntMin, 0, -2147483649LL, 0},
        {4294967295.0, kIntMax, kUMax, 4294967295LL, 65535},
        {4294967296.0, kIntMax, kUMax, 4294967296LL, 65535},
        {9223372036854775807.0, kIntMax, kUMax, kI64Max, 65535},  // rounds to 2^63
        {-9223372036854775808.0, kIntMin, 0, kI64Min, 0},
        {1e300, kIntMax, kUMax, kI64Max, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(clampedCast<int>(c.value), c.asInt);
        EXPECT_EQ(clampedCast<unsigned>(c.value), c.asUnsigned);
        EXPECT_EQ(clampedCast<std::int64_t>(c.value), c.asInt64);
        EXPECT_EQ(clampedCast<std::uint16_t>(c.value), c.asUInt16);
    }
    // This literal is 2^64, one past the largest value. The next is 2^63, which fits and must not
    // be held to the signed limit.
    EXPECT_EQ(clampedCast<std::uint64_t>(18446744073709551616.0), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(clampedCast<std::uint64_t>(9223372036854775808.0), 9223372036854775808ULL);
}

TEST(ClampedCast, FloatsKeepTheirValuesInRangeAndEndsBeyondIt) {
    constexpr float kMax = std::numeric_limits<float>::max();
    // Values within range round to the nearest float, so 0.1 gives 0.1f and 1e-300, too small for
    // a float, gives 0. The largest float is about 3.4e38, so 3.5e38 is held to it.
    const std::pair<double, float> cases[] = {
        {kNaN, 0.0f},
        {kInf, kMax},
        {-kInf, -kMax},
        {1e300, kMax},
        {-1e300, -kMax},
        {1e30, 1e30f},
        {-2.5, -2.5f},
        {0.1, 0.1f},
        {1e-300, 0.0f},
        {3.5e38, kMax},
        {static_cast<double>(kMax), kMax},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(clampedCast<float>(value), expected) << value;
    }
    EXPECT_EQ(clampedCast<double>(kNaN), 0.0);
    // Even with double as the target, infinity is replaced by a finite limit. That is lowest(),
    // since min() is the smallest positive normal value.
    EXPECT_EQ(clampedCast<double>(-kInf), std::numeric_limits<double>::lowest());
    EXPECT_EQ(clampedCast<double>(1e300), 1e300);
}

}  // namespace
