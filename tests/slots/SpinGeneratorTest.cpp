/*
 * Generates reel grids from seeded random streams and compares them with stops worked out
 * separately in the test. Reel stops come from one stream, predicted by ReferenceStops, and the
 * steered modes take further draws from the lrand48 stream, predicted by calling srand48 with the
 * same seed. Both streams move on with every draw, so a test seeds right before it generates and
 * repeats the draws in the same order. Grids are stored row by row, with a cell at row * columns +
 * reel.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "LMREngine/Utils/BoxedNumber.h"
#include "studio/slots/SpinGenerator.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kestrane::SlotMachineUtils;
using kestrane::SpinGenerator;
using slots_test::ReferenceStops;

// The guard is a member, so it saves the engine's state before SetUp changes it and restores it
// after the test body. Tests that need another grid shape call setMachine again over this 5 x 3
// default.
class SpinGeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        slots_test::setMachine(5, 3, 9, 10, 11, 0);
        // Keeps grid printouts out of the log, so that log checks see only what they are about.
        SlotMachineUtils::GetInstance()->isQuiet = true;
    }

    std::vector<int> gridOf(const engine::Array* output) {
        std::vector<int> cells;
        for (const engine::Object* cell : *output) {
            // The cast is unchecked, so the array may hold nothing but boxed ints.
            cells.push_back(static_cast<const lumora::BoxedNumber<int>*>(cell)->getValue());
        }
        return cells;
    }

    // A seed whose first reel-stop draw over a strip of the length gives the stop.
    static std::uint32_t seedWithFirstStop(int length, int stop) {
        // The search has no upper bound, so the stop must lie between 0 and length - 1. Only the
        // first draw is matched, which is why callers use the seed with one-reel machines.
        for (std::uint32_t seed = 1;; ++seed) {
            if (ReferenceStops(seed).draw(0, length - 1) == stop) {
                return seed;
            }
        }
    }

    slots_test::SlotStateGuard guard_;
};

// Ids that name their reel and strip position (reel * 100 + position), so a grid shows where each
// reel stopped.
std::vector<std::vector<int>> positionStrips(const std::vector<int>& lengths) {
    // Position 3 of reel 1 gets id 103. Only the last reel may be longer than 100, or its ids
    // would run into the next reel's.
    std::vector<std::vector<int>> strips;
    for (std::size_t reel = 0; reel < lengths.size(); ++reel) {
        std::vector<int> strip;
        for (int position = 0; position < lengths[reel]; ++position) {
            strip.push_back(static_cast<int>(reel) * 100 + position);
        }
        strips.push_back(strip);
    }
    return strips;
}

TEST_F(SpinGeneratorTest, FillsRowByRowFromEachReelsStopAndWrapsTheStrip) {
    // The strip of 3 fills the window exactly, so it wraps for two of its three stops. The strip
    // of 512 is the longest a machine file may have.
    const std::vector<int> lengths = {7, 20, 3, 11, 512};
    const auto strips = positionStrips(lengths);
    engine::Array* output = engine::Array::create();
    output->addObject(lumora::BoxedNumber<int>::numberWithValue(-99));  // emptied first
    for (std::uint32_t seed : {3u, 17u, 2026u}) {
        SlotMachineUtils::GetInstance()->SeedStreams(seed);
        SpinGenerator::GenerateSpin(slots_test::reelValues(strips), SpinGenerator::NormalSpin, output);
        const std::vector<int> grid = gridOf(output);
        ASSERT_EQ(grid.size(), 15u);
        // One generator serves the whole grid and gives one stop per reel from left to right;
        // drawing in another order would predict the wrong stops.
        ReferenceStops stops(seed);
        for (int reel = 0; reel < 5; ++reel) {
            const int n = lengths[static_cast<std::size_t>(reel)];
            const int start = stops.draw(0, n - 1);
            for (int row = 0; row < 3; ++row) {
                // For reel 2 with 3 positions, a stop of 2 shows 202, 200 and 201 from top to
                // bottom.
                EXPECT_EQ(grid[static_cast<std::size_t>(row * 5 + reel)], reel * 100 + (start + row) % n)
                    << "seed " << seed << " reel " << reel << " row " << row;
            }
        }
    }

    // A stop on the last position shows n - 1, 0 and 1.
    slots_test::setMachine(1, 3, 9, 10, 11, 0);
    SlotMachineUtils::GetInstance()->SeedStreams(seedWithFirstStop(7, 6));
    SpinGenerator::GenerateSpin(slots_test::reelValues({{0, 1, 2, 3, 4, 5, 6}}), SpinGenerator::NormalSpin,
                                output);
    EXPECT_EQ(gridOf(output), (std::vector<int>{6, 0, 1}));
}

TEST_F(SpinGeneratorTest, FreeSpinModeMovesDownUntilNoBonusShows) {
    slots_test::setMachine(1, 3, 9, 10, 11, 0);
    std::vector<int> strip(20, 1);
    // From stop 3 the window covers 3, 4, 5 and holds the bonus at 4. Starts 4, 5 and 6 still show
    // position 4 or 6, so the first clean window is 7, 8, 9.
    strip[4] = 11;
    strip[6] = 11;
    strip[7] = 2;  // marks where the window lands
    SlotMachineUtils::GetInstance()->SeedStreams(seedWithFirstStop(20, 3));
    engine::Array* output = engine::Array::create();
    SpinGenerator::GenerateSpin(slots_test::reelValues({strip}), SpinGenerator::FreeSpinMode, output);
    EXPECT_EQ(gridOf(output), (std::vector<int>{2, 1, 1}));  // positions 7, 8, 9

    // A window without the bonus symbol is taken as drawn.
    SlotMachineUtils::GetInstance()->SeedStreams(seedWithFirstStop(20, 10));
    SpinGenerator::GenerateSpin(slots_test::reelValues({strip}), SpinGenerator::FreeSpinMode, output);
    EXPECT_EQ(gridOf(output), (std::vector<int>{1, 1, 1}));
}

// Every window of three on this ring of five holds an 11; start 3, for instance, wraps to 3, 11,
// 1. The search has to stop by itself and log the failure. No seed is needed because the outcome
// is the same from any stop.
TEST_F(SpinGeneratorTest, FreeSpinModeGivesUpOnAStripWithNoBonusFreeWindow) {
    slots_test::setMachine(1, 3, 9, 10, 11, 0);
    testing_support::LogCapture log;
    std::int32_t grid[3];
    SpinGenerator::GenerateSpin(slots_test::plainStrips({{1, 11, 2, 3, 11}}), SpinGenerator::FreeSpinMode,
                                grid);
    EXPECT_TRUE(log.contains("without the bonus symbol"));
}

TEST_F(SpinGeneratorTest, WithoutABonusSymbolFreeSpinModeIsANormalSpin) {
    slots_test::setMachine(5, 3, 9, 10, kestrane::SlotSentinels::kNoSuchSymbol, 0);
    const auto strips = positionStrips({9, 10, 11, 12, 13});
    engine::Array* normal = engine::Array::create();
    engine::Array* freeSpins = engine::Array::create();
    SlotMachineUtils::GetInstance()->SeedStreams(55);
    SpinGenerator::GenerateSpin(slots_test::reelValues(strips), SpinGenerator::NormalSpin, normal);
    // Seeding again rewinds both streams; without it the second grid would go on from where the
    // first stopped and differ for that reason alone.
    SlotMachineUtils::GetInstance()->SeedStreams(55);
    SpinGenerator::GenerateSpin(slots_test::reelValues(strips), SpinGenerator::FreeSpinMode, freeSpins);
    EXPECT_EQ(gridOf(normal), gridOf(freeSpins));
}

TEST_F(SpinGeneratorTest, UnknownModeGivesAnEmptyGrid) {
    slots_test::setMachine(5, 4, 9, 10, 11, 0);
    engine::Array* output = engine::Array::create();
    // Values just outside the modes 0 to 3 and one far away. All 20 cells must be -1, and the
    // reused output must not grow from one pass to the next.
    for (int mode : {-1, 4, 99}) {
        SpinGenerator::GenerateSpin(slots_test::reelValues(positionStrips({5, 5, 5, 5, 5})), mode, output);
        EXPECT_EQ(gridOf(output), std::vector<int>(20, -1)) << "mode " << mode;
    }
}

TEST_F(SpinGeneratorTest, SteeredModesFollowTheirRules) {
    // Strip ids are positions, so row 0 of a reel shows its start.
    slots_test::setMachine(5, 3, 9, 7, 11, 0);
    // The free-spin symbol is 7 here, so position 7 already holds one and position 15 is made
    // another.
    std::vector<int> strip;
    for (int i = 0; i < 20; ++i) {
        strip.push_back(i);
    }
    strip[15] = 7;  // the last free-spin symbol decides: positions 7 and 15
    const std::vector<std::vector<int>> strips(5, strip);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SlotMachineUtils::GetInstance()->SeedStreams(seed);
        std::int32_t grid[15];
        SpinGenerator::GenerateSpin(slots_test::plainStrips(strips), SpinGenerator::FreeSpin, grid);

        // The same draws worked out from the standard generators.
        srand48(seed);
        // Three different reels are picked before any reel is placed. A repeated pick moves on to
        // the next free reel and wraps: 4 drawn twice gives reels 4 and 0.
        bool picked[5] = {};
        for (int i = 0; i < 3; ++i) {
            int reel = static_cast<int>(lrand48() % 5);
            while (picked[reel]) {
                reel = (reel + 1) % 5;
            }
            picked[reel] = true;
        }
        ReferenceStops stops(seed);
        int pickedCount = 0;
        for (int reel = 0; reel < 5; ++reel) {
            // A stop is drawn for picked reels too and then replaced; skipping that draw would
            // shift the stops of all later reels.
            int start = stops.draw(0, 19);
            if (picked[reel]) {
                ++pickedCount;
                lrand48();  // drawn for position 7; position 15 decides
                // The remainder is 0, 1 or 2, so the start is 15, 16 or 17; for 2 it is (20 + 15 +
                // 2) % 20 = 17.
                start = static_cast<int>((20 + 15 + lrand48() % 3) % 20);
                EXPECT_GE(start, 15);
                EXPECT_LE(start, 17);
            }
            EXPECT_EQ(grid[reel], strip[static_cast<std::size_t>(start)])
                << "seed " << seed << " reel " << reel;
        }
        EXPECT_EQ(pickedCount, 3);
    }

    // Wild streak: the first four reels start at the last wild plus (draw mod rows) / 2.
    slots_test::setMachine(5, 3, 9, 10, 11, 0);
    // The markers at 29 and 0 tell the two possible windows apart. Start 28 shows 9, 2, 3 across
    // the end of the strip, and start 29 shows 2, 3, 1.
    std::vector<int> wilds(30, 1);
    wilds[3] = 9;
    wilds[28] = 9;
    wilds[29] = 2;
    wilds[0] = 3;
    for (std::uint32_t seed : {8u, 9u, 10u}) {
        SlotMachineUtils::GetInstance()->SeedStreams(seed);
        engine::Array* output = engine::Array::create();
        SpinGenerator::GenerateSpin(slots_test::reelValues(std::vector<std::vector<int>>(5, wilds)),
                                    SpinGenerator::WildStreak, output);
        const std::vector<int> grid = gridOf(output);
        srand48(seed);
        ReferenceStops stops(seed);
        for (int reel = 0; reel < 5; ++reel) {
            int start = stops.draw(0, 29);
            // One lrand48 value is used up for each wild on the strip, and the last one decides.
            // Whole-number halving turns 0, 1, 2 into 0, 0, 1, so the start is 28 or 29. The fifth
            // reel keeps its drawn stop.
            if (reel < 4) {
                lrand48();  // the wild at position 3
                start = 28 + static_cast<int>(lrand48() % 3) / 2;
            }
            for (int row = 0; row < 3; ++row) {
                EXPECT_EQ(grid[static_cast<std::size_t>(row * 5 + reel)],
                          wilds[static_cast<std::size_t>((start + row) % 30)])
                    << "seed " << seed << " reel " << reel;
            }
        }
    }
}

TEST_F(SpinGeneratorTest, CoreAndEngineFormsDrawTheSameGrids) {
    slots_test::setMachine(5, 4, 9, 10, 11, 0);
    std::vector<std::vector<int>> strips;
    // A fixed seed makes the same strips on every run. Ids run from 0 to 12 and so include the
    // wild, free-spin and bonus symbols that the steered modes look for.
    std::mt19937 shuffle(5);
    for (int reel = 0; reel < 5; ++reel) {
        std::vector<int> strip;
        for (int i = 0; i < 40 + reel * 7; ++i) {
            strip.push_back(static_cast<int>(shuffle() % 13));
        }
        strips.push_back(strip);
    }
    const kestrane::ReelStrips plain = slots_test::plainStrips(strips);
    engine::Dictionary* dictionary = slots_test::reelValues(strips);
    engine::Array* output = engine::Array::create();
    for (int mode = 0; mode <= 3; ++mode) {
        for (std::uint32_t seed = 100; seed < 120; ++seed) {
            SlotMachineUtils::GetInstance()->SeedStreams(seed);
            SpinGenerator::GenerateSpin(dictionary, mode, output);
            SlotMachineUtils::GetInstance()->SeedStreams(seed);
            // This form writes into the caller's buffer, which must have room for rows * columns
            // cells, here 4 * 5.
            std::int32_t grid[20];
            SpinGenerator::GenerateSpin(plain, mode, grid);
            ASSERT_EQ(gridOf(output), std::vector<int>(grid, grid + 20))
                << "mode " << mode << " seed " << seed;
        }
    }
}

TEST_F(SpinGeneratorTest, MissingStripsAndOversizedGridsAreRefusedWithoutOverrun) {
    testing_support::LogCapture log;
    engine::Array* output = engine::Array::create();
    SpinGenerator::GenerateSpin(slots_test::reelValues({{1, 2, 3}, {4, 5, 6}}), SpinGenerator::NormalSpin,
                                output);
    const std::vector<int> grid = gridOf(output);
    ASSERT_EQ(grid.size(), 15u);
    // Index 2 is the top row of the third reel and index 14 the bottom row of the fifth. The log
    // counts reels from 1, so the first one missing is reel_3.
    EXPECT_EQ(grid[2], -1);  // reel 3 has no strip
    EXPECT_EQ(grid[14], -1);
    EXPECT_TRUE(log.contains("no strip for reel_3"));

    slots_test::setMachine(17, 3, 9, 10, 11, 0);
    SpinGenerator::GenerateSpin(slots_test::reelValues({{1}}), SpinGenerator::NormalSpin, output);
    // The output still held 15 cells from the spin above, so a refused grid must clear it and not
    // leave the old result behind.
    EXPECT_TRUE(output->empty());
    EXPECT_TRUE(log.contains("outside 16 x 5"));
}

TEST_F(SpinGeneratorTest, GridPrintoutGoesToTheDebugLogUnlessQuiet) {
    slots_test::setMachine(2, 2, 9, 10, 11, 0);
    testing_support::LogCapture log;
    SlotMachineUtils::GetInstance()->isQuiet = false;
    std::int32_t grid[4];
    // Strips of one symbol show the same grid at any stop, so the exact text can be checked
    // without seeding.
    SpinGenerator::GenerateNormalSpin(grid, slots_test::plainStrips({{4}, {12}}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, engine::LogPriority::Debug);
    EXPECT_EQ(log.lines()[0].text, "\n\n\n4   12   \n4   12   \n\n\n\n");
    // Cleared so that the last check sees only what the quiet call writes.
    log.clear();
    SlotMachineUtils::GetInstance()->isQuiet = true;
    SpinGenerator::GenerateNormalSpin(grid, slots_test::plainStrips({{4}, {12}}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
