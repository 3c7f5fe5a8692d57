// The game's evaluator and win lines: the line cases, the fire and ice bonus check, and agreement
// with the rules written out in tests/slots/ReferenceEvaluator.h on random grids.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/machines/CustomEvaluator.h"
#include "game/machines/CustomLine.h"
#include "game/state/GameUtils.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineUtils.h"
#include "tests/slots/ReferenceEvaluator.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using oxb::CustomEvaluator;
using oxb::GameUtils;
// Given below for the bonus and jackpot symbols, which this five-by-four machine does without.
constexpr int kNone = kestrane::SlotSentinels::kNoSuchSymbol;
constexpr int W = 9;   // wild
constexpr int F = 10;  // free spin
constexpr int K = 6;
constexpr int Q = 7;

// Pays for one to five of a kind; symbols 0 to 9 pay, the bonus symbols do not.
const std::vector<std::vector<int>>& pays() {
    // The row is the symbol id and the column the run length less one: four of K (id 6) read
    // column 3, which is 15. Being static, the table keeps the row pointers handed out in SetUp
    // valid for the whole run.
    static const std::vector<std::vector<int>> table = {
        {0, 2, 10, 50, 500}, {0, 2, 8, 40, 200},   {0, 1, 6, 30, 150}, {0, 1, 6, 30, 150},
        {0, 1, 5, 20, 100},  {0, 1, 5, 25, 120},   {0, 1, 4, 15, 60},  {0, 1, 3, 12, 50},
        {0, 1, 3, 10, 40},   {0, 5, 20, 100, 1000}};
    return table;
}

// The evaluator reads its set-up from process-wide state: slot constants, pay table and the
// GameUtils instance. The fixture fills these before each test, and tests read results both from
// the returned ResultData and from flags left in GameUtils.
class CustomEvaluatorTest : public testing::Test {
protected:
    void SetUp() override {
        slots_test::setMachine(5, 4, W, F, kNone, kNone);
        kestrane::SlotEngineConstants::numSymbolsForBonus = 4;
        kestrane::SlotEngineConstants::minSymbolsForFreespin = 4;
        // The reset comes before the loop, which fills ids 0 to 9 only; free-spin and bonus
        // symbols get no row here.
        kestrane::SlotMachineUtils::GetInstance()->ResetPayTable();
        for (std::size_t id = 0; id < pays().size(); ++id) {
            kestrane::SlotMachineUtils::GetInstance()->SetPaytableValueForId(pays()[id].data(),
                                                                             static_cast<int>(id));
        }
        // Bonus and five-diamond flags live in this shared instance, so a new one keeps an earlier
        // test's flags out.
        GameUtils::DropInstanceForTesting();
        // Made last, once constants and pay table are set. TheThirtyLinesAreInstalled reads the
        // line table without evaluating anything, so the lines must be in place when SetUp ends.
        evaluator = new CustomEvaluator();
    }
    void TearDown() override {
        evaluator->release();
        GameUtils::DropInstanceForTesting();
    }

    // A grid of one filler symbol with line 1 (the second row) set to the cells.
    static std::vector<int> lineOne(const std::vector<int>& cells, int filler = 8) {
        std::vector<int> grid(20, filler);
        for (int reel = 0; reel < 5; ++reel) {
            // Cells run row by row, index = row * 5 + reel, so the second row is cells 5 to 9 and
            // its third reel is cell 7.
            grid[static_cast<std::size_t>(5 + reel)] = cells[static_cast<std::size_t>(reel)];
        }
        return grid;
    }
    // Starts from a new ResultData each time, so nothing carries over between calls except what
    // the evaluator leaves in GameUtils. The grid must hold all 20 cells, as only its pointer is
    // passed; bet is per line.
    kestrane::ResultData evaluate(const std::vector<int>& grid, int lines, std::int64_t bet) {
        kestrane::ResultData result;
        evaluator->EvaluateGrid(grid.data(), lines, bet, result);
        return result;
    }

    // As a member it is built before SetUp changes the slot state and destroyed after TearDown has
    // released the evaluator.
    slots_test::SlotStateGuard guard;
    CustomEvaluator* evaluator = nullptr;
};

// The filler rows alternate two symbols so that no other line pays; only line 1 is played.
TEST_F(CustomEvaluatorTest, LineCases) {
    // win is the line's own pay, without any free-spin award. With a win of 0 no line is expected
    // and count goes unchecked.
    struct Case {
        const char* what;
        std::vector<int> cells;
        std::int64_t win;
        int count;
        int longestRun;
        bool fiveDiamonds;
    };
    const std::int64_t bet = 3;
    // In the first case the wilds alone would be a pair worth 5, while read as K the run is four
    // long and pays 15, so 45 at bet 3. The diamond cases show that a wild clears the flag's
    // condition only on reels 1 to 4, though the pay is 500 per unit of bet either way.
    const std::vector<Case> cases = {
        {"wild, wild, K, K, Q pays four K", {W, W, K, K, Q}, 15 * bet, 4, 0, false},
        {"five wilds pay as wilds", {W, W, W, W, W}, 1000 * bet, 5, 0, false},
        {"three free-spin symbols from reel 1: 15 x the total bet",
         {F, F, F, 1, 2},
         15 * bet * 1,
         3,
         0,
         false},
        {"wild then free-spin symbols pays nothing", {W, F, F, F, 2}, 0, 0, 0, false},
        {"free-spin, wild, free-spin pays nothing", {F, W, F, 1, 2}, 0, 0, 0, false},
        {"five diamonds set the flag", {0, 0, 0, 0, 0}, 500 * bet, 5, 0, true},
        {"diamonds with a wild on reel 2 do not", {0, W, 0, 0, 0}, 500 * bet, 5, 0, false},
        {"a wild on reel 5 is not among the first four", {0, 0, 0, 0, W}, 500 * bet, 5, 0, true},
        {"five of symbol 5 raise the longest run", {5, 5, 5, 5, 5}, 120 * bet, 5, 5, false},
        {"five of another symbol do not", {4, 4, 4, 4, 4}, 100 * bet, 5, 0, false},
        {"a single symbol pays nothing", {K, Q, K, Q, K}, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The instance outlives the loop round, so the flag set by one diamond case must not be
        // read as the next case's result.
        GameUtils::GetInstance()->setFiveDiamondWin(false);
        std::vector<int> grid = lineOne(c.cells);
        for (int reel = 0; reel < 5; ++reel) {
            // Rows 0, 2, 3 alternate 1 and 2 reel by reel: no run of two.
            for (int row : {0, 2, 3}) {
                // Replaces all the filler from lineOne: rows 0 and 2 become 1 2 1 2 1 and row 3
                // becomes 2 1 2 1 2.
                grid[static_cast<std::size_t>(row * 5 + reel)] = (reel + row) % 2 == 0 ? 1 : 2;
            }
        }
        const kestrane::ResultData result = evaluate(grid, 1, bet);
        // Free-spin symbols on three reels also pay the engine's free-spin award.
        EXPECT_EQ(result.totalWin, c.win + result.freeSpinCount * bet);
        // Must stop the test on a mismatch, because winningLines[0] is read next and means
        // something only if a line was won.
        ASSERT_EQ(result.numWinningLines, c.win > 0 ? 1 : 0);
        if (c.win > 0) {
            EXPECT_EQ(result.winningLines[0].lineId, 0);
            EXPECT_EQ(result.winningLines[0].count, c.count);
            EXPECT_EQ(result.winningLines[0].win, c.win);
        }
        EXPECT_EQ(result.longestWinRun, c.longestRun);
        EXPECT_EQ(GameUtils::GetInstance()->getFiveDiamondWin(), c.fiveDiamonds);
    }
}

TEST_F(CustomEvaluatorTest, FiveWildsAreLogged) {
    // The capture has to exist before the evaluation, which is when the message is written.
    testing_support::LogCapture log;
    evaluate(lineOne({W, W, W, W, W}, 1), 1, 1);
    EXPECT_TRUE(log.contains("5 Wilds"));
}

// Free-spin lines pay 5 x run x bet x lines played: with 30 lines at 2, three from reel 1 on the
// top row pay 900 and two (line 13 turns down on reel 3) 600.
TEST_F(CustomEvaluatorTest, FreeSpinLinesPayTheTotalBet) {
    std::vector<int> grid(20, 8);
    // Three free-spin symbols on the top row; cells 3 and 4 keep the filler 8, so the run ends at
    // reel 3.
    grid[0] = grid[1] = grid[2] = F;
    for (int cell = 5; cell < 20; ++cell) {
        grid[static_cast<std::size_t>(cell)] = (cell % 2 == 0) ? 1 : 2;
    }
    const kestrane::ResultData result = evaluate(grid, 30, 2);
    std::vector<std::pair<int, std::int64_t>> freeSpinLines;
    // Ordinary symbols win here too: line id 18 starts on cells 10 and 6, both symbol 1, and a
    // pair of those pays. Only the free-spin lines are kept for the comparison.
    for (int n = 0; n < result.numWinningLines; ++n) {
        if (result.winningLines[n].symbol == F) {
            freeSpinLines.emplace_back(result.winningLines[n].lineId, result.winningLines[n].win);
        }
    }
    // Ids count from 0. The total bet is 30 * 2 = 60, so id 2 pays 5 * 3 * 60 = 900, and ids 12
    // and 16, which leave the top row on reel 3, pay 5 * 2 * 60 = 600. Lines with a free-spin
    // symbol on reel 1 alone, such as id 4, are absent: a run of one pays nothing.
    const std::vector<std::pair<int, std::int64_t>> expected = {{2, 900}, {12, 600}, {16, 600}};
    EXPECT_EQ(freeSpinLines, expected);
}

TEST_F(CustomEvaluatorTest, TenLinesScoreOnlyTheFirstTen) {
    // A grid of one symbol pays on every line played.
    const std::vector<int> grid(20, 4);
    const kestrane::ResultData result = evaluate(grid, 10, 1);
    // Guards the loop below, which reads ten entries; they are expected in line order.
    ASSERT_EQ(result.numWinningLines, 10);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(result.winningLines[n].lineId, n);
    }
    EXPECT_EQ(result.totalWin, 10 * 100);
}

TEST_F(CustomEvaluatorTest, TheThirtyLinesAreInstalled) {
    // Rows each line passes on reels 1 to 5, as the machines' pay tables draw them.
    const std::vector<std::vector<int>> rows = {
        {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {0, 0, 0, 0, 0}, {3, 3, 3, 3, 3}, {0, 1, 2, 1, 0}, {3, 2, 1, 2, 3},
        {1, 2, 3, 2, 1}, {2, 1, 0, 1, 2}, {1, 0, 0, 0, 1}, {2, 3, 3, 3, 2}, {3, 2, 2, 2, 3}, {0, 1, 1, 1, 0},
        {0, 0, 1, 0, 0}, {3, 3, 2, 3, 3}, {1, 1, 2, 1, 1}, {2, 2, 1, 2, 2}, {0, 0, 3, 0, 0}, {3, 3, 0, 3, 3},
        {2, 1, 1, 1, 2}, {1, 2, 2, 2, 1}, {3, 1, 1, 1, 3}, {0, 2, 2, 2, 0}, {2, 0, 0, 0, 2}, {1, 3, 3, 3, 1},
        {1, 0, 1, 0, 1}, {2, 3, 2, 3, 2}, {0, 1, 0, 1, 0}, {3, 2, 3, 2, 3}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int reel = 0; reel < 5; ++reel) {
            EXPECT_EQ(kestrane::SlotStateEvaluator::_lines[i][reel],
                      rows[i][static_cast<std::size_t>(reel)] * 5 + reel)
                << "line " << i + 1 << " reel " << reel + 1;
        }
    }
}

TEST_F(CustomEvaluatorTest, BonusCheckByMachineType) {
    struct Case {
        const char* what;
        int machineType;
        std::vector<int> fireCells;
        std::vector<int> iceCells;
        bool hasBonus;
        int fireSpins;  // -1: not pending
        int iceSpins;
    };
    // Bonus symbols count wherever they lie, not along a line: cells 1, 6, 11 and 16 are the four
    // rows of reel 2, while 0 to 5 spill into the second row. Four give 8 spins, five give 10, and
    // six or more give 12.
    const std::vector<Case> cases = {
        {"type 2: four fire never", 2, {1, 6, 11, 16}, {}, false, -1, -1},
        {"type 0: six fire never", 0, {0, 1, 2, 3, 4, 5}, {}, false, -1, -1},
        {"type 3: three fire is short", 3, {1, 6, 11}, {}, false, -1, -1},
        {"type 3: four fire in one reel's rows", 3, {1, 6, 11, 16}, {}, true, 8, -1},
        {"type 4: five ice and four fire both", 4, {0, 5, 10, 15}, {2, 3, 4, 8, 9}, true, 8, 10},
        {"type 5: six fire", 5, {0, 1, 2, 3, 4, 5}, {}, true, 12, -1},
        {"type 5: seven fire still plays twelve", 5, {0, 1, 2, 3, 4, 5, 6}, {}, true, 12, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pending flags from the previous case would otherwise survive. The pointer is fetched
        // after the drop, since one taken earlier would refer to the old instance.
        GameUtils::DropInstanceForTesting();
        GameUtils* state = GameUtils::GetInstance();
        state->setCurrentMachineType(static_cast<GameUtils::machineTypes>(c.machineType));
        std::vector<int> grid(20);
        for (int cell = 0; cell < 20; ++cell) {
            grid[static_cast<std::size_t>(cell)] = (cell / 5 + cell % 5) % 2 == 0 ? 1 : 2;
        }
        for (int cell : c.fireCells) {
            grid[static_cast<std::size_t>(cell)] = GameUtils::_symFireBonus;
        }
        for (int cell : c.iceCells) {
            grid[static_cast<std::size_t>(cell)] = GameUtils::_symIceBonus;
        }
        const kestrane::ResultData result = evaluate(grid, 30, 1);
        EXPECT_EQ(result.hasBonus, c.hasBonus);
        EXPECT_EQ(state->fireBonusPending, c.fireSpins >= 0);
        EXPECT_EQ(state->iceBonusPending, c.iceSpins >= 0);
        if (c.fireSpins >= 0) {
            EXPECT_EQ(state->fireBonusFreeSpins, c.fireSpins);
        }
        if (c.iceSpins >= 0) {
            EXPECT_EQ(state->iceBonusFreeSpins, c.iceSpins);
        }
    }
}

TEST(CustomEvaluatorSpins, FreeSpinsByBonusSymbols) {
    // Nothing below four symbols, then 8 with two more for each further symbol, held at 12 from
    // six up to a full grid of 20.
    const std::vector<std::pair<int, int>> table = {{0, 0},  {3, 0},  {4, 8},  {5, 10},
                                                    {6, 12}, {7, 12}, {20, 12}};
    for (const auto& [count, spins] : table) {
        EXPECT_EQ(CustomEvaluator::GetNumberOfFreeSpinsToGenerate(count), spins) << count;
    }
}

// The evaluator and the rules written out agree on random grids drawn from every symbol the
// machines use, wilds and free-spin and bonus symbols included.
TEST_F(CustomEvaluatorTest, AgreesWithTheReferenceOnRandomGrids) {
    // Has to mirror the constants and pay table from SetUp, or the two sides would be scoring
    // different machines.
    slots_test::ReferenceMachine machine;
    machine.cols = 5;
    machine.rows = 4;
    machine.wild = W;
    machine.freeSpin = F;
    machine.bonus = kNone;
    machine.jackpot = kNone;
    machine.reelsForBonus = 4;
    for (int i = 0; i < CustomEvaluator::kLineCount; ++i) {
        // Copies the five cells of each line from the evaluator's own table, so this run compares
        // scoring rules; the routes are checked in TheThirtyLinesAreInstalled.
        machine.lines.emplace_back(CustomEvaluator::kWinLines[i], CustomEvaluator::kWinLines[i] + 5);
    }
    machine.pays = pays();
    // The fixed seed repeats the same grids with a given standard library, so a failing grid can
    // be met again.
    std::mt19937 random(20261226);
    // Wilds, free-spin and the low symbols are drawn more often, so that long runs are common.
    const std::vector<int> symbols = {0, 0, 1, 2,  3,  4,  5,  5,  6,  7,  8,
                                      9, 9, 9, 10, 10, 11, 12, 13, 14, 15, 16};
    // Picks a position in the list, not a symbol, so repeats act as weights: the wild has 3
    // chances in 22. The upper bound is inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, symbols.size() - 1);
    std::uniform_int_distribution<int> linesPlayed(1, 30);
    GameUtils* state = GameUtils::GetInstance();
    // Type 4 can start both bonuses, so both paths are exercised. The same 4 is passed to the
    // reference below.
    state->setCurrentMachineType(static_cast<GameUtils::machineTypes>(4));
    int mismatches = 0;
    // Gives up after five mismatches to keep the failure output readable.
    for (int n = 0; n < 100000 && mismatches < 5; ++n) {
        std::vector<int> grid(20);
        for (int& cell : grid) {
            cell = symbols[pick(random)];
        }
        const int lines = linesPlayed(random);
        // Cycles the bet through 1 to 7, so a pay that ignores the bet shows up.
        const std::int64_t bet = 1 + n % 7;
        // State left by the previous grid would otherwise be compared with this grid's expected
        // flags.
        state->setFiveDiamondWin(false);
        state->fireBonusPending = state->iceBonusPending = false;
        const kestrane::ResultData result = evaluate(grid, lines, bet);
        const slots_test::ReferenceResult expected =
            slots_test::referenceEvaluateGame(machine, grid, lines, bet, 4);
        bool same = result.totalWin == expected.totalWin && result.hasBonus == expected.hasBonus &&
                    result.freeSpinCount == expected.freeSpinCount &&
                    result.longestWinRun == expected.longestWinRun &&
                    result.numWinningLines == static_cast<int>(expected.lines.size()) &&
                    state->getFiveDiamondWin() == expected.fiveDiamonds &&
                    state->fireBonusPending == (expected.fireBonusSpins >= 0) &&
                    state->iceBonusPending == (expected.iceBonusSpins >= 0);
        // Runs only if the totals and line counts already agree, which keeps the index inside
        // expected.lines; it ends at the first differing line.
        for (int i = 0; same && i < result.numWinningLines; ++i) {
            const auto& got = result.winningLines[i];
            const auto& want = expected.lines[static_cast<std::size_t>(i)];
            same = got.lineId == want.line && got.symbol == want.symbol && got.count == want.count &&
                   got.win == want.pay;
        }
        if (!same) {
            ++mismatches;
            std::string text;
            for (int cell : grid) {
                text += std::to_string(cell) + " ";
            }
            ADD_FAILURE() << "grid " << text << "lines " << lines << " bet " << bet << ": win "
                          << result.totalWin << " expected " << expected.totalWin;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(CustomEvaluatorTest, WinLinesTakeTheElementColour) {
    const kestrane::ResultData result = evaluate(std::vector<int>(20, 4), 5, 1);
    auto* line = new oxb::CustomLine();
    line->SetLineColor(0, 140, 255);
    line->DisplayLineAnimationForResult(&result);
    // Five lines of one symbol all win. Checking the count first matters because the loop below
    // takes its bound from it and would check nothing at zero.
    EXPECT_EQ(line->GetNumberOfLinesWon(), 5);
    for (int n = 0; n < line->GetNumberOfLinesWon(); ++n) {
        EXPECT_FLOAT_EQ(line->GetLineColour(n)[0], 0.0f);
        // Components go in as 0 to 255 and come back as fractions of 255, so 140 reads as about
        // 0.549.
        EXPECT_FLOAT_EQ(line->GetLineColour(n)[1], 140.0f / 255.0f);
        EXPECT_FLOAT_EQ(line->GetLineColour(n)[2], 1.0f);
    }
    line->release();
}

}  // namespace
