#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Tweens/EasingEquations.h"
#include "tests/lumora/EasingTable.h"
#include "tests/support/PythonReference.h"

using easing_table::kCurves;

namespace {

struct CurveRun {
    double b, c, d;
};

// Whole and fractional durations, rising and falling runs, a run that does not move, and d = 7,
// where d * 0.3 is not a float, so the elastic curves show whether their period is rounded.
const CurveRun kRuns[] = {{0, 1, 1},      {10, 20, 30},      {-5, 12.5, 7},
                          {100, -40, 60}, {0.25, 1000, 6.5}, {3, 0, 10}};

std::vector<double> timesFor(double d) {
    std::vector<double> times;
    for (int k = 0; k <= 40; ++k) {
        times.push_back(d * k / 40);
    }
    for (double step = 1; step < d; ++step) {
        times.push_back(step);
    }
    // Just inside and on the bounce thresholds.
    for (double edge : {1.0, 2.0, 2.5}) {
        times.push_back(d * (edge / 2.75));
        times.push_back(std::nextafter(d * (edge / 2.75), 0.0));
    }
    return times;
}

TEST(EasingEquations, EveryCurveMatchesTheIndependentPythonReference) {
    struct Case {
        const char* name;
        double value;
        double b, c, d, t;
    };
    std::vector<Case> cases;
    std::ostringstream input;
    input.precision(17);
    for (const auto& curve : kCurves) {
        for (const CurveRun& run : kRuns) {
            for (double t : timesFor(run.d)) {
                cases.push_back(
                    {curve.functionName, curve.curve(t, run.b, run.c, run.d), run.b, run.c, run.d, t});
                input << curve.functionName << ' ' << run.b << ' ' << run.c << ' ' << run.d << ' ' << t
                      << '\n';
            }
        }
    }
    const auto reference = testing_support::runPythonReference("easing.py", {}, input.str());
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    const auto lines = testing_support::outputLines(reference.output);
    ASSERT_EQ(lines.size(), cases.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < cases.size() && mismatches < 10; ++i) {
        const Case& k = cases[i];
        const double expected = std::strtod(lines[i].c_str(), nullptr);
        if (!(std::fabs(k.value - expected) <= 1e-12 * std::fmax(1.0, std::fabs(expected)))) {
            ++mismatches;
            ADD_FAILURE() << k.name << "(t=" << k.t << ", b=" << k.b << ", c=" << k.c << ", d=" << k.d
                          << ") = " << k.value << ", reference " << lines[i];
        }
    }
}

TEST(EasingEquations, EveryCurveStartsAtBAndEndsAtBPlusC) {
    for (const auto& curve : kCurves) {
        SCOPED_TRACE(curve.functionName);
        for (const CurveRun& run : kRuns) {
            EXPECT_EQ(curve.curve(0, run.b, run.c, run.d), run.b);
            const double end = curve.curve(run.d, run.b, run.c, run.d);
            const double expected = curve.curve == easeInExpo ? run.b + 0.999 * run.c : run.b + run.c;
            EXPECT_NEAR(end, expected, 1e-12 * std::fmax(1.0, std::fabs(expected)));
        }
    }
    EXPECT_NEAR(easeInExpo(30, 10, 20, 30), 29.98, 1e-12);
}

TEST(EasingEquations, OvershootBounceAndStillElasticPoints) {
    EXPECT_NEAR(easeOutBack(20, 10, 27, 30), 10 + 27 * (1 + 1.0 / 27), 1e-12);
    EXPECT_NEAR(easeInBack(10, 10, 27, 30), 10 - 1, 1e-12);
    EXPECT_DOUBLE_EQ(easeOutBounce(30, 10, 20, 30), 30);
    // The in-out bounce's middle belongs to its second half, which starts from b + c / 2.
    EXPECT_DOUBLE_EQ(easeInOutBounce(15, 10, 20, 30), 20);
    for (auto curve : {easeInElastic, easeOutElastic, easeInOutElastic}) {
        for (double t = 0; t <= 60; t += 0.5) {
            EXPECT_EQ(curve(t, 4, 0, 60), 4) << t;
        }
    }
}

// Outside 0 ... d the curves would divide by zero or take roots of negative numbers; they answer
// the end value without a duration and hold still before the start and after the end.
TEST(EasingEquations, NoDurationGivesTheEndAndTimeIsClampedToTheRun) {
    for (const auto& curve : kCurves) {
        SCOPED_TRACE(curve.functionName);
        for (double d : {0.0, -0.0, -1.0, -30.0}) {
            EXPECT_EQ(curve.curve(0, 10, 20, d), 30);
            EXPECT_EQ(curve.curve(5, 10, 20, d), 30);
        }
        EXPECT_EQ(curve.curve(-3, 10, 20, 30), curve.curve(0, 10, 20, 30));
        EXPECT_EQ(curve.curve(-1e300, 10, 20, 30), curve.curve(0, 10, 20, 30));
        EXPECT_EQ(curve.curve(31, 10, 20, 30), curve.curve(30, 10, 20, 30));
        EXPECT_EQ(curve.curve(1e300, 10, 20, 30), curve.curve(30, 10, 20, 30));
    }
}

}  // namespace
