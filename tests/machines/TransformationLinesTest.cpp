// The hold-and-respin machine's win lines: the boxes of each winning line in turn and their colour,
// and the preview's colours and segment ends, on the plain, HD and scaled window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Settings/EngineUtils.h"
#include "game/machines/CustomLine.h"
#include "game/machines/transformation/TransformationEvaluator.h"
#include "game/machines/transformation/TransformationLineAnimation.h"
#include "game/state/GameUtils.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "tests/slots/SlotTestSupport.h"

namespace {

using oxb::TransformationLineAnimation;

// Records the boxes' cells and the segments as GLUtils would get them.
class RecordedLines : public TransformationLineAnimation {
public:
    // One recorded stroke in window coordinates. Only red, green and blue are kept; the fourth
    // colour value is dropped.
    struct Segment {
        engine::Point from;
        engine::Point to;
        float colour[3];
        float width;
    };
    // Notes the cell and then lets the real method run, so its own work is still exercised.
    void DrawSquareBoxForSymbol(int cell) override {
        boxes.push_back(cell);
        TransformationLineAnimation::DrawSquareBoxForSymbol(cell);
    }
    std::vector<int> boxes;
    std::vector<Segment> segments;

protected:
    // Records in place of drawing. The base method isn't called, so the preview can be checked as
    // plain numbers.
    void DrawSegment(engine::Point from, engine::Point to, const float colour[4], float width) override {
        segments.push_back({from, to, {colour[0], colour[1], colour[2]}, width});
    }
};

class TransformationLinesTest : public testing::Test {
protected:
    static constexpr float kW = 45.0f;
    static constexpr float kH = 45.0f;
    void SetUp() override {
        slots_test::setMachine(16, 1, 9, 0, kestrane::SlotSentinels::kNoSuchSymbol,
                               kestrane::SlotSentinels::kNoSuchSymbol);
        // Frames each winning line stays up. The loop counts in the tests below depend on this 60.
        kestrane::SlotEngineConstants::lineAnimDuration = 60;
        evaluator = new oxb::TransformationEvaluator();  // installs the forty lines
        lines = new RecordedLines();
        // Cell 0 is centred on (150, 250) and cells are 45 apart. Rows go down as y falls, so
        // cells 1 to 3 lie at y 205, 160 and 115, and the next columns at x 195 and 240.
        lines->LoadContent({150.0f, 250.0f}, {kW, kH}, 45.0f, "symbols", 120);
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
    }
    void TearDown() override {
        lines->release();
        evaluator->release();
        // The display settings belong to a shared object, so the HD and scaled cases must be
        // undone before another test runs.
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
    }
    static kestrane::ResultData twoWinningLines() {
        kestrane::ResultData result;
        result.numWinningLines = 2;
        result.winningLines[0].lineId = 4;
        result.winningLines[0].count = 4;
        result.winningLines[1].lineId = 21;
        result.winningLines[1].count = 4;
        result.totalWin = 100;
        return result;
    }

    slots_test::SlotStateGuard guard;
    oxb::TransformationEvaluator* evaluator = nullptr;
    RecordedLines* lines = nullptr;
};

TEST_F(TransformationLinesTest, EachWinningLineShowsItsFourBoxesForSixtyFramesInTurn) {
    lines->UseElementColour();
    const kestrane::ResultData result = twoWinningLines();
    lines->DisplayLineAnimationForResult(&result);
    const std::vector<int> first = {0, 1, 2, 3};
    const std::vector<int> second = {3, 2, 5, 8};
    // Three showings for two winning lines: the third checks that the display wraps round to the
    // first line.
    const std::vector<std::vector<int>> expected = {first, second, first};
    for (int shown = 0; shown < 3; ++shown) {
        for (int frame = 0; frame < 60; ++frame) {
            lines->boxes.clear();
            lines->Draw();
            // Drawing comes before the update, so frame 0 shows the line as it was set up and the
            // 60th update is the one that moves on to the next.
            ASSERT_EQ(lines->boxes, expected[static_cast<std::size_t>(shown)])
                << "line " << shown << " frame " << frame;
            lines->Update();
        }
    }
    EXPECT_TRUE(lines->IsCycleComplete());
    EXPECT_TRUE(lines->segments.empty());  // boxes only, no line through them
}

// No update is made here: the cycle must count as complete straight away, so that whatever waits
// for it isn't held up by a spin without a win.
TEST_F(TransformationLinesTest, ASpinWithoutAWinShowsNothingAndLeavesTheCycleComplete) {
    kestrane::ResultData nothing;
    lines->DisplayLineAnimationForResult(&nothing);
    lines->Draw();
    EXPECT_TRUE(lines->boxes.empty());
    EXPECT_TRUE(lines->IsCycleComplete());
}

TEST_F(TransformationLinesTest, TheBoxesTakeTheColourOfThePlayersElement) {
    struct Case {
        oxb::GameUtils::elementType element;
        float rgb[3];
    } cases[] = {{oxb::GameUtils::ElementIce, {0.0f, 140.0f / 255.0f, 1.0f}},
                 {oxb::GameUtils::ElementFire, {1.0f, 48.0f / 255.0f, 48.0f / 255.0f}}};
    for (const Case& c : cases) {
        // The element has to be set before UseElementColour, which is called again for each case
        // to pick up the change.
        oxb::GameUtils::GetInstance()->setCurrentElementType(c.element);
        lines->UseElementColour();
        const kestrane::ResultData result = twoWinningLines();
        lines->DisplayLineAnimationForResult(&result);
        // Both winning lines are checked because they share the element's colour, unlike the
        // preview, which alternates.
        for (int n = 0; n < 2; ++n) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_FLOAT_EQ(lines->GetLineColour(n)[k], c.rgb[k])
                    << "element " << c.element << " line " << n;
            }
        }
    }
    // Drops the shared object so that the element chosen here doesn't reach later tests.
    oxb::GameUtils::DropInstanceForTesting();
}

TEST_F(TransformationLinesTest, ThePreviewAlternatesItsColoursAndReachesHalfACellPastItsEnds) {
    struct Window {
        const char* what;
        bool hd;
        float factor;
        int dx;
        int dy;
    } windows[] = {{"plain", false, 1.0f, 0, 0}, {"HD", true, 1.0f, 0, 0}, {"scaled", false, 1.5f, 30, 12}};
    // Maps a design point to the window: doubled for HD, then scaled, then shifted. The centre of
    // cell 0, (150, 250), becomes (300, 500) in HD and (255, 387) in the scaled window.
    const auto window = [](const Window& w, engine::Point p) {
        const float hd = w.hd ? 2.0f : 1.0f;
        return engine::Point{p.x * hd * w.factor + static_cast<float>(w.dx),
                             p.y * hd * w.factor + static_cast<float>(w.dy)};
    };
    for (const Window& w : windows) {
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        settings->setIsHDDisplay(w.hd);
        settings->setResolutionHandler(w.factor);
        settings->setscreenWidthOffset(w.dx);
        settings->setscreenHeightOffset(w.dy);
        // Segments pile up over calls, so the previous window's must go before the count and the
        // fixed indices below can hold.
        lines->segments.clear();
        lines->DrawLines(40);
        // Four cells give three segments a line, and 40 * 3 = 120. Segment i therefore belongs to
        // line i / 3.
        ASSERT_EQ(lines->segments.size(), 120u) << w.what;
        for (std::size_t i = 0; i < lines->segments.size(); ++i) {
            const bool even = (i / 3) % 2 == 0;
            const RecordedLines::Segment& s = lines->segments[i];
            EXPECT_FLOAT_EQ(s.colour[0], even ? 0.0f : 1.0f) << w.what << " segment " << i;
            EXPECT_FLOAT_EQ(s.colour[1], even ? 0.55f : 0.19f) << w.what << " segment " << i;
            // The width follows the window's scale but not its offset: 5 plain, 10 in HD and 7.5
            // scaled.
            EXPECT_FLOAT_EQ(s.width, 5.0f * (w.hd ? 2.0f : 1.0f) * w.factor) << w.what;
        }
        // Line 4 runs down column 0 (cells 0 to 3): half a cell above its top, below its bottom.
        const auto& down = lines->segments;
        const auto expectPoint = [&](engine::Point got, engine::Point design, const std::string& what) {
            const engine::Point want = window(w, design);
            EXPECT_FLOAT_EQ(got.x, want.x) << w.what << " " << what;
            EXPECT_FLOAT_EQ(got.y, want.y) << w.what << " " << what;
        };
        expectPoint(down[12].from, {150.0f, 250.0f + kH / 2.0f}, "line 4 start");
        expectPoint(down[12].to, {150.0f, 205.0f}, "line 4 first end");
        expectPoint(down[14].from, {150.0f, 160.0f}, "line 4 last start");
        // The far end stretches the other way, to 115 - 22.5 = 92.5, while the joints between
        // segments stay on the cell centres.
        expectPoint(down[14].to, {150.0f, 115.0f - kH / 2.0f}, "line 4 end");
        // Line 21 (cells 3, 2, 5, 8): starts half a cell below cell 3, ends half a cell right of and above
        // cell 8.
        expectPoint(down[63].from, {150.0f, 115.0f - kH / 2.0f}, "line 21 start");
        expectPoint(down[65].from, {195.0f, 205.0f}, "line 21 last start");
        // The last stroke goes from cell 5 to cell 8, right and up at once, so both coordinates
        // grow by half a cell, to (262.5, 272.5).
        expectPoint(down[65].to, {240.0f + kW / 2.0f, 250.0f + kH / 2.0f}, "line 21 end");
    }
}

}  // namespace
