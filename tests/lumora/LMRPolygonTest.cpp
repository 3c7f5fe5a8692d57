/*
 * Checks containment, rotation, mirroring, editing and cloning of polygons on small shapes whose
 * results can be worked out by hand. A polygon keeps base vertices beside its current ones, and a
 * rotation recomputes the current ones from the base. Several tests therefore end an edit with
 * RotatePolygon(0), which shows whether the edit reached the base as well. The polygons are built
 * by makePolygon, held by a pointer that releases them, and compared through expectVertices.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LMREngine/Geometry/LMRPolygon.h"

namespace {

using lumora::LMRPolygon;

// Polygons are reference counted, so the smart pointer gives back its one reference instead of
// deleting the object.
struct PolygonDeleter {
    void operator()(LMRPolygon* polygon) const { polygon->release(); }
};
using PolygonPtr = std::unique_ptr<LMRPolygon, PolygonDeleter>;

// Vertices are added in outline order, the last joining up with the first; an empty list gives a
// polygon without vertices.
PolygonPtr makePolygon(std::initializer_list<std::pair<float, float>> vertices) {
    PolygonPtr polygon(new LMRPolygon());
    for (const auto& v : vertices) {
        polygon->AddVertex(v.first, v.second);
    }
    return polygon;
}

PolygonPtr unitSquare() {
    return makePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

void expectVertices(const LMRPolygon& polygon, std::vector<std::pair<float, float>> expected) {
    // The assertion leaves this helper on a count mismatch, which keeps the loop from reading past
    // the expected list; the calling test carries on.
    ASSERT_EQ(polygon.GetVertexCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < polygon.GetVertexCount(); ++i) {
        // The tolerance absorbs rounding, since the sine and cosine of a right angle are not exact
        // in floating point.
        EXPECT_NEAR(polygon.GetX(i), expected[i].first, 1e-5) << "vertex " << i;
        EXPECT_NEAR(polygon.GetY(i), expected[i].second, 1e-5) << "vertex " << i;
    }
}

// Containment counts edges crossed to the left of the point, and an odd count means inside. At
// (1.5, 1.5) the L has crossings at x = 1 and x = 0, two, so the notch is outside; at (1.5, 0.5)
// just x = 0 lies to the left, so the arm is inside.
TEST(LMRPolygonTest, PointContainmentTable) {
    auto square = unitSquare();
    // A concave "L": the notch at the upper right is outside.
    auto ell = makePolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    auto empty = makePolygon({});
    struct Case {
        const char* name;
        const LMRPolygon* polygon;
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {"centre", square.get(), 0.5f, 0.5f, true},
        {"right of square", square.get(), 1.5f, 0.5f, false},
        {"below square", square.get(), 0.5f, -0.1f, false},
        {"above square", square.get(), 0.5f, 1.1f, false},
        {"left of square", square.get(), -0.5f, 0.5f, false},
        // The half-open crossing rule counts the top edge and not the bottom one.
        {"on bottom edge", square.get(), 0.5f, 0.0f, false},
        {"on top edge", square.get(), 0.5f, 1.0f, true},
        // The crossing must lie strictly left of the point: the left edge counts, the right does not.
        {"on left edge", square.get(), 0.0f, 0.5f, false},
        {"on right edge", square.get(), 1.0f, 0.5f, true},
        {"L lower arm", ell.get(), 1.5f, 0.5f, true},
        {"L upper arm", ell.get(), 0.5f, 1.5f, true},
        {"L notch", ell.get(), 1.5f, 1.5f, false},
        {"no vertices", empty.get(), 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.polygon->IsPointInPolygon(c.x, c.y), c.inside) << c.name;
    }
}

TEST(LMRPolygonTest, RotationStartsFromTheBaseVertices) {
    auto square = unitSquare();
    square->SetOrigin(0, 0);
    square->RotatePolygon(90);
    EXPECT_FLOAT_EQ(square->GetRotation(), 90);
    expectVertices(*square, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}});
    // Angles replace each other and do not add up: after 30 and then 90 the square stands at 90,
    // not at 210.
    square->RotatePolygon(30);
    square->RotatePolygon(90);
    expectVertices(*square, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}});
    square->RotatePolygon(0);
    expectVertices(*square, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});

    auto moved = unitSquare();
    moved->MoveX(2);
    moved->RotatePolygon(0);
    expectVertices(*moved, {{2, 0}, {3, 0}, {3, 1}, {2, 1}});

    // A move after a rotation goes into the base too, so the next rotation turns it.
    auto turned = unitSquare();
    turned->RotatePolygon(90);
    turned->MoveX(2);
    turned->RotatePolygon(90);
    // The moved base corner (2, 0) turns to (0, 2) and (3, 1) to (-1, 3). The origin was not set
    // here, and MoveX leaves it at (0, 0).
    expectVertices(*turned, {{0, 2}, {0, 3}, {-1, 3}, {-1, 2}});

    auto added = makePolygon({});
    added->AddVertex(3, 4);
    added->RotatePolygon(0);
    expectVertices(*added, {{3, 4}});
}

TEST(LMRPolygonTest, OriginFlipsAndSetters) {
    auto square = unitSquare();
    // The origin becomes (1.5, 1.5), so a half turn maps (x, y) to (3 - x, 3 - y), for example (1,
    // 0) to (2, 3).
    square->SetOrigin(2, 0.5f, 0.5f);  // base vertex (1, 1) + (0.5, 0.5)
    square->RotatePolygon(180);
    expectVertices(*square, {{3, 3}, {2, 3}, {2, 2}, {3, 2}});

    auto flipped = unitSquare();
    flipped->MovePosition(1, 1);
    // Flips mirror across the coordinate axes and not about the shape's centre: after both, the
    // moved corner (2, 1) is at (-2, -1).
    flipped->FlipHorizontal();
    flipped->FlipVertical();
    flipped->RotatePolygon(0);
    expectVertices(*flipped, {{-1, -1}, {-2, -1}, {-2, -2}, {-1, -2}});

    auto edited = unitSquare();
    edited->Set(1, 5, 6);
    edited->SetY(3, 7);
    // The edits above use the indices from before this removal; afterwards the later vertices move
    // down by one, so the old vertex 1 becomes vertex 0.
    edited->RemoveVertex(0);
    edited->RotatePolygon(0);
    expectVertices(*edited, {{5, 6}, {1, 1}, {0, 7}});
    EXPECT_FLOAT_EQ(edited->Get(0)->x, 5);
}

// One polygon is in another when none of its vertices lies outside, which also holds for a polygon
// without vertices. Colliding needs at least one vertex of either polygon inside the other, so it
// gives the same answer in both directions, and bars that cross without a contained corner do not
// count.
TEST(LMRPolygonTest, PolygonContactTable) {
    auto large = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto small = makePolygon({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    auto apart = makePolygon({{20, 20}, {21, 20}, {21, 21}, {20, 21}});
    auto overlap = makePolygon({{8, 8}, {12, 8}, {12, 12}, {8, 12}});
    // A plus sign: each bar's corners lie outside the other bar.
    auto horizontal = makePolygon({{-5, -1}, {5, -1}, {5, 1}, {-5, 1}});
    auto vertical = makePolygon({{-1, -5}, {1, -5}, {1, 5}, {-1, 5}});
    auto none = makePolygon({});
    struct Case {
        const char* name;
        const LMRPolygon* a;
        const LMRPolygon* b;
        bool aInB;
        bool colliding;
    };
    const Case cases[] = {
        {"small in large", small.get(), large.get(), true, true},
        {"large around small", large.get(), small.get(), false, true},
        {"apart", apart.get(), large.get(), false, false},
        {"corner overlap", overlap.get(), large.get(), false, true},
        {"plus sign", horizontal.get(), vertical.get(), false, false},
        {"plus sign reversed", vertical.get(), horizontal.get(), false, false},
        {"empty in any", none.get(), large.get(), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->IsPolygonInPolygon(c.b), c.aInB) << c.name;
        EXPECT_EQ(c.a->IsPolygonColliding(c.b), c.colliding) << c.name;
    }
}

// The distance is compared per axis: (0.99, -0.99) is about 1.4 away from the centre yet counts,
// because both offsets stay below 1. An offset of exactly 1 does not.
TEST(LMRPolygonTest, PointInsideRadiusIsStrict) {
    struct Case {
        float vx, vy;
        bool inside;
    };
    const Case cases[] = {
        {1, 0, false}, {0.99f, -0.99f, true}, {0, -1, false}, {0, 0, true}, {-1.5f, 0, false}};
    for (const Case& c : cases) {
        // With a single vertex, that vertex alone decides the result.
        auto polygon = makePolygon({{c.vx, c.vy}});
        EXPECT_EQ(polygon->IsPointInsideRadius(0, 0, 1), c.inside) << c.vx << "," << c.vy;
    }
}

TEST(LMRPolygonTest, CloneTakesTheCurrentShapeAndDeallocEmpties) {
    auto square = unitSquare();
    square->RotatePolygon(90);
    // Clone hands its caller a reference, which the smart pointer releases.
    PolygonPtr clone(square->Clone());
    EXPECT_FLOAT_EQ(clone->GetRotation(), 0);
    expectVertices(*clone, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}});
    // The clone's base is the rotated shape: rotating it by 0 keeps it there.
    clone->RotatePolygon(0);
    expectVertices(*clone, {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}});

    // Dealloc empties the polygon but leaves the object usable; its smart pointer still releases
    // it at the end of the test.
    square->Dealloc();
    EXPECT_EQ(square->GetVertexCount(), 0);
    EXPECT_FALSE(square->IsPointInPolygon(0, 0));
    // A polygon dropped without Dealloc frees its lists too (LeakSanitizer would report them).
}

}  // namespace
