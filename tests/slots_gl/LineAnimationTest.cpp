// The win-line display: where its boxes and segments go, how it maps them to the window, its cycle
// of winning lines and its colours.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/platform/Random.h"
#include "studio/slots/LineAnimation.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/slots_gl/ReelTestSupport.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using kestrane::LineAnimation;
using kestrane::ResultData;

// Takes the boxes and the segments' window points instead of drawing them.
class RecordingLines : public LineAnimation {
public:
    // Boxes and segments go into the same journal, so a comparison with an expected list checks
    // their order as well as their contents.
    void DrawSquareBoxForSymbol(int cell) override { journal.push_back("box " + std::to_string(cell)); }

    std::vector<std::string> journal;

protected:
    // The colour argument is dropped here, so colours are checked separately by the drawing test
    // at the end. Coordinates and thickness are cut to whole numbers, which keeps the expected
    // strings exact.
    void DrawSegment(engine::Point from, engine::Point to, const float*, float thickness) override {
        journal.push_back("line " + text(from) + " " + text(to) + " w" +
                          std::to_string(static_cast<int>(thickness)));
    }

private:
    static std::string text(engine::Point p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
};

// A result whose n-th winning line is pay line lineIds[n] counting counts[n] cells.
ResultData resultWith(const std::vector<int>& lineIds, const std::vector<int>& counts) {
    // Both vectors are read with the same index, so counts needs an entry for every lineId. Two
    // empty vectors give a result with no winning lines. Symbol 1 and win 10 are fixed fillers
    // that these tests never check.
    ResultData result;
    result.numWinningLines = static_cast<int>(lineIds.size());
    for (std::size_t n = 0; n < lineIds.size(); ++n) {
        result.winningLines[n].lineId = lineIds[n];
        result.winningLines[n].count = counts[n];
        result.winningLines[n].symbol = 1;
        result.winningLines[n].win = 10;
    }
    return result;
}

class LineAnimationTest : public testing::Test {
protected:
    void SetUp() override {
        // Five columns by three rows number the cells row by row: 0 to 4 on top, 5 to 9 in the
        // middle, 10 to 14 at the bottom. The expected boxes rely on this.
        slots_test::setMachine(5, 3, 9, 10, 11, 0);
        reels_test::setFixtureLines();  // line 0 the middle row, 1 the top, 2 the bottom
        // The origin is the centre of the top left cell. Column c is therefore centred at x 100 +
        // 40c, and the rows at y 300, 250 and 200.
        lines = new RecordingLines();
        // Origin (100, 300), cells 40 x 50: the middle row's centres are at y 250.
        lines->LoadContent({100, 300}, {40, 50}, 36, "none", 120);
    }
    // Runs before the members below are destroyed, so the display scope and the state guard are
    // still in place when the lines are released.
    void TearDown() override { lines->release(); }

    // Both members are constructed before SetUp touches the machine's shared state, and outlive
    // TearDown.
    testing_support::DisplayScope display{false};
    slots_test::SlotStateGuard guard;
    RecordingLines* lines = nullptr;
};

// Counted cells get a box. The path then starts at the last box's right edge, passes through the
// centres of the remaining cells and ends at the last cell's right edge. With three cells counted,
// the third is centred at 180, so the path runs from 200 through 220 and 260 to 280. With five
// counted nothing remains, and no segment is drawn.
TEST_F(LineAnimationTest, BoxesOnTheCountedCellsAndSegmentsThroughTheRestToTheRightEdge) {
    struct Case {
        const char* name;
        bool hd;
        float factor;
        int widthOffset, heightOffset;
        bool widePhone;
        int count;
        std::vector<std::string> journal;
    };
    // HD doubles lengths and the factor multiplies them again. HD at 0.5 gives a scale of 1, so
    // with offsets 12 and 7 the fourth cell's edge (240, 250) lands on (252, 257). On the wide
    // phone the scale is 2 and the two offsets of 30 have no effect: x moves by 88 instead, so
    // edge 160 becomes 320 + 88 = 408, y 250 becomes 500 and the thickness 5 becomes 10.
    const std::vector<Case> cases = {
        {"three cells",
         false,
         1.0f,
         0,
         0,
         false,
         3,
         {"box 5", "box 6", "box 7", "line 200,250 220,250 w5", "line 220,250 260,250 w5",
          "line 260,250 280,250 w5"}},
        {"five cells", false, 1.0f, 0, 0, false, 5, {"box 5", "box 6", "box 7", "box 8", "box 9"}},
        {"four cells, HD at half size in a letterbox",
         true,
         0.5f,
         12,
         7,
         false,
         4,
         {"box 5", "box 6", "box 7", "box 8", "line 252,257 272,257 w5", "line 272,257 292,257 w5"}},
        {"two cells on a wide phone, HD",
         true,
         1.0f,
         30,
         30,
         true,
         2,
         {"box 5", "box 6", "line 408,500 448,500 w10", "line 448,500 528,500 w10",
          "line 528,500 608,500 w10", "line 608,500 648,500 w10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        // All five settings are written on every pass, so no value from the previous case carries
        // over.
        settings->setIsHDDisplay(c.hd);
        settings->setResolutionHandler(c.factor);
        settings->setscreenWidthOffset(c.widthOffset);
        settings->setscreenHeightOffset(c.heightOffset);
        settings->setIsIPhone5(c.widePhone);
        const ResultData result = resultWith({0}, {c.count});
        lines->DisplayLineAnimationForResult(&result);
        // Emptied between choosing the result and drawing, so the comparison covers what this one
        // Draw call emits.
        lines->journal.clear();
        lines->Draw();
        EXPECT_EQ(lines->journal, c.journal);
    }
}

TEST_F(LineAnimationTest, ThePreviewDrawsEachSelectedPayLineFromEdgeToEdge) {
    lines->DrawLines(2);
    EXPECT_EQ(lines->journal,
              (std::vector<std::string>{
                  "line 80,250 100,250 w5", "line 100,250 140,250 w5", "line 140,250 180,250 w5",
                  "line 180,250 220,250 w5", "line 220,250 260,250 w5", "line 260,250 280,250 w5",
                  "line 80,300 100,300 w5", "line 100,300 140,300 w5", "line 140,300 180,300 w5",
                  "line 180,300 220,300 w5", "line 220,300 260,300 w5", "line 260,300 280,300 w5"}));
}

TEST_F(LineAnimationTest, EachWinningLineShowsSixtyFramesAndTheCycleCompletesOnTheWrap) {
    const ResultData none = resultWith({}, {});
    // With no winning lines the cycle counts as complete at once, so a caller waiting for it does
    // not hang. Drawing then emits nothing and the first highlighted cell is -1.
    lines->DisplayLineAnimationForResult(&none);
    EXPECT_EQ(lines->GetActiveLine(), kestrane::SlotSentinels::kNoWinLine);
    EXPECT_TRUE(lines->IsCycleComplete());
    lines->Draw();
    EXPECT_TRUE(lines->journal.empty());
    EXPECT_EQ(lines->GetLineToHighlight()[0], -1);

    const ResultData three = resultWith({2, 0, 1}, {3, 4, 5});
    lines->DisplayLineAnimationForResult(&three);
    std::vector<int> active;
    std::vector<bool> complete;
    for (int frame = 0; frame < 300; ++frame) {
        active.push_back(lines->GetActiveLine());
        complete.push_back(lines->IsCycleComplete());
        lines->Update();
    }
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(active[static_cast<std::size_t>(frame)], (frame / 60) % 3);
        EXPECT_EQ(complete[static_cast<std::size_t>(frame)], frame >= 180);
    }
    // The n-th winning line's cells and count, in the result's order.
    lines->DisplayLineAnimationForResult(&three);
    EXPECT_EQ(std::vector<int>(lines->GetLineToHighlight(), lines->GetLineToHighlight() + 5),
              (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(lines->GetNumberOfSymbolsInActiveLine(), 3);
    EXPECT_EQ(lines->GetNumberOfLinesWon(), 3);
}

TEST_F(LineAnimationTest, ColoursHaveOneStrongComponentAndLeaveTheOutcomeStreamsAlone) {
    // These are copies of the generators, taken before any colour is made, so they keep the state
    // that the shared ones must still have afterwards.
    const engine::Random::Lrand48 lrandBefore = engine::Random::lrand48();
    const engine::Random::Mt19937 spinsBefore = engine::Random::spins();
    for (int i = 0; i < 1000; ++i) {
        float rgb[3];
        LineAnimation::RandomLineColour(rgb);
        int strong = 0;
        int damped = 0;
        for (float component : rgb) {
            // The strong limit is about 0.608 and the damped one about 0.398, so no component can
            // count as both. One strong and two damped therefore account for all three. The 1e-6
            // allows for float rounding at the limits.
            strong += component >= 155.0f / 255.0f - 1e-6f;
            damped += component <= 0.4f * 254.0f / 255.0f + 1e-6f;
        }
        ASSERT_EQ(strong, 1) << rgb[0] << " " << rgb[1] << " " << rgb[2];
        ASSERT_EQ(damped, 2) << rgb[0] << " " << rgb[1] << " " << rgb[2];
    }
    engine::Random::Lrand48 lrandAfter = engine::Random::lrand48();
    engine::Random::Mt19937 spinsAfter = engine::Random::spins();
    engine::Random::Lrand48 lrandExpected = lrandBefore;
    engine::Random::Mt19937 spinsExpected = spinsBefore;
    // One draw from each copy is compared: had the colours used either stream, it would have moved
    // on and its next value would be expected to differ. Drawing from copies leaves the shared
    // generators where they were.
    EXPECT_EQ(lrandAfter.next(), lrandExpected.next());
    EXPECT_EQ(spinsAfter.next(), spinsExpected.next());
}

TEST(LineAnimationDrawing, SegmentsReachTheSurfaceInTheLinesColour) {
    // Declared first and so destroyed last: the context exists from before the lines load until
    // after they are released.
    testing_support::HeadlessGL gl(320, 200);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope display(false);
    slots_test::SlotStateGuard guard;
    slots_test::setMachine(5, 3, 9, 10, 11, 0);
    reels_test::setFixtureLines();
    auto* lines = new LineAnimation();
    lines->LoadContent({40, 150}, {40, 40}, 36, "none", 120);
    const ResultData result = resultWith({0}, {2});
    lines->DisplayLineAnimationForResult(&result);
    gl.beginDirectDrawing(0, 0, 0, 1);
    lines->Draw();
    gl.readBack();
    const float* colour = lines->GetLineColour(0);
    // Colour components run from 0 to 1 and the pixels from 0 to 255. Adding 0.5 before the cast
    // rounds to nearest, since the cast alone would cut downwards.
    const auto expected = [&](int i) { return static_cast<std::uint8_t>(colour[i] * 255.0f + 0.5f); };
    // On the middle row (y 110) from the second box's right edge (100) to the last cell's (220).
    for (int x : {110, 130, 170, 210}) {
        EXPECT_TRUE(testing_support::rgbNear(gl.pixel(x, 110), expected(0), expected(1), expected(2), 3))
            << x << ": " << testing_support::describe(gl.pixel(x, 110));
    }
    // Two points lie ten units above and below the segment and bound its thickness. (90, 110) is
    // inside the second box, before the path starts, and (230, 110) is past the last cell's edge
    // at 220.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{130, 120}, {130, 100}, {90, 110}, {230, 110}}) {
        EXPECT_TRUE(testing_support::rgbNear(gl.pixel(x, y), 0, 0, 0)) << x << "," << y;
    }
    lines->release();
}

}  // namespace
