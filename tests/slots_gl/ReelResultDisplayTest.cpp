// The result display after a spin: the pause before the lines, the line cycle, the pulse and the
// win animation of the winning symbols, targeted cells, the settle count, and what the display gives
// back to the texture cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/render/FrameCapture.h"
#include "studio/slots/LineAnimation.h"
#include "tests/slots_gl/ReelTestSupport.h"

namespace {

using kestrane::SlotSentinels::kAnimatingCell;
using kestrane::SlotSentinels::kHiddenCell;
using kestrane::SlotSentinels::kNoWinLine;
using reels_test::gridOfStops;
using reels_test::ReelDisplayTest;

// Top row 4 4 4 4 4 (no win animation), middle row 5 5 5 5 5 (win animation "win5"), bottom 6 6 0 6 6.
const std::vector<int> kWinningStops = {4, 3, 3, 1, 0};
// Nothing pays on the fixture's lines.
const std::vector<int> kLosingStops = {0, 0, 3, 0, 0};

class ReelResultDisplayTest : public ReelDisplayTest {
protected:
    // Frames after the last reel stopped until the reels settle.
    int framesUntilSettled(int limit = 500) {
        for (int frames = 1; frames <= limit; ++frames) {
            frame();
            if (reels->getIsSettled()) {
                return frames;
            }
        }
        return -1;
    }
};

TEST_F(ReelResultDisplayTest, WinningLinesWaitForTheLastReelsPauseThenCycleSixtyFramesEach) {
    kestrane::ResultObject* result = spin(gridOfStops(kWinningStops));
    ASSERT_EQ(result->numWinningLines, 2);  // the middle line (5s) and the top line (4s)
    ASSERT_GT(runUntilStopped(), 0);

    // During the last reel's pause no line is on show, though the cycle has its first line.
    EXPECT_EQ(reels->GetCurrentLine(), kNoWinLine);
    EXPECT_FALSE(reels->getAreLinesShown());
    const int settledAfter = framesUntilSettled();
    EXPECT_EQ(settledAfter, 31);
    EXPECT_TRUE(reels->getAreLinesShown());
    EXPECT_EQ(reels->GetCurrentLine(), 0);
    EXPECT_FALSE(reels->IsCycleComplete());

    // Lines 0, 1, 0, 1 ... for 60 frames each; complete from the return to the first line on.
    std::vector<int> shown;
    std::vector<bool> complete;
    for (int i = 0; i < 250; ++i) {
        frame();
        shown.push_back(reels->GetCurrentLine());
        complete.push_back(reels->IsCycleComplete());
    }
    std::vector<int> runs;
    std::vector<int> runLines;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i == 0 || shown[i] != shown[i - 1]) {
            runs.push_back(0);
            runLines.push_back(shown[i]);
        }
        ++runs.back();
    }
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(std::vector<int>(runLines.begin(), runLines.begin() + 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(runs[1], 60);
    EXPECT_EQ(runs[2], 60);
    const auto firstComplete = std::find(complete.begin(), complete.end(), true) - complete.begin();
    EXPECT_EQ(shown[static_cast<std::size_t>(firstComplete)], 0);
    EXPECT_EQ(shown[static_cast<std::size_t>(firstComplete) - 1], 1);
    EXPECT_TRUE(std::all_of(complete.begin() + firstComplete, complete.end(), [](bool c) { return c; }));

    // The next spin's pause hides the line shown before it.
    spin(gridOfStops(kWinningStops));
    ASSERT_GT(runUntilStopped(), 0);
    EXPECT_EQ(reels->GetCurrentLine(), kNoWinLine);
}

TEST_F(ReelResultDisplayTest, TheShownLinesSymbolsPulseOrPlayTheirWinAnimationInsideTheirBox) {
    spin(gridOfStops(kWinningStops));
    ASSERT_GT(runUntilStopped(), 0);
    ASSERT_GT(framesUntilSettled(), 0);

    // Line 0: the middle row's 5s play "win5" instead of their sprite; the other rows stay still.
    std::vector<std::string> middle;
    for (int i = 0; i < 20; ++i) {
        frame();
        middle.push_back(keyAtCell(2, 1));
        EXPECT_EQ(keyAtCell(2, 0), "4");
    }
    EXPECT_TRUE(reels->getHasWinAnimation());
    for (const char* key : {"win5/0", "win5/1", "win5/2"}) {
        EXPECT_NE(std::find(middle.begin(), middle.end(), key), middle.end()) << key;
    }

    // Line 1: the top row's 4s have no win animation and pulse between 0.85 and 0.95.
    while (reels->GetCurrentLine() != 1) {
        frame();
    }
    EXPECT_FALSE(reels->getHasWinAnimation());
    float smallest = 1.0f;
    float largest = 0.0f;
    for (int i = 0; i < 59; ++i) {
        frame();
        for (int reel = 0; reel < 5; ++reel) {
            ASSERT_TRUE(reels->GetCell(reel, 0).isAnimating);
            ASSERT_FALSE(reels->GetCell(reel, 1).isAnimating);
            smallest = std::min(smallest, reels->GetCell(reel, 0).scale);
            largest = std::max(largest, reels->GetCell(reel, 0).scale);
        }
    }
    EXPECT_NEAR(smallest, 0.85f, 0.01f);
    EXPECT_NEAR(largest, 0.95f, 0.01f);

    // The box around a counted symbol takes the line's colour: just outside the 36-point sprite.
    const float* colour = reels->GetLineAnimation()->GetLineColour(1);
    gl.readBack();
    const testing_support::Rgba border =
        gl.pixel(static_cast<int>(kAnchorX + 2 * kCell), static_cast<int>(kAnchorY + 19));
    EXPECT_TRUE(testing_support::rgbNear(border, static_cast<std::uint8_t>(colour[0] * 255.0f + 0.5f),
                                         static_cast<std::uint8_t>(colour[1] * 255.0f + 0.5f),
                                         static_cast<std::uint8_t>(colour[2] * 255.0f + 0.5f), 3))
        << testing_support::describe(border);
    ASSERT_TRUE(engine::captureFrame(gl.context(), testing::TempDir() + "/reels_win_line.png"));

    // Stopping the animations holds the cycle and the pulse; showing them again resumes.
    reels->StopDisplayingAnimations();
    const float held = reels->GetCell(0, 0).scale;
    runFrames(130);
    EXPECT_EQ(reels->GetCurrentLine(), 1);
    EXPECT_EQ(reels->GetCell(0, 0).scale, held);
    reels->DisplayAnimations();
    runFrames(130);
    EXPECT_EQ(reels->GetCurrentLine(), 0);
}

TEST_F(ReelResultDisplayTest, TargetedCellsHideAnimateOnceOrEaseBackToTheirSize) {
    spin(gridOfStops(kWinningStops));
    ASSERT_GT(runUntilStopped(), 0);
    reels->SetTargetSymbol(kHiddenCell, 0, 2, 1.0f, 0.0f);     // a 6
    reels->SetTargetSymbol(kAnimatingCell, 3, 1, 1.0f, 0.0f);  // a 5, with "win5"
    reels->SetTargetSymbol(kAnimatingCell, 4, 2, 1.0f, 0.0f);  // a 6, no win animation
    reels->SetTargetSymbol(2, 1, 2, 1.5f, 0.0f);               // a 6 becomes a 2
    EXPECT_EQ(reels->GetCell(4, 2).target, 6);                 // without an animation it only eases

    std::vector<std::string> animated;
    int easedAfter = -1;
    for (int i = 1; i <= 40; ++i) {
        frame();
        if (!reels->getAreLinesShown()) {
            EXPECT_EQ(keyAtCell(0, 2), "6");  // hidden only once the lines show
        }
        if (!reels->GetCell(3, 1).isAnimationDone) {
            animated.push_back(keyAtCell(3, 1));
        }
        if (easedAfter < 0 && reels->GetCell(1, 2).isAnimationDone) {
            easedAfter = i;
        }
    }
    EXPECT_EQ(easedAfter, 25);
    EXPECT_EQ(reels->GetCell(1, 2).scale, 1.0f);
    EXPECT_TRUE(reels->getAreLinesShown());
    EXPECT_EQ(keyAtCell(0, 2), "none");
    EXPECT_EQ(keyAtCell(1, 2), "2");
    // Played once: the three frames, then done and no longer animating.
    ASSERT_FALSE(animated.empty());
    EXPECT_EQ(animated.front(), "win5/0");
    EXPECT_NE(std::find(animated.begin(), animated.end(), "win5/2"), animated.end());
    EXPECT_LE(animated.size(), 10u);
    EXPECT_TRUE(reels->GetCell(3, 1).isAnimationDone);
    EXPECT_FALSE(reels->GetReelAnimationObject(3)->IsAnimated());
}

TEST_F(ReelResultDisplayTest, ALosingSpinSettlesThirtyOneFramesAfterTheLastStop) {
    kestrane::ResultObject* result = spin(gridOfStops(kLosingStops));
    ASSERT_EQ(result->numWinningLines, 0);
    ASSERT_GT(runUntilStopped(), 0);
    EXPECT_EQ(framesUntilSettled(), 31);
    runFrames(200);
    EXPECT_EQ(reels->GetCurrentLine(), kNoWinLine);
    EXPECT_TRUE(reels->IsCycleComplete());
}

TEST_F(ReelResultDisplayTest, EveryTextureTheDisplayLoadedIsGivenBackAndNoOther) {
    lumora::LMRTextureCache* cache = lumora::LMRTextureCache::GetInstance();
    // Reload so that the counts are measured around one whole life; the machine itself holds the
    // symbol texture once more, which the display must leave alone.
    reels->UnloadContent();
    lumora::LMRTextureCache::CleanUpTextures();
    lumora::LMRTextureCache::LoadTexture(reels_test::kMachine + "symbols", true, "png");
    const std::size_t entriesBefore = cache->count();
    const int symbolsBefore = cache->referenceCountForName("symbols");

    reels->LoadContent();
    ASSERT_TRUE(reels->IsLoaded());
    for (int i = 0; i < 3; ++i) {
        spin(gridOfStops(kWinningStops));
        ASSERT_GT(runUntilStopped(), 0);
        reels->SetTargetSymbol(kAnimatingCell, 1, 1, 1.0f, 0.0f);
        runFrames(200);
    }
    EXPECT_EQ(cache->referenceCountForName("win5"), 1);  // one load for every user of the sheet
    reels->UnloadContent();
    lumora::LMRTextureCache::CleanUpTextures();
    EXPECT_EQ(cache->count(), entriesBefore);
    EXPECT_EQ(cache->referenceCountForName("symbols"), symbolsBefore);
    EXPECT_EQ(cache->referenceCountForName("win5"), -1);
    EXPECT_EQ(cache->referenceCountForName("anticipation"), -1);
    lumora::LMRTextureCache::UnloadTexture(reels_test::kMachine + "symbols");

    reels->LoadContent();  // the fixture's tear-down unloads it again
}

}  // namespace
