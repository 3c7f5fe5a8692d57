/*
 * Drives a scroller through touches, updates and tweens and checks where its strip comes to rest.
 * A touch moves the offset directly, the lift leaves a speed or a target page behind, and each
 * Update then carries the strip on with friction until it stops or meets a limit. Time comes from
 * a frozen clock that the tests advance by hand, so flick speeds are exact. Horizontal strips run
 * toward negative offsets and vertical ones toward positive, which flips limits and directions
 * between the two. The rest covers page tweens, children, and scroll and clipping areas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/platform/Clock.h"
#include "studio/widgets/scroller/KEScroller.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::KEScroller;
using kestrane::KEScrollerHorizontal;
using kestrane::KEScrollerHorizontalPaged;
using kestrane::KEScrollerType;
using kestrane::KEScrollerVertical;
using kestrane::KEScrollerVerticalPaged;

namespace {

// A 480 x 320 design area, a frozen clock and no tweens left behind.
class KEScrollerTest : public testing::Test {
protected:
    // The design size enters the limits and the default areas, and the fixed clock makes a gesture
    // last exactly as long as a test says.
    void SetUp() override {
        lumora::EngineUtils::GetInstance()->designWidth = 480;
        lumora::EngineUtils::GetInstance()->designHeight = 320;
        engine::Clock::setFixedMilliseconds(1'000'000);
        lumora::Tweener::RemoveAllTweens();
    }
    void TearDown() override { lumora::Tweener::RemoveAllTweens(); }

    // Pages (or items) of `distance` on the whole design area.
    static KEScroller* make(KEScrollerType type, int screens, int distance) {
        // Autoreleased, so the tests use the scroller without releasing it.
        auto* scroller = engine::autoreleased(new KEScroller());
        scroller->setTotalScreens(screens);
        scroller->setDistanceBetweenScreens(distance);
        scroller->SetScrollAreaRect(engine::Rect{{0, 0}, {480, 320}});
        scroller->SetScrollerType(type);
        return scroller;
    }

    // A horizontal drag: down at x0, one move to x1 after `ms`, up there.
    static void drag(KEScroller* scroller, int x0, int x1, int ms, int y = 100) {
        scroller->HandleTouchAtX(x0, y);
        // The clock moves between touch-down and the only move, so the whole distance is covered
        // in exactly ms milliseconds; the lift adds no time.
        engine::Clock::advanceMilliseconds(ms);
        scroller->HandleTouchMoveAtX(x1, y);
        scroller->HandleTouchEndAtX(x1, y);
    }

    // The offsets along the axis after each Update, until the strip stops (at most `frames`).
    static std::vector<float> run(KEScroller* scroller, int frames, bool horizontal = true) {
        std::vector<float> offsets;
        for (int i = 0; i < frames; ++i) {
            const float before = horizontal ? scroller->getPosX() : scroller->getPosY();
            scroller->Update(0);
            const float after = horizontal ? scroller->getPosX() : scroller->getPosY();
            offsets.push_back(after);
            // The first Update is not taken as a stop, even if nothing moved. A strip that stands
            // still from the start therefore gives two equal entries.
            if (after == before && i > 0) {
                break;
            }
        }
        return offsets;
    }

    testing_support::DisplayScope scope_{false};
};

}  // namespace

// Paged strips stop with the last page in place, (1 - 3) x 480 = -960, while free strips stop when
// the last item reaches the edge of the area. For two items of 100 the horizontal formula gives
// -100 + 480 = 380, on the wrong side of 0, so both limits become 0.
TEST_F(KEScrollerTest, LimitsFollowTheType) {
    struct Case {
        KEScrollerType type;
        int screens;
        int distance;
        int upper;
        int lower;
    };
    const std::vector<Case> cases = {
        {KEScrollerHorizontal, 10, 100, 0, -420},  // (1 - 10) x 100 + 480
        {KEScrollerVertical, 10, 100, 580, 0},     // (10 - 1) x 100 - 320
        {KEScrollerHorizontalPaged, 3, 480, 0, -960},
        {KEScrollerVerticalPaged, 3, 320, 640, 0},
        // Items that fit in the area leave nothing to scroll.
        {KEScrollerHorizontal, 2, 100, 0, 0},
        {KEScrollerVertical, 2, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.screens << " of " << c.distance);
        KEScroller* scroller = make(c.type, c.screens, c.distance);
        EXPECT_EQ(scroller->getScrollerUpperLimit(), c.upper);
        EXPECT_EQ(scroller->getScrollerLowerLimit(), c.lower);
    }
    // A new scroller is a vertical strip over the whole design area, with one design height
    // between screens.
    KEScroller* fresh = engine::autoreleased(new KEScroller());
    EXPECT_EQ(fresh->GetScrollerType(), KEScrollerVertical);
    EXPECT_EQ(fresh->getDistanceBetweenScreens(), 320);
    EXPECT_EQ(fresh->getScrollRect(), (engine::Rect{{0, 0}, {480, 320}}));
}

TEST_F(KEScrollerTest, PagesSnapByTheLastDirectionOfTheFinger) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    // The strip follows the finger one to one inside its limits, so it stands at -100 on lifting.
    // The last move was to the left, which makes page 1 at -480 the target.
    drag(scroller, 300, 200, 400);  // 100 to the left, slowly
    EXPECT_FLOAT_EQ(scroller->getPosX(), -100);
    std::vector<float> offsets = run(scroller, 200);
    // (-480 - -100) / 5 = -76, times 0.97.
    EXPECT_FLOAT_EQ(offsets.front(), -100 - 76 * 0.97f);
    EXPECT_FLOAT_EQ(offsets.back(), -480);
    scroller->Update(0);
    EXPECT_EQ(scroller->getCurrentScreen(), 1);
    EXPECT_FLOAT_EQ(scroller->getCurrentScrollerPercentage(), 0.5f);

    // From between pages 0 and 1, a drag to the right goes back to page 0 however far it went.
    scroller->SetPosition(-240, 0);
    scroller->Update(0);
    // Ends at -240 + 100 = -140, moving right, so the target is page 0.
    drag(scroller, 100, 200, 30);
    EXPECT_FLOAT_EQ(run(scroller, 200).back(), 0);

    // The last movement decides: right then a little left goes on to the next page.
    scroller->HandleTouchAtX(100, 100);
    scroller->HandleTouchMoveAtX(300, 100);
    scroller->HandleTouchMoveAtX(299, 100);
    scroller->HandleTouchEndAtX(299, 100);
    EXPECT_FLOAT_EQ(run(scroller, 200).back(), 0);  // from above the upper limit it springs back
    // Now the strip stays within its limits: -200 + 50 - 1 = -151. The last step of 1 to the left
    // sends it to -480, although the gesture as a whole went right.
    scroller->SetPosition(-200, 0);
    scroller->Update(0);
    scroller->HandleTouchAtX(100, 100);
    scroller->HandleTouchMoveAtX(150, 100);
    scroller->HandleTouchMoveAtX(149, 100);
    scroller->HandleTouchEndAtX(149, 100);
    EXPECT_FLOAT_EQ(run(scroller, 200).back(), -480);
}

// Later pages lie at positive offsets here: a drag of 50 upward leads to 320, which is half of the
// 640 range.
TEST_F(KEScrollerTest, VerticalPagesSnapTheOtherWay) {
    KEScroller* scroller = make(KEScrollerVerticalPaged, 3, 320);
    scroller->HandleTouchAtX(100, 100);
    scroller->HandleTouchMoveAtX(100, 150);  // up: toward later pages
    scroller->HandleTouchEndAtX(100, 150);
    EXPECT_FLOAT_EQ(run(scroller, 200, false).back(), 320);
    scroller->Update(0);
    EXPECT_EQ(scroller->getCurrentScreen(), 1);
    EXPECT_FLOAT_EQ(scroller->getCurrentScrollerPercentage(), 0.5f);
}

// The first drag is there to leave -480 as the target. A press and lift without a move gives no
// new direction, so from -300 the strip heads for it again: (-480 + 300) / 5 = -36, times 0.97.
TEST_F(KEScrollerTest, ALiftWithoutMovementGlidesToThePreviousSnapTarget) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    drag(scroller, 300, 200, 100);
    run(scroller, 200);
    ASSERT_FLOAT_EQ(scroller->getPosX(), -480);
    scroller->SetPosition(-300, 0);
    scroller->HandleTouchAtX(200, 100);
    scroller->HandleTouchEndAtX(200, 100);
    const std::vector<float> offsets = run(scroller, 200);
    EXPECT_FLOAT_EQ(offsets.front(), -300 - 36 * 0.97f);
    EXPECT_FLOAT_EQ(offsets.back(), -480);
}

// The strip goes to -950 and back to -960, exactly on the limit and not past it, so no spring back
// hides the result. A next page would lie at -1440; the target has to stay at the last one.
TEST_F(KEScrollerTest, TheLastPageHasNoNextPage) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    scroller->SetPosition(-960, 0);
    scroller->Update(0);
    ASSERT_EQ(scroller->getCurrentScreen(), 2);
    // Right and back left to exactly the last page: the last move points past it.
    scroller->HandleTouchAtX(200, 100);
    scroller->HandleTouchMoveAtX(210, 100);
    scroller->HandleTouchMoveAtX(200, 100);
    scroller->HandleTouchEndAtX(200, 100);
    const std::vector<float> offsets = run(scroller, 200);
    EXPECT_FLOAT_EQ(offsets.back(), -960);
}

TEST_F(KEScrollerTest, DraggingPastALimitMeetsResistanceAndSpringsBack) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    scroller->HandleTouchAtX(100, 100);
    scroller->HandleTouchMoveAtX(150, 100);
    EXPECT_FLOAT_EQ(scroller->getPosX(), 10);  // a fifth of 50
    // Another 1000 of finger travel adds a fifth, 200, to the 10 already there.
    scroller->HandleTouchMoveAtX(1150, 100);
    EXPECT_FLOAT_EQ(scroller->getPosX(), 100);  // 210, held at the extra offset limit
    scroller->HandleTouchEndAtX(1150, 100);

    const std::vector<float> offsets = run(scroller, 200);
    // The way back starts like a page glide: (0 - 100) / 5 = -20, times 0.97, leaving 80.6.
    EXPECT_FLOAT_EQ(offsets.front(), 100 - 20 * 0.97f);
    float previous = 100;
    for (float offset : offsets) {
        EXPECT_GE(offset, 0);
        // Each step back is at least 2 long, so the strip does not creep as it nears the limit,
        // and it must not swing past 0. Only the step that lands on 0 may be shorter; the small
        // allowance is for float rounding.
        if (offset != 0) {
            EXPECT_GE(previous - offset, 2.0f - 1e-4f);
        }
        previous = offset;
    }
    EXPECT_FLOAT_EQ(offsets.back(), 0);

    // The same past the lower limit, on a free strip.
    KEScroller* free = make(KEScrollerHorizontal, 10, 100);
    free->SetPosition(-420, 0);
    free->HandleTouchAtX(400, 100);
    engine::Clock::advanceMilliseconds(1000);
    free->HandleTouchMoveAtX(300, 100);
    // 100 to the left from the lower limit of -420 gives a fifth, 20. A strip without pages
    // springs back to the limit itself.
    EXPECT_FLOAT_EQ(free->getPosX(), -440);
    free->HandleTouchEndAtX(300, 100);
    EXPECT_FLOAT_EQ(run(free, 200).back(), -420);
}

// The speed of a flick is distance / milliseconds x 15, with the time taken as at least 50 ms and
// the result held at 50. A flick of 30 in 200 ms gives 2.25 and glides; 20 in the same time gives
// 1.5 and does not move on at all.
TEST_F(KEScrollerTest, FlicksOfAFreeStripAreTimedAndCapped) {
    struct Case {
        const char* name;
        int distance;
        int ms;
        float speed;  // of the first Update, before friction
    };
    const std::vector<Case> cases = {
        {"slow: stops at once", 20, 200, 0},  // 20 / 200 x 15 = 1.5
        {"just above the minimum", 30, 200, 2.25f},
        {"short gestures count as 50 ms", 100, 10, 30},  // 100 / 50 x 15
        {"capped", 200, 50, 50},                         // 60
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A hundred items put the lower limit at -9420. Even the capped flick glides less than 50
        // x 0.97 / 0.03, about 1617, so friction alone stops these strips.
        KEScroller* scroller = make(KEScrollerHorizontal, 100, 100);
        drag(scroller, 400, 400 - c.distance, c.ms);
        const float start = scroller->getPosX();
        ASSERT_FLOAT_EQ(start, static_cast<float>(-c.distance));
        const std::vector<float> offsets = run(scroller, 2000);
        // Friction is applied before the step, so even the first movement is 0.97 of the starting
        // speed.
        EXPECT_FLOAT_EQ(offsets.front(), start - c.speed * 0.97f);
        if (c.speed == 0) {
            // No Update moves the strip: the first entry equals the start and the second is
            // recognised as the stop.
            EXPECT_EQ(offsets.size(), 2u);
            continue;
        }
        // Friction until the speed falls below 0.5.
        float speed = c.speed;
        float expected = start;
        while (true) {
            speed *= 0.97f;
            // The check comes before the step, so a speed that has dropped under 0.5 no longer
            // moves the strip. From 2.25 that leaves 49 steps.
            if (std::fabs(speed) < 0.5f) {
                break;
            }
            expected -= speed;
        }
        // Rounding adds up over many small float steps, hence the wider tolerance.
        EXPECT_NEAR(offsets.back(), expected, 1e-2);
    }
}

// At the capped speed the strip would run far beyond -420, so the limit has to cut the glide
// short. The fraction reaches 420 / 420 = 1, while the page number of a free strip stays 0.
TEST_F(KEScrollerTest, AFreeStripStopsAtItsLimits) {
    KEScroller* scroller = make(KEScrollerHorizontal, 10, 100);
    drag(scroller, 400, 200, 10);
    EXPECT_FLOAT_EQ(run(scroller, 2000).back(), -420);
    EXPECT_EQ(scroller->getCurrentScreen(), 0);
    EXPECT_FLOAT_EQ(scroller->getCurrentScrollerPercentage(), 1.0f);
}

// Adds up the path and not the net shift: 3 right and 2 left make 5, though the finger ends 1 from
// its start. More than 5 is needed. The flag survives the lift and is cleared by the next
// touch-down.
TEST_F(KEScrollerTest, TheMovedFlagCountsTheDistanceTravelled) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    scroller->HandleTouchAtX(100, 100);
    scroller->HandleTouchMoveAtX(103, 100);
    scroller->HandleTouchMoveAtX(101, 100);
    EXPECT_FALSE(scroller->getIsMoved());  // 5 exactly
    scroller->HandleTouchEndAtX(101, 100);
    EXPECT_FALSE(scroller->getIsMoved());
    EXPECT_FALSE(scroller->getIsTouched());

    scroller->HandleTouchAtX(100, 100);
    EXPECT_TRUE(scroller->getIsTouched());
    scroller->HandleTouchMoveAtX(106, 100);
    EXPECT_TRUE(scroller->getIsMoved());
    scroller->HandleTouchEndAtX(106, 100);
    EXPECT_TRUE(scroller->getIsMoved());
    scroller->HandleTouchAtX(100, 100);
    EXPECT_FALSE(scroller->getIsMoved());
}

TEST_F(KEScrollerTest, AFingerLeavingTheAreaEndsTheDrag) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    scroller->SetScrollAreaRect(engine::Rect{{0, 50}, {480, 100}});
    scroller->HandleTouchAtX(300, 100);
    scroller->HandleTouchMoveAtX(250, 100);
    // The area ends at y 150. The move that leaves it still shifts the strip by its 50 and then
    // ends the drag as a lift would, with left as the last direction.
    scroller->HandleTouchMoveAtX(200, 200);  // out above the area, still moving left
    EXPECT_FLOAT_EQ(scroller->getPosX(), -100);
    scroller->HandleTouchEndAtX(200, 200);  // lifting outside adds nothing
    EXPECT_FLOAT_EQ(run(scroller, 200).back(), -480);

    KEScroller* other = make(KEScrollerHorizontalPaged, 3, 480);
    // A touch that goes down outside starts nothing, so the move and lift after it are ignored as
    // well.
    other->HandleTouchAtX(100, 600);  // outside: no drag
    other->HandleTouchMoveAtX(50, 600);
    other->HandleTouchEndAtX(50, 600);
    EXPECT_FLOAT_EQ(other->getPosX(), 0);
    EXPECT_FALSE(other->getIsTouched());
}

// Switching off stops the work of Update only: the finger still moves the strip to -100, but there
// is no glide, and page and fraction keep their 0 even at -480.
TEST_F(KEScrollerTest, ADisabledScrollerDragsButNeitherGlidesNorCounts) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    scroller->setIsEnable(false);
    drag(scroller, 300, 200, 100);
    EXPECT_FLOAT_EQ(scroller->getPosX(), -100);
    scroller->SetPosition(-480, 0);
    scroller->Update(0);
    EXPECT_FLOAT_EQ(scroller->getPosX(), -480);
    EXPECT_EQ(scroller->getCurrentScreen(), 0);
    EXPECT_FLOAT_EQ(scroller->getCurrentScrollerPercentage(), 0);
}

TEST_F(KEScrollerTest, TheFractionRunsFromFirstToLastAndIsZeroWithoutRange) {
    struct Case {
        KEScrollerType type;
        int screens;
        int distance;
        engine::Point offset;
        float fraction;
    };
    const std::vector<Case> cases = {
        {KEScrollerHorizontalPaged, 3, 480, {0, 0}, 0},
        {KEScrollerHorizontalPaged, 3, 480, {-720, 0}, 0.75f},
        {KEScrollerHorizontalPaged, 3, 480, {-1000, 0}, 1},
        {KEScrollerHorizontalPaged, 3, 480, {50, 0}, 0},
        {KEScrollerVerticalPaged, 3, 320, {0, 160}, 0.25f},
        {KEScrollerVerticalPaged, 3, 320, {0, 700}, 1},
        {KEScrollerVerticalPaged, 3, 320, {0, -50}, 0},
        {KEScrollerHorizontalPaged, 1, 480, {0, 0}, 0},
        {KEScrollerHorizontalPaged, 1, 480, {-50, 0}, 0},
        {KEScrollerVerticalPaged, 1, 320, {0, 50}, 0},
    };
    // Offsets outside the limits are held at the ends: -1000 of -960 counts as 1, and 50 on the
    // wrong side as 0. A single page has a range of 0, where the fraction has to be 0 instead of a
    // division by zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.offset.x << "," << c.offset.y);
        KEScroller* scroller = make(c.type, c.screens, c.distance);
        scroller->SetPosition(c.offset.x, c.offset.y);
        scroller->UpdateCurrentScrollerPercentage();
        EXPECT_FLOAT_EQ(scroller->getCurrentScrollerPercentage(), c.fraction);
    }
    // With no distance between pages the offset cannot be divided into pages; the number falls
    // back to 0.
    KEScroller* noDistance = make(KEScrollerHorizontalPaged, 3, 0);
    noDistance->SetPosition(-10, 0);
    EXPECT_EQ(noDistance->GetCurrentScreenNumber(), 0);
}

TEST_F(KEScrollerTest, TweensToPagesWithinTheLimits) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    // Runs the tweens without updating the scroller, so no glide mixes into the results. The 31
    // steps are enough for each tween here to end.
    const auto finish = [] {
        for (int i = 0; i < 31; ++i) {
            lumora::Tweener::UpdateTweens();
        }
    };
    scroller->TweenTo(kestrane::KETweenToNext);
    // Only the axis of the strip is tweened; the other one counts as completed from the start.
    EXPECT_FALSE(scroller->getIsTweenXCompleted());
    EXPECT_TRUE(scroller->getIsTweenYCompleted());
    finish();
    EXPECT_FLOAT_EQ(scroller->getPosX(), -480);
    EXPECT_TRUE(scroller->getIsTweenXCompleted());

    scroller->TweenTo(kestrane::KETweenToNext);
    scroller->TweenTo(kestrane::KETweenToNext);  // already the last: tweens there again
    finish();
    EXPECT_FLOAT_EQ(scroller->getPosX(), -960);
    scroller->TweenTo(kestrane::KETweenToFirst);
    finish();
    EXPECT_FLOAT_EQ(scroller->getPosX(), 0);

    // There is no page 5 among three, so no tween may be started.
    scroller->TweenTo(5);
    EXPECT_FALSE(lumora::Tweener::IsTweenerActive());
    // Works relative to the current offset and on both axes, even on a horizontal strip.
    scroller->TweenBy(engine::Point{-100, 20});
    finish();
    EXPECT_FLOAT_EQ(scroller->getPosX(), -100);
    EXPECT_FLOAT_EQ(scroller->getPosY(), 20);

    // Free strips tween any page index to the start.
    KEScroller* free = make(KEScrollerHorizontal, 10, 100);
    free->SetPosition(-200, 0);
    free->TweenTo(3);
    finish();
    EXPECT_FLOAT_EQ(free->getPosX(), 0);
}

// A child's place is its start place plus the strip's offset: 100 - 480 = -380 and 50 + 5 = 55.
// Computing it from the start place keeps repeated moves from adding up.
TEST_F(KEScrollerTest, ChildrenMoveWithTheStripFromTheirOwnStartPlaces) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    const auto child = [](float x, float y) {
        auto* object = new lumora::LMRBasicObject();
        object->Initialize(20, 10, false, 0, 1, 0, 1);
        object->SetCenter(x, y);
        return object;
    };
    lumora::LMRBasicObject* a = child(100, 50);
    lumora::LMRBasicObject* b = child(580, 60);
    scroller->AddChild(a);
    scroller->AddChild(b);
    scroller->SetPosition(-480, 5);
    EXPECT_FLOAT_EQ(a->GetCenterX(), -380);
    EXPECT_FLOAT_EQ(a->GetCenterY(), 55);
    EXPECT_FLOAT_EQ(b->GetCenterX(), 100);

    // The references pass back to the caller.
    scroller->RemoveAllChildrens();
    // Children and start places belong together by position, so both arrays have to be emptied
    // together.
    EXPECT_EQ(scroller->getChildrens()->count(), 0u);
    EXPECT_EQ(scroller->getArrayOfInitialPositions()->count(), 0u);
    a->release();
    b->release();

    lumora::LMRBasicObject* c = child(10, 10);
    lumora::LMRBasicObject* d = child(20, 20);
    engine::Array* more = engine::Array::create();
    more->addObject(c);
    more->addObject(d);
    scroller->AddChildersFromArray(more);
    // The start places were noted while the strip stood at (-480, 5), yet c lands at 10 + 1 = 11:
    // they are taken as they are, without the offset at that time.
    scroller->SetPosition(1, 1);
    EXPECT_FLOAT_EQ(c->GetCenterX(), 11);
    EXPECT_FLOAT_EQ(d->GetCenterY(), 21);
    // c and d go with the scroller.
}

// From the centre (200, 100) and the size 100 x 50 the box starts at (150, 75). With the scale of
// 2 it would start at (100, 50) and be twice as large.
TEST_F(KEScrollerTest, AreasFromAnObjectAreItsUnscaledBoxAboutItsCentre) {
    KEScroller* scroller = make(KEScrollerHorizontalPaged, 3, 480);
    auto* area = engine::autoreleased(new lumora::LMRBasicObject());
    area->Initialize(100, 50, false, 0, 1, 0, 1);
    area->SetScalingFactor(2);
    area->SetCenter(200, 100);
    scroller->SetScrollAreaRect(area);
    scroller->SetClippingRect(area);
    EXPECT_EQ(scroller->getScrollRect(), (engine::Rect{{150, 75}, {100, 50}}));
    EXPECT_EQ(scroller->getClippingRect(), (engine::Rect{{150, 75}, {100, 50}}));
    // Without an argument the clip goes back to the whole design area.
    scroller->SetClippingRect();
    EXPECT_EQ(scroller->getClippingRect(), (engine::Rect{{0, 0}, {480, 320}}));

    scroller->setScrollAreaObject(area);
    // One reference belongs to the pool and one to the scroller. Setting the same object again
    // must leave the count as it is, or each repeated call would leak a reference.
    EXPECT_EQ(area->retainCount(), 2);
    scroller->setScrollAreaObject(area);
    EXPECT_EQ(area->retainCount(), 2);
}
