/*
 * Checks vector and rectangle arithmetic, largely through tables of inputs and worked results. The
 * vector methods change the object they are called on, and several return it for chaining, so each
 * table row builds fresh vectors. Arguments are expected to stay as they were, except in
 * GetRotation, which normalises both vectors. The tables also cover zero vectors, very large and
 * very small lengths, and rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"

using lumora::LMRRectangle;
using lumora::LMRVector2;

namespace {

// An absolute tolerance, because sine and cosine leave tiny remainders where 0 is expected, and a
// relative comparison would reject those.
constexpr float kTolerance = 1e-5f;

void expectVector(const LMRVector2& v, float x, float y, const char* what) {
    EXPECT_NEAR(v.x, x, kTolerance) << what;
    EXPECT_NEAR(v.y, y, kTolerance) << what;
}

}  // namespace

TEST(LMRVector2, NormaliseAndMagnitudes) {
    struct Case {
        float x, y;
        float magnitude;
        float normalX, normalY;
    };
    // The length divides each part: (3, 4) has length 5 and becomes (0.6, 0.8). The last two rows
    // need squares in a type wider than float, as 1e-30 squared is 1e-60 and vanishes, while 2e19
    // squared is 4e38 and above float's limit of about 3.4e38.
    const Case cases[] = {
        {0, 0, 0, 0, 0},  // the zero vector stays zero
        {3, 4, 5, 0.6f, 0.8f},
        {-3, 4, 5, -0.6f, 0.8f},
        {0, -2, 2, 0, -1},
        {1e-30f, 0, 1e-30f, 1, 0},  // squares below float's range still normalise
        {2e19f, 2e19f, 2.828427e19f, 0.70710677f, 0.70710677f},  // float squares would overflow
    };
    for (const Case& c : cases) {
        LMRVector2 v(c.x, c.y);
        EXPECT_FLOAT_EQ(v.GetMagnitude(), c.magnitude) << c.x << "," << c.y;
        v.DoNormalize();
        expectVector(v, c.normalX, c.normalY, "DoNormalize");
    }

    LMRVector2 v(3, 4);
    v.SetMagnitude(10);
    expectVector(v, 6, 8, "SetMagnitude");
    LMRVector2 zero;
    // A zero vector has no direction to stretch, so it stays zero instead of turning into NaN
    // through a division by 0.
    zero.SetMagnitude(10);
    expectVector(zero, 0, 0, "SetMagnitude of zero");

    LMRVector2 asked(0, 5);
    EXPECT_EQ(asked.GetNormalized(), &asked);
    expectVector(asked, 0, 1, "GetNormalized changes the vector");
}

TEST(LMRVector2, ArithmeticAndCopies) {
    LMRVector2 a(1, 2);
    LMRVector2 b(3, -4);
    EXPECT_FLOAT_EQ(a.Dot(&b), -5);
    EXPECT_FLOAT_EQ(LMRVector2::DotProduct(&a, &b), -5);
    EXPECT_EQ(a.Add(&b), &a);
    expectVector(a, 4, -2, "Add");
    // (4, -2) - (3, -4) is (1, 2), and times 2.5 that is (2.5, 5).
    a.Subtract(&b)->Multiply(2.5f);
    expectVector(a, 2.5f, 5, "Subtract then Multiply");
    expectVector(b, 3, -4, "argument unchanged");

    LMRVector2 c;
    c.SetX(7);
    c.SetY(-1);
    a.CopyFromLMRVector2(&c);
    expectVector(a, 7, -1, "CopyFromLMRVector2");

    EXPECT_FLOAT_EQ(LMRVector2::GetDistance(&a, &c), 0);
    LMRVector2 origin;
    LMRVector2 far(30000, 40000);
    // The squares add up to 2.5e9, more than a signed 32-bit integer holds, and the distance must
    // still be exact.
    EXPECT_FLOAT_EQ(LMRVector2::GetDistance(&origin, &far), 50000);
    EXPECT_FLOAT_EQ(LMRVector2::GetDistance(&far, &origin), 50000);

    LMRVector2 out(99, 99);
    LMRVector2 direction(0, -1);
    LMRVector2 start(2, 3);
    // The start plus 4 times the direction: (2, 3) + (0, -4) = (2, -1). The 99s show that both
    // parts of the output are overwritten.
    start.GetPointAtDistance(&out, &direction, 4);
    expectVector(out, 2, -1, "GetPointAtDistance");
    expectVector(start, 2, 3, "GetPointAtDistance leaves this");
}

TEST(LMRVector2, RotationsTable) {
    struct Case {
        float x, y, degrees;
        float rx, ry;
    };
    // Positive degrees turn from the x axis towards the positive y axis, so (1, 0) by 90 gives (0,
    // 1).
    const Case cases[] = {
        {1, 0, 90, 0, 1},  {1, 0, -90, 0, -1}, {1, 0, 180, -1, 0},
        {0, 1, 90, -1, 0}, {2, 3, 360, 2, 3},  {1, 0, 45, 0.70710677f, 0.70710677f},
        {3, 4, 0, 3, 4},   {1, 1, 270, 1, -1}, {0, 0, 123, 0, 0},
    };
    for (const Case& c : cases) {
        LMRVector2 v(c.x, c.y);
        v.RotateVector(c.degrees);
        expectVector(v, c.rx, c.ry, "RotateVector");
        LMRVector2 w(c.x, c.y);
        LMRVector2::MultiplyRotateMatrix(&w, c.degrees);
        // Compared exactly: both ways of rotating must do the same calculation, not just come
        // close.
        EXPECT_EQ(v.x, w.x);
        EXPECT_EQ(v.y, w.y);
    }
}

TEST(LMRVector2, MoveVectorStepsWithoutClamping) {
    struct Case {
        float x, y, tx, ty, step;
        float rx, ry;
    };
    // The step is a length along the direction to the target. In the last row (-6, 8) has length
    // 10 and direction (-0.6, 0.8), so -5 gives (3, -4).
    const Case cases[] = {
        {0, 0, 10, 0, 3, 3, 0},   {0, 0, 10, 0, 15, 15, 0},  // overshoots
        {1, 1, 4, 5, 5, 4, 5},    {2, 2, 2, 2, 7, 2, 2},     // at the target: no direction, no move
        {0, 0, -6, 8, -5, 3, -4},                            // a negative step moves away
    };
    for (const Case& c : cases) {
        LMRVector2 v(c.x, c.y);
        LMRVector2 target(c.tx, c.ty);
        LMRVector2::MoveVector(&v, &target, c.step);
        expectVector(v, c.rx, c.ry, "MoveVector");
        expectVector(target, c.tx, c.ty, "target unchanged");
    }
}

TEST(LMRVector2, GetRotationTable) {
    struct Case {
        float ax, ay, bx, by;
        int degrees;
    };
    // The result is not a signed turn from one vector to the other: (1, 1) and (1, -1) give 270 in
    // either order. In the last row the angle is just under 1 degree, so cutting off the fraction
    // would give 0.
    const Case cases[] = {
        {0, 1, 1, 0, 90},
        {0, -1, 1, 0, 90},
        {1, 0, 0, 1, 270},  // a y of exactly 0 meets both sign tests
        {1, 0, 0, -1, 270},
        {1, 0, 1, 0, 0},
        {1, 0, -1, 0, 180},
        {0, 1, 0, -1, 180},
        {1, 1, 1, -1, 270},
        {1, -1, 1, 1, 270},
        {0.6f, 0.8f, 0.6f, 0.8f, 0},  // the same direction: no NaN from a dot product past 1
        {3, 3, 7, 7, 0},
        {-0.6f, -0.8f, 0.6f, 0.8f, 180},
        {0, 0, 1, 0, 90},          // the zero vector stays zero: acos(0)
        {1, 0.0174524f, 1, 0, 1},  // rounding of whole degrees
    };
    for (const Case& c : cases) {
        LMRVector2 a(c.ax, c.ay);
        LMRVector2 b(c.bx, c.by);
        EXPECT_EQ(a.GetRotation(&b), c.degrees) << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by;
    }
    // Normalises both vectors in place.
    LMRVector2 a(0, 3);
    LMRVector2 b(4, 0);
    a.GetRotation(&b);
    expectVector(a, 0, 1, "this normalised");
    expectVector(b, 1, 0, "other normalised");
}

TEST(LMRVector2, NormalisedDotProductsNeverLeaveAcosRange) {
    // Sweep directions: any NaN would come out of the int conversion as garbage.
    for (int i = 0; i < 3600; ++i) {
        const float angle = static_cast<float>(i) * 0.1f * 3.14159265f / 180.0f;
        // The two lengths, 7.3 and 0.2, make normalising round differently, so the dot product of
        // equal directions can come out slightly above 1, where acos has no result.
        LMRVector2 a(std::cos(angle) * 7.3f, std::sin(angle) * 7.3f);
        LMRVector2 b(std::cos(angle) * 0.2f, std::sin(angle) * 0.2f);
        const int degrees = a.GetRotation(&b);
        EXPECT_EQ(degrees, 0) << i;
    }
}

TEST(LMRRectangle, CreateAndCopy) {
    LMRRectangle rectangle;
    EXPECT_EQ(rectangle.x, 0);
    EXPECT_EQ(rectangle.y, 0);
    EXPECT_EQ(rectangle.width, 0);
    EXPECT_EQ(rectangle.height, 0);
    // Four different values, so that a copy with two fields swapped would be noticed.
    rectangle.CreateFrom(1.5f, -2, 30, 40.25f);
    auto* copy = new LMRRectangle();
    copy->CopyFromRectangle(&rectangle);
    EXPECT_EQ(copy->x, 1.5f);
    EXPECT_EQ(copy->y, -2);
    EXPECT_EQ(copy->width, 30);
    EXPECT_EQ(copy->height, 40.25f);
    rectangle.CreateFrom(0, 0, 0, 0);
    EXPECT_EQ(copy->width, 30);  // a copy, not a view
    copy->release();
}
