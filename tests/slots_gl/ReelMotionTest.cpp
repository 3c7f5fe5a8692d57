// The reel display's motion stepped frame by frame: stops, moving strips, anticipation and quick
// stop on the fixture machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/slots_gl/ReelTestSupport.h"

namespace {

using kestrane::ReelStripSimulator;
using reels_test::gridOfStops;
using reels_test::ReelDisplayTest;

// Stops whose windows hold no bonus symbol (11) and no tall symbol.
const std::vector<int> kPlainStops = {0, 0, 3, 0, 0};

// One spin setup of the table below. The values go straight to the display's two tween setters,
// and `name` labels a failure through SCOPED_TRACE.
struct MotionCase {
    const char* name;
    // Negative values make the reel dip below its rest before it returns; the test checks the dip
    // only for those.
    float stopPeakDistance;
    float velocityMax;
    int quickStopAtFrame;  // 0: none
};

class ReelMotionTest : public ReelDisplayTest {
protected:
    // What one watched spin leaves behind. The first three vectors are indexed by reel from 0, and
    // a stop frame of -1 means that the reel did not stop within the frame limit.
    struct Run {
        std::vector<int> stopFrames;
        std::vector<float> lowestOffsets;
        std::vector<float> finalOffsets;
        std::vector<std::string> journal;
    };

    // Spins to the stops and records, per reel, the frame it stopped and the lowest offset it passed.
    Run spinAndWatch(const std::vector<int>& stops, int quickStopAtFrame = 0) {
        // The journal registers itself for the completion notification when constructed, and the
        // callback is set before the spin starts, so even the earliest reel stop is recorded.
        auto* journal = new reels_test::SpinJournal();
        reels->setCallbackFunctionAndObj(&reels_test::SpinJournal::onReel, journal);
        spin(gridOfStops(stops));
        Run run;
        run.stopFrames.assign(5, -1);
        // The start value lies far above any real offset, so the first frame's offset replaces it.
        run.lowestOffsets.assign(5, 1e9f);
        for (int frameNumber = 1; frameNumber <= 2000 && reels->getIsSpinning(); ++frameNumber) {
            // Frames count from 1, so the default 0 matches none. The request goes in before the
            // frame's update, which therefore already works on the shortened strips.
            if (frameNumber == quickStopAtFrame) {
                reels->QuickStopRequested();
            }
            // Skips drawing only: the update still runs, and so do the queued notifications that
            // bring "completed" to the journal.
            frame(false);
            for (int reel = 0; reel < 5; ++reel) {
                run.lowestOffsets[reel] = std::min(run.lowestOffsets[reel], reels->GetReelOffset(reel));
                // A stopped reel stays stopped for the rest of the loop, so the check for a
                // negative entry keeps the first frame instead of overwriting it.
                if (reels->IsReelStopped(reel) && run.stopFrames[reel] < 0) {
                    run.stopFrames[reel] = frameNumber;
                }
            }
        }
        // Later frames must not report the spin again.
        for (int i = 0; i < 120; ++i) {
            frame(false);
        }
        // Read after the extra frames, so a reel that drifts after stopping fails the rest check
        // too.
        for (int reel = 0; reel < 5; ++reel) {
            run.finalOffsets.push_back(reels->GetReelOffset(reel));
        }
        // The entries are copied out first because the release below may destroy the journal. The
        // callback is cleared before that release so that the display does not go on calling it.
        run.journal = journal->entries;
        reels->setCallbackFunctionAndObj(nullptr, static_cast<engine::Object*>(nullptr));
        journal->release();
        return run;
    }
};

TEST_F(ReelMotionTest, ReelsStopLeftToRightExactlyAtRestWithOneCallbackEachAndOneCompletion) {
    const MotionCase cases[] = {
        {"defaults", 40.0f, 20.0f, 0},
        {"negative peak distance", -30.0f, 20.0f, 0},
        {"fast reels", 40.0f, 33.0f, 0},
        {"quick stop", 40.0f, 20.0f, 12},
    };
    const std::vector<std::string> expectedJournal = {"reel 0", "reel 1", "reel 2",
                                                      "reel 3", "reel 4", "completed"};
    // The cases share one display, so each sets both factors anew; a value from the previous case
    // would otherwise carry over.
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        reels->setTweenFactorStopPeakDistance(c.stopPeakDistance);
        reels->setTweenFactorVelocityMax(c.velocityMax);
        const Run run = spinAndWatch(kPlainStops, c.quickStopAtFrame);
        for (int reel = 0; reel < 5; ++reel) {
            SCOPED_TRACE("reel " + std::to_string(reel));
            ASSERT_GT(run.stopFrames[reel], 0);
            // Strictly greater: two reels stopping on the same frame fail, also in the quick stop
            // case.
            if (reel > 0) {
                EXPECT_GT(run.stopFrames[reel], run.stopFrames[reel - 1]);
            }
            // An exact float comparison: the reel has to land on 260 itself, not merely close to
            // it.
            EXPECT_EQ(run.finalOffsets[reel], kAnchorY);
            if (c.stopPeakDistance < 0) {
                EXPECT_LT(run.lowestOffsets[reel], kAnchorY);  // ran past its rest and came back
            }
        }
        EXPECT_EQ(run.journal, expectedJournal);
        EXPECT_EQ(std::vector<int>(reels->GetCurrentGrid(), reels->GetCurrentGrid() + 15),
                  gridOfStops(kPlainStops));
    }
}

TEST_F(ReelMotionTest, MovingStripsRunThroughTheBufferToTheTargetWithThePreviousRowsBelow) {
    // Spin once so that the previous grid is known, then again.
    spin(gridOfStops({4, 3, 3, 1, 0}));
    ASSERT_GT(runUntilStopped(), 0);
    const std::vector<int> previous = gridOfStops({4, 3, 3, 1, 0});
    spin(gridOfStops(kPlainStops));
    for (int reel = 0; reel < 5; ++reel) {
        SCOPED_TRACE("reel " + std::to_string(reel));
        // The symbols run before the stop grow by five per reel: 25 for the first, 45 for the
        // last. With one entry above, three previous rows and one below, the lengths go from 30 to
        // 50.
        const int buffer = 25 + 5 * reel;
        ASSERT_EQ(reels->GetMovingStripLength(reel), buffer + 3 + 2);
        const std::vector<int>& moving = reels->GetMovingStrip(reel);
        const auto& strip = reels_test::strips()[static_cast<std::size_t>(reel)];
        const int stop = kPlainStops[static_cast<std::size_t>(reel)];
        const std::size_t n = strip.size();
        // Adding n before subtracting keeps the unsigned index from wrapping below zero. The first
        // reel has stop 0 and 16 symbols, so (0 + 16 - 1) % 16 gives 15, the strip's last symbol.
        EXPECT_EQ(moving[0],
                  strip[(static_cast<std::size_t>(stop) + n - 1) % n]);  // the symbol above the stop
        // The buffer can be longer than the strip, so the index wraps: on the first reel, entry j
        // = 16 is the stop symbol again.
        for (int j = 0; j < buffer; ++j) {
            EXPECT_EQ(moving[static_cast<std::size_t>(1 + j)], strip[static_cast<std::size_t>(stop + j) % n]);
        }
        for (int row = 0; row < 3; ++row) {  // the rows in view when the spin starts
            EXPECT_EQ(moving[static_cast<std::size_t>(1 + buffer + row)],
                      previous[static_cast<std::size_t>(row * 5 + reel)]);
        }
        // One entry lies below the view and repeats the previous bottom row, whose cells start at
        // index 10.
        EXPECT_EQ(moving[static_cast<std::size_t>(1 + buffer + 3)],
                  previous[static_cast<std::size_t>(10 + reel)]);
        // At rest, entry 1 sits in the top row. Raising the strip by the buffer puts the previous
        // top row there instead: 260 + 25 * 40 = 1260 for the first reel. The offset then falls
        // towards 260.
        EXPECT_EQ(reels->GetReelOffset(reel), kAnchorY + static_cast<float>(buffer) * kCell);
    }
}

TEST_F(ReelMotionTest, BonusSymbolsMarkTheReelsAfterThemAndLengthenTheirSpin) {
    // Windows with the bonus symbol 11 on each reel, and windows without it.
    const std::vector<int> bonusStops = {13, 5, 0, 5, 7};
    struct Case {
        const char* name;
        std::vector<bool> bonusOnReel;
        std::vector<bool> anticipated;
    };
    // The names count reels from 1, the vectors from 0. A reel is anticipated once two reels
    // before it hold the bonus symbol.
    const Case cases[] = {
        {"bonus on reels 1 and 2", {true, true, false, false, false}, {false, false, true, true, true}},
        {"bonus on reels 1 and 3", {true, false, true, false, false}, {false, false, false, true, true}},
        {"one bonus only", {false, false, false, true, false}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> stops;
        for (std::size_t reel = 0; reel < 5; ++reel) {
            stops.push_back(c.bonusOnReel[reel] ? bonusStops[reel] : kPlainStops[reel]);
        }
        spin(gridOfStops(stops));
        int expectedLength = 0;
        for (int reel = 0; reel < 5; ++reel) {
            SCOPED_TRACE("reel " + std::to_string(reel));
            EXPECT_EQ(reels->IsReelAnticipated(reel), c.anticipated[static_cast<std::size_t>(reel)]);
            int buffer = 25 + 5 * reel;
            // An anticipated reel adds 0.8 of the length of the reel before it, so the lengths
            // build on each other. With bonuses on the first two reels, the third gets 35 + 35 *
            // 0.8 = 63, length 68; the fourth gets 40 + 68 * 0.8 = 94.4, cut to 94, length 99.
            if (c.anticipated[static_cast<std::size_t>(reel)]) {
                buffer =
                    static_cast<int>(static_cast<float>(buffer) + static_cast<float>(expectedLength) * 0.8f);
            }
            expectedLength = buffer + 5;
            EXPECT_EQ(reels->GetMovingStripLength(reel), expectedLength);
        }
        ASSERT_GT(runUntilStopped(), 0);
    }
}

TEST_F(ReelMotionTest, StopsFindTheFirstWindowAndAColumnOffTheStripLandsOnItsOwnSymbols) {
    // Reel 5 shows 1, 2, 3 at positions 4 and 12: the first one is taken.
    spin(gridOfStops({2, 1, 4, 2, 12}));
    // The grid carries symbols but no positions, so the 12 used to build it is lost and the search
    // from the strip's start finds 4.
    EXPECT_EQ(reels->GetStopIndex(4), 4);
    ASSERT_GT(runUntilStopped(), 0);

    // A column no window of its strip shows (as steering puts there) keeps the stop and lands on
    // the grid's symbols.
    std::vector<int> grid = gridOfStops({0, 0, 3, 0, 0});
    // Indices 2, 7 and 12 are the third reel's column from top to bottom. Its strip holds a single
    // 9, so no window can match three.
    grid[2] = 9;
    grid[7] = 9;
    grid[12] = 9;
    spin(grid);
    // This is the stop left by the previous spin, not the 3 from which the rest of this grid was
    // built.
    EXPECT_EQ(reels->GetStopIndex(2), 4);
    const std::vector<int>& moving = reels->GetMovingStrip(2);
    // Entries 1 to 3 come to rest in view. They carry the grid's symbols in place of the strip's
    // 5, 0, 1 at stop 4.
    EXPECT_EQ(std::vector<int>(moving.begin() + 1, moving.begin() + 4), (std::vector<int>{9, 9, 9}));
    ASSERT_GT(runUntilStopped(), 0);
    EXPECT_EQ(std::vector<int>(reels->GetCurrentGrid(), reels->GetCurrentGrid() + 15), grid);
}

TEST_F(ReelMotionTest, QuickStopShortensFarReelsOnlyOnceAndNeverTheirFirstEntriesNorAnticipatedReels) {
    spin(gridOfStops(kPlainStops));
    const int normalFrames = runUntilStopped();
    ASSERT_GT(normalFrames, 0);

    // Bonus symbols on reels 1 and 2 mark reels 3 to 5 for anticipation.
    const std::vector<int> stops = {13, 5, 3, 0, 0};
    spin(gridOfStops(stops));
    frame(false);
    std::vector<std::vector<int>> before;
    std::vector<float> offsetsBefore;
    for (int reel = 0; reel < 5; ++reel) {
        // The strip is copied, because comparing against the live one after the request would
        // prove nothing.
        before.push_back(reels->GetMovingStrip(reel));
        offsetsBefore.push_back(reels->GetReelOffset(reel));
    }
    reels->QuickStopRequested();
    EXPECT_TRUE(reels->getIsQuickStop());
    std::vector<std::vector<int>> after;
    for (int reel = 0; reel < 5; ++reel) {
        SCOPED_TRACE("reel " + std::to_string(reel));
        const std::vector<int>& moving = reels->GetMovingStrip(reel);
        after.push_back(moving);
        // These five entries include the three that land in view, so shortening must cut behind
        // them to keep the result.
        EXPECT_EQ(std::vector<int>(moving.begin(), moving.begin() + 5),
                  std::vector<int>(before[reel].begin(), before[reel].begin() + 5));
        if (reel >= 2) {  // from the first anticipated reel on, nothing changes
            EXPECT_EQ(moving, before[reel]);
            EXPECT_EQ(reels->GetReelOffset(reel), offsetsBefore[reel]);
        } else {
            // A lower offset leaves less distance to run to the rest position.
            EXPECT_LT(reels->GetReelOffset(reel), offsetsBefore[reel]);
        }
    }
    reels->QuickStopRequested();  // a second request changes nothing
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_EQ(reels->GetMovingStrip(reel), after[reel]);
    }
    ASSERT_GT(runUntilStopped(), 0);

    // Without anticipation every reel is shortened and the spin ends sooner, on the same grid.
    spin(gridOfStops(kPlainStops));
    frame(false);
    reels->QuickStopRequested();
    const int quickFrames = runUntilStopped();
    ASSERT_GT(quickFrames, 0);
    // One frame ran before the request and is not in quickFrames, while normalFrames counts from
    // the start of its spin; the 1 makes the two comparable.
    EXPECT_LT(quickFrames + 1, normalFrames);
    EXPECT_EQ(std::vector<int>(reels->GetCurrentGrid(), reels->GetCurrentGrid() + 15),
              gridOfStops(kPlainStops));
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_EQ(reels->GetReelOffset(reel), kAnchorY);
    }
}

}  // namespace
