// What the reel display puts on the surface: the settled grid cell by cell with tall symbols in
// part order, the previous grid at the start of a spin, a column off its strip, a spin in motion,
// and a machine it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "engine/render/FrameCapture.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SpinGenerator.h"
#include "tests/slots_gl/ReelTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using reels_test::expectedPart;
using reels_test::gridOfStops;
using reels_test::ReelDisplayTest;

class ReelDrawingTest : public ReelDisplayTest {
protected:
    // What each cell should show with these stops: the symbol's part by its run on the strip.
    static std::vector<std::string> expectedKeys(const std::vector<int>& stops) {
        std::vector<std::string> keys(15);
        for (int reel = 0; reel < 5; ++reel) {
            const auto& strip = reels_test::strips()[static_cast<std::size_t>(reel)];
            const int n = static_cast<int>(strip.size());
            for (int row = 0; row < 3; ++row) {
                const int position = stops[static_cast<std::size_t>(reel)] + row;
                const int symbol = strip[static_cast<std::size_t>(position % n)];
                int above = 0;
                while (above < n &&
                       strip[static_cast<std::size_t>((position - 1 - above + 2 * n) % n)] == symbol) {
                    ++above;
                }
                keys[static_cast<std::size_t>(row * 5 + reel)] = expectedPart(symbol, above);
            }
        }
        return keys;
    }

    std::vector<std::string> shownKeys() {
        std::vector<std::string> keys(15);
        for (int reel = 0; reel < 5; ++reel) {
            for (int row = 0; row < 3; ++row) {
                keys[static_cast<std::size_t>(row * 5 + reel)] = keyAtCell(reel, row);
            }
        }
        return keys;
    }

    // Stops whose windows show the reel's symbols: for a seed, what the spin generator lands on.
    std::vector<int> stopsOfGrid(const std::vector<int>& grid) {
        std::vector<int> stops;
        for (int reel = 0; reel < 5; ++reel) {
            stops.push_back(reels->GetStopIndex(reel));
        }
        EXPECT_EQ(gridOfStops(stops), grid);
        return stops;
    }
};

TEST_F(ReelDrawingTest, SettledCellsShowTheEvaluatedGridWithTallSymbolsInPartOrder) {
    // Runs of 7 (three parts) and 8 (two parts) in full view, cut by the top edge and at the bottom.
    const std::vector<std::vector<int>> stopsTable = {
        {7, 10, 8, 11, 10}, {10, 11, 7, 9, 12}, {13, 9, 9, 10, 9}, {6, 2, 10, 12, 11}, {8, 12, 10, 8, 3}};
    for (const auto& stops : stopsTable) {
        SCOPED_TRACE(testing::PrintToString(stops));
        spin(gridOfStops(stops));
        ASSERT_GT(runUntilStopped(), 0);
        runFrames(reels->getPreAnimationPauseTime() + 1);
        EXPECT_EQ(shownKeys(), expectedKeys(stops));
    }
}

TEST_F(ReelDrawingTest, SeededSpinsFromTheGeneratorSettleOnTheirGrids) {
    engine::Dictionary* values = slots_test::reelValues(reels_test::strips());
    values->retain();  // the frames drain the pool
    for (std::uint32_t seed : {5u, 77u, 901u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        auto* grid = engine::autoreleased(new engine::Array());
        kestrane::SpinGenerator::GenerateSpin(values, 3, grid);
        std::vector<int> cells;
        for (engine::Object* cell : *grid) {
            cells.push_back(static_cast<lumora::BoxedNumber<int>*>(cell)->getValue());
        }
        spin(cells);
        const std::vector<int> stops = stopsOfGrid(cells);
        ASSERT_GT(runUntilStopped(), 0);
        runFrames(reels->getPreAnimationPauseTime() + 1);
        EXPECT_EQ(shownKeys(), expectedKeys(stops));
    }
    values->release();
}

TEST_F(ReelDrawingTest, ASpinStartsWithThePreviousGridInViewTallPartsKept) {
    // The previous top rows show the middle and last parts of a 7 and an 8 cut by the top edge.
    const std::vector<int> previous = {8, 11, 9, 11, 11};
    spin(gridOfStops(previous));
    ASSERT_GT(runUntilStopped(), 0);
    runFrames(reels->getPreAnimationPauseTime() + 1);
    const std::vector<std::string> settled = shownKeys();
    EXPECT_EQ(settled, expectedKeys(previous));

    spin(gridOfStops({0, 0, 3, 0, 0}));
    gl.beginDirectDrawing(0, 0, 0, 1);
    reels->Draw();
    EXPECT_EQ(shownKeys(), settled);
}

TEST_F(ReelDrawingTest, AColumnOffItsStripShowsTheEvaluatedSymbols) {
    std::vector<int> grid = gridOfStops({0, 0, 3, 0, 0});
    for (int row = 0; row < 3; ++row) {
        grid[static_cast<std::size_t>(row * 5 + 2)] = 9;
    }
    spin(grid);
    ASSERT_GT(runUntilStopped(), 0);
    runFrames(reels->getPreAnimationPauseTime() + 1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(keyAtCell(2, row), "9");
        EXPECT_EQ(keyAtCell(1, row), std::to_string(grid[static_cast<std::size_t>(row * 5 + 1)]));
    }
}

TEST_F(ReelDrawingTest, MidSpinTheReelsMoveThroughTheirStripsAndAreCaptured) {
    spin(gridOfStops({7, 10, 8, 11, 10}));
    runFrames(40);
    ASSERT_TRUE(reels->getIsSpinning());
    gl.readBack();
    // Every reel is between two rows somewhere on its strip, and its column is drawn.
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_GT(reels->GetReelOffset(reel), kAnchorY);
        int drawn = 0;
        for (int y = 150; y <= 280; y += 10) {
            drawn +=
                reels_test::keyOfColour(gl.pixel(static_cast<int>(kAnchorX + kCell * reel), y)) != "none";
        }
        EXPECT_GE(drawn, 8) << "reel " << reel;
    }
    const std::string shot = testing::TempDir() + "/reels_mid_spin.png";
    ASSERT_TRUE(engine::captureFrame(gl.context(), shot));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST_F(ReelDrawingTest, MissingSpritesAreReportedOncePerKeyAndLoad) {
    testing_support::LogCapture log;
    std::vector<int> grid = gridOfStops({0, 0, 3, 0, 0});
    grid[3] = 20;  // an id the machine has no sprite for, where steering could put it
    spin(grid);
    ASSERT_GT(runUntilStopped(), 0);
    runFrames(100);
    EXPECT_EQ(log.count("null found for symbol : 20"), 1u);
    EXPECT_EQ(keyAtCell(3, 0), "none");

    reels->UnloadContent();
    reels->LoadContent();
    spin(grid);
    ASSERT_GT(runUntilStopped(), 0);
    runFrames(20);
    EXPECT_EQ(log.count("null found for symbol : 20"), 2u);
}

// A bonus machine's reels load the shared symbol sheets over the landing machine's: when they go,
// the sheets' frames stay for the reels and pay table still on them, and go with the last.
TEST_F(ReelDrawingTest, ASecondDisplayOnTheSameSheetsLeavesTheirFramesWhenItGoes) {
    lumora::LMRSpriteFrameCache* frames = lumora::LMRSpriteFrameCache::GetInstance();
    ASSERT_NE(frames->SpriteAnimationByName("symbols"), nullptr);
    kestrane::ReelStripSimulator* over = makeReels();
    over->LoadContent();
    ASSERT_TRUE(over->IsLoaded()) << over->GetLoadError();
    over->UnloadContent();
    over->release();
    EXPECT_NE(frames->SpriteAnimationByName("symbols"), nullptr);
    spin(gridOfStops({0, 0, 3, 0, 0}));
    ASSERT_GT(runUntilStopped(), 0);
    EXPECT_NE(keyAtCell(0, 0), "none");

    reels->UnloadContent();
    EXPECT_EQ(frames->SpriteAnimationByName("symbols"), nullptr);
    reels->LoadContent();  // the fixture's tear-down gives it back
}

TEST_F(ReelDrawingTest, AStripOfOneSymbolStartsAtItsOnlyStop) {
    reels->ReplaceReel(1, reels_test::boxedGrid({}));  // refused: the strip stays
    reels->ReplaceReel(0, slots_test::stripArray({3}));
    reels->SetStartState();
    EXPECT_EQ(reels->GetStopIndex(0), 0);
    frame();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(keyAtCell(0, row), "3");
    }
    spin(gridOfStops({0, 4, 3, 0, 0}));
    EXPECT_EQ(reels->GetStopIndex(1), 4);  // the refused strip left reel 2's strip as it was
}

TEST(ReelDisplayRefusal, AMachineWithoutEnoughStripsOrDefinitionIsRefusedAndDrawsNothing) {
    testing_support::HeadlessGL gl(480, 320);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope display(true);
    slots_test::SlotStateGuard guard;
    struct Case {
        const char* name;
        int cols;
        std::string folder;
        const char* reason;
    };
    const Case cases[] = {
        {"six reels on five strips", 6, reels_test::kMachine, "5 reel strips for 6 reels"},
        {"no definition", 5, reels_test::kMachine + "missing/", "SymbolDefinition.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slots_test::setMachine(c.cols, 3, 9, 10, 11, 0);
        const std::size_t texturesBefore = lumora::LMRTextureCache::GetInstance()->count();
        auto* reels = new kestrane::ReelStripSimulator(c.folder);
        reels->setAnchorIcon({60, 260});
        reels->setRightIcon({100, 260});
        reels->setBottomIcon({60, 217});
        reels->LoadContent();
        EXPECT_FALSE(reels->IsLoaded());
        EXPECT_NE(reels->GetLoadError().find(c.reason), std::string::npos) << reels->GetLoadError();
        EXPECT_EQ(lumora::LMRTextureCache::GetInstance()->count(), texturesBefore);
        reels->StartSpin(reels_test::boxedGrid(std::vector<int>(18, 1)), nullptr);
        EXPECT_FALSE(reels->getIsSpinning());
        gl.beginDirectDrawing(0, 0, 0, 1);
        reels->Update();
        reels->Draw();
        reels->DrawLines();
        gl.readBack();
        EXPECT_TRUE(gl.litBox().empty());
        reels->UnloadContent();
        reels->release();
    }
}

}  // namespace
