/*
 * Checks the static helpers of LMRUtils: geometry, a follow step, random floats and number texts.
 * Several tests run a table of inputs and worked results, with the edges of each rule among the
 * rows. One random test compares each draw with a second generator seeded alike, and one number
 * test feeds thousands of values to a python script and compares its reply line by line. The rand
 * stream is shared, so the random tests seed it before they draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRUtils.h"
#include "engine/platform/Random.h"
#include "tests/support/PythonReference.h"

using lumora::LMRUtils;

TEST(LMRUtils, DistanceAndAngle) {
    EXPECT_FLOAT_EQ(LMRUtils::DistanceBetween(0, 0, 3, 4), 5);
    EXPECT_FLOAT_EQ(LMRUtils::DistanceBetween(3, 4, 0, 0), 5);
    EXPECT_FLOAT_EQ(LMRUtils::DistanceBetween(-1, -1, -1, -1), 0);
    EXPECT_FLOAT_EQ(LMRUtils::AngleBetween(0, 0, 1, 1), static_cast<float>(M_PI / 4));
    EXPECT_FLOAT_EQ(LMRUtils::AngleBetween(2, 2, 1, 2), static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(LMRUtils::AngleBetween(0, 0, 0, -5), static_cast<float>(-M_PI / 2));
    EXPECT_EQ(LMRUtils::AngleBetween(1, 1, 1, 1), 0);
}

TEST(LMRUtils, PointInRectangleAndBetweenCornersTable) {
    // Both calls describe the area from x 10 to 40 and y 20 to 60: the first takes a corner and
    // the size (10 + 30, 20 + 40), the second two opposite corners. They differ only for points on
    // an edge.
    struct Case {
        float px, py;
        bool inside;   // IsPointInsideRectangle(px, py, 10, 20, 30, 40): edges included
        bool between;  // IsPoint(px, py, 10, 20, 40, 60): edges excluded
    };
    const Case cases[] = {
        {25, 40, true, true},       {10, 40, true, false},      {40, 40, true, false},
        {25, 20, true, false},      {25, 60, true, false},      {10, 20, true, false},
        {40, 60, true, false},      {9.99f, 40, false, false},  {40.01f, 40, false, false},
        {25, 60.01f, false, false}, {25, 19.99f, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LMRUtils::IsPointInsideRectangle(c.px, c.py, 10, 20, 30, 40), c.inside)
            << c.px << "," << c.py;
        EXPECT_EQ(LMRUtils::IsPoint(c.px, c.py, 10, 20, 40, 60), c.between) << c.px << "," << c.py;
    }
    // With the corners given the wrong way round nothing lies between them.
    EXPECT_FALSE(LMRUtils::IsPoint(25, 40, 40, 60, 10, 20));
}

TEST(LMRUtils, PointInEllipseTable) {
    struct Case {
        float px, py;
        bool inside;  // the ellipse about (1, -1) with radii 4 and 2
    };
    // A point is inside when ((x - 1) / 4)^2 + ((y + 1) / 2)^2 is at most 1. For (4, 0.5) that is
    // 0.5625 + 0.5625 = 1.125, outside, although each offset alone is within its radius.
    const Case cases[] = {
        {1, -1, true},
        {5, -1, true},
        {-3, -1, true},
        {1, 1, true},
        {1, -3, true},  // the centre and the four vertices lie inside
        {5.01f, -1, false},
        {1, 1.01f, false},
        {4, 0.5f, false},
        {3, 0, true},                 // 0.25 + 0.25
        {4.21f, 0.2f, false},         // just outside the point (4.2, 0.2) on the boundary
        {-1.82843f, 0.41421f, true},  // near the boundary at 45 degrees, inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LMRUtils::IsPointInEllipse(c.px, c.py, 1, -1, 4, 2), c.inside) << c.px << "," << c.py;
    }
    // A circle is an ellipse with equal radii.
    EXPECT_TRUE(LMRUtils::IsPointInEllipse(3, 4, 0, 0, 5, 5));
    EXPECT_FALSE(LMRUtils::IsPointInEllipse(3, 4.01f, 0, 0, 5, 5));
}

TEST(LMRUtils, RotatePointTable) {
    struct Case {
        float px, py, cx, cy, angle;
        float rx, ry;
    };
    const float pi = static_cast<float>(M_PI);
    // A positive angle turns the x axis towards the y axis. For (3, 2) about (2, 2) the offset (1,
    // 0) becomes (0, 1), and adding the centre back gives (2, 3).
    const Case cases[] = {
        {1, 0, 0, 0, pi / 2, 0, 1}, {1, 0, 0, 0, -pi / 2, 0, -1}, {1, 0, 0, 0, pi, -1, 0},
        {3, 2, 2, 2, pi / 2, 2, 3}, {2, 2, 2, 2, 1.234f, 2, 2},   {4, 6, 1, 2, 0, 4, 6},
        {0, 0, 1, 1, pi, 2, 2},     {1, 0, 0, 0, 2 * pi, 1, 0},
    };
    for (const Case& c : cases) {
        const engine::Point result = LMRUtils::RotatePoint({c.px, c.py}, {c.cx, c.cy}, c.angle);
        EXPECT_NEAR(result.x, c.rx, 1e-5f) << c.px << "," << c.py << " about " << c.cx << "," << c.cy;
        EXPECT_NEAR(result.y, c.ry, 1e-5f) << c.px << "," << c.py << " about " << c.cx << "," << c.cy;
    }
}

TEST(LMRUtils, FollowValueSnapsBelowAGapOfTwo) {
    struct Case {
        float current, target, divisor, result;
    };
    // A gap under 2 in either direction jumps to the target, while a gap of exactly 2 still takes
    // a step of gap / divisor: 2 / 20 = 0.1. Likewise 10 + (30 - 10) / 4 = 15.
    const Case cases[] = {
        {0, 1.9f, 20, 1.9f}, {0, 2, 20, 0.1f}, {0, -1.9f, 20, -1.9f}, {0, -2, 20, -0.1f},
        {10, 30, 4, 15},     {5, 5, 20, 5},    {100, 0, 10, 90},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(LMRUtils::FollowValue(c.current, c.target, c.divisor), c.result)
            << c.current << " -> " << c.target;
    }
}

TEST(LMRUtils, RandomFloatBetweenDrawsFromTheRandStream) {
    engine::Random::rand().seed(4242);
    // Seeded alike, the two stay in step only if each call takes exactly one number from the
    // stream.
    engine::Random::RandR replica;
    replica.seed(4242);
    for (int i = 0; i < 1000; ++i) {
        const float value = LMRUtils::RandomFloatBetween(-3, 5);
        const double r = replica.next();
        // Worked in double and narrowed once at the end, so the comparison can be exact: r =
        // 1073741824 is half the range and gives -3 + 4 = 1.
        EXPECT_EQ(value, static_cast<float>(-3 + 8.0 * r / 2147483648.0));
        EXPECT_GE(value, -3.0f);
        EXPECT_LT(value, 5.0f);
    }
    EXPECT_EQ(LMRUtils::RandomFloatBetween(2, 2), 2.0f);
}

TEST(LMRUtils, RandomFloatBetweenNeverReturnsTheUpperBound) {
    // Near 1e8 floats are 8 apart, so a quarter of the draws would round up onto the bound.
    const float low = 1e8f;
    // Only 1e8, 1e8 + 8 and 1e8 + 16 exist as floats in this range, so a draw more than 12 above
    // low would round to high.
    const float high = 1e8f + 16;
    engine::Random::rand().seed(7);
    int atLow = 0;
    for (int i = 0; i < 2000; ++i) {
        const float value = LMRUtils::RandomFloatBetween(low, high);
        EXPECT_GE(value, low);
        EXPECT_LT(value, high);
        atLow += value == low;
    }
    // The low bound must stay reachable: a function that gave only 1e8 + 8 would pass the checks
    // in the loop.
    EXPECT_GT(atLow, 0);
}

TEST(LMRUtils, CommaAndSignTextsMatchPythonOnRandom63BitValues) {
    std::vector<std::int64_t> numbers = {0,
                                         1,
                                         9,
                                         10,
                                         999,
                                         1000,
                                         999999,
                                         1000000,
                                         999999999,
                                         1000000000,
                                         999999999999,
                                         1000000000000,
                                         999999999999999,
                                         1000000000000000,
                                         INT64_MAX,
                                         -1,
                                         -1000,
                                         -999999999,
                                         -1000000000,
                                         INT64_MIN};
    std::mt19937_64 random(63);
    for (int i = 0; i < 2000; ++i) {
        // Dropping one bit keeps the value in 0 to INT64_MAX, so the negation below cannot
        // overflow.
        const std::uint64_t bits = random() >> 1;            // 63 random bits
        // A shift of 0 to 62 leaves between 63 bits and 1; without it nearly all the numbers would
        // have 18 or 19 digits.
        const int digits = static_cast<int>(random() % 63);  // and every magnitude
        const auto n = static_cast<std::int64_t>(bits >> digits);
        numbers.push_back(n);
        numbers.push_back(-n);
    }
    std::string input;
    for (std::int64_t n : numbers) {
        input += std::to_string(n) + "\n";
    }
    const auto reference = testing_support::runPythonReference("number_format.py", {}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const auto lines = testing_support::outputLines(reference.output);
    ASSERT_EQ(lines.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t tab = lines[i].find('\t');
        ASSERT_NE(tab, std::string::npos);
        EXPECT_EQ(LMRUtils::FormatNumberWithComma(numbers[i]), lines[i].substr(0, tab)) << numbers[i];
        EXPECT_EQ(LMRUtils::FormatNumberWithSigns(numbers[i]), lines[i].substr(tab + 1)) << numbers[i];
    }
}

TEST(LMRUtils, SignThresholdsAndTruncation) {
    // Below 1e9 the text has commas only; from there B, T and Q stand for 1e9, 1e12 and 1e15, with
    // five decimals. Cutting keeps 999999999999 at 999.99999B, where rounding would give
    // 1000.00000B.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {999999999, "999,999,999"},
        {1000000000, "1.00000B"},
        {2345678901, "2.34567B"},  // cut, not rounded
        {1999999999, "1.99999B"},
        {999999999999, "999.99999B"},
        {1000000000000, "1.00000T"},
        {1500000000000, "1.50000T"},
        {1000009999999, "1.00000T"},  // digits below the fifth are dropped
        {1000010000000, "1.00001T"},
        {999999999999999, "999.99999T"},
        {1000000000000000, "1.00000Q"},
        {1234567890123456789, "1,234.56789Q"},  // Q is the last letter: whole units get commas
        {INT64_MAX, "9,223.37203Q"},
        {-2345678901, "-2.34567B"},
        {INT64_MIN, "-9,223.37203Q"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(LMRUtils::FormatNumberWithSigns(n), text) << n;
    }
    EXPECT_EQ(LMRUtils::FormatNumberWithComma(0), "0");
    // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be had by negating the
    // value in 64 signed bits.
    EXPECT_EQ(LMRUtils::FormatNumberWithComma(INT64_MIN), "-9,223,372,036,854,775,808");
}
