// The hold-and-respin machine's scoring: the line cases, the played-line count, and agreement with
// the rules written out independently below on random grids.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "game/machines/transformation/TransformationEvaluator.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineUtils.h"
#include "tests/slots/SlotTestSupport.h"

namespace {

using oxb::TransformationEvaluator;
constexpr int kNone = kestrane::SlotSentinels::kNoSuchSymbol;

// "x4" pays by id; 9 and 10 are the low and high mixes.
constexpr std::array<int, 12> kPays = {0, 20, 30, 40, 50, 60, 80, 10, 15, 5, 8, 25};

// The forty lines as the pay table's drawings show them: (column, row) pairs, rows from the top.
const std::vector<std::array<std::pair<int, int>, 4>>& drawnLines() {
    // The position in this list is the line id, so the order has to match the evaluator's own
    // table. Entry 21, for example, goes through (0,3), (0,2), (1,1) and (2,0). The list is built
    // once, on the first call.
    static const std::vector<std::array<std::pair<int, int>, 4>> lines = {
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {{{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
        {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}}, {{{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, {{{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {{{1, 0}, {1, 1}, {1, 2}, {1, 3}}}, {{{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, {{{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 2}}}, {{{0, 3}, {1, 2}, {2, 1}, {3, 1}}},
        {{{0, 1}, {1, 2}, {2, 3}, {3, 3}}}, {{{0, 2}, {1, 1}, {2, 0}, {3, 0}}},
        {{{0, 2}, {1, 2}, {2, 1}, {3, 0}}}, {{{0, 1}, {1, 1}, {2, 2}, {3, 3}}},
        {{{0, 3}, {1, 3}, {2, 2}, {3, 1}}}, {{{0, 0}, {1, 0}, {2, 1}, {3, 2}}},
        {{{0, 0}, {1, 1}, {2, 2}, {2, 3}}}, {{{1, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {{{1, 0}, {2, 1}, {3, 2}, {3, 3}}}, {{{0, 3}, {0, 2}, {1, 1}, {2, 0}}},
        {{{0, 3}, {1, 2}, {2, 1}, {2, 0}}}, {{{1, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{{1, 3}, {2, 2}, {3, 1}, {3, 0}}}, {{{0, 0}, {0, 1}, {1, 2}, {2, 3}}},
        {{{0, 0}, {1, 1}, {2, 1}, {3, 0}}}, {{{0, 3}, {1, 2}, {2, 2}, {3, 3}}},
        {{{0, 1}, {1, 2}, {2, 2}, {3, 1}}}, {{{0, 2}, {1, 1}, {2, 1}, {3, 2}}},
        {{{0, 1}, {1, 0}, {2, 0}, {3, 1}}}, {{{0, 2}, {1, 3}, {2, 3}, {3, 2}}},
        {{{0, 0}, {1, 1}, {1, 2}, {0, 3}}}, {{{3, 0}, {2, 1}, {2, 2}, {3, 3}}},
        {{{1, 0}, {2, 1}, {2, 2}, {1, 3}}}, {{{2, 0}, {1, 1}, {1, 2}, {2, 3}}},
        {{{2, 0}, {3, 1}, {3, 2}, {2, 3}}}, {{{1, 0}, {0, 1}, {0, 2}, {1, 3}}},
        {{{0, 2}, {1, 2}, {2, 1}, {2, 0}}}, {{{1, 3}, {1, 2}, {2, 1}, {3, 1}}}};
    return lines;
}

int cellOf(std::pair<int, int> place) {
    return place.first * 4 + place.second;
}

// The rules as a player reads them: four bonus-free symbols pay if all are equal (as themselves),
// else if all are low (as 9) or all high (as 10).
int referencePay(const std::array<int, 4>& symbols) {
    // The three flags start true and each symbol can only clear them, so after the loop each one
    // says whether its rule held for the whole line.
    bool equal = true;
    bool low = true;
    bool high = true;
    for (int s : symbols) {
        // The bonus symbol ends the line at once. Without this, four 0s would count as equal, and
        // a single 0 would merely spoil a mix.
        if (s == 0) {
            return 0;
        }
        equal = equal && s == symbols[0];
        low = low && s >= 1 && s <= 3;
        high = high && s >= 4 && s <= 6;
    }
    // Equality is asked first because four equal low symbols are also a low mix. {2, 2, 2, 2} pays
    // as 2 (30), while {1, 2, 1, 3} pays as 9 (5) and {4, 6, 6, 5} as 10 (8).
    const int paid = equal ? symbols[0] : low ? 9 : high ? 10 : -1;
    // A line that fits no rule carries -1, which must be caught before it becomes an index.
    return paid >= 0 && paid < static_cast<int>(kPays.size()) ? kPays[static_cast<std::size_t>(paid)] : 0;
}

// Builds a pay table from kPays around a fresh evaluator for each test, so expected wins can be
// worked out from that array alone.
class TransformationEvaluatorTest : public testing::Test {
protected:
    void SetUp() override {
        slots_test::setMachine(16, 1, 9, 0, kNone, kNone);
        kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
        // Emptying the table first keeps pays set by another test from mixing with the rows added
        // below.
        utils->ResetPayTable();
        for (std::size_t id = 0; id < kPays.size(); ++id) {
            std::int32_t row[kestrane::SlotLimits::kPayTableColumns] = {};
            // Column 3 is the pay for four symbols, count minus one. The other columns stay 0, so
            // a run of three has nothing to pay.
            row[3] = kPays[id];
            utils->SetPaytableValueForId(row, static_cast<int>(id));
        }
        evaluator = new TransformationEvaluator();
    }
    // The evaluator is given back here, before the fixture's members, the state guard among them,
    // are destroyed.
    void TearDown() override { evaluator->release(); }

    // A grid of symbols 7, 8 and 11 on which no line pays, with the line's cells set.
    static std::vector<int> withLine(int line, const std::array<int, 4>& symbols) {
        // None of 7, 8 and 11 belongs to the low group (1 to 3) or the high group (4 to 6), so a
        // leftover cell can't complete a mix on a neighbouring line.
        static const int loss[16] = {7, 8, 11, 7, 11, 7, 8, 8, 8, 11, 7, 11, 7, 8, 11, 8};
        std::vector<int> grid(loss, loss + 16);
        for (int k = 0; k < 4; ++k) {
            grid[static_cast<std::size_t>(TransformationEvaluator::kWinLines[line][k])] =
                symbols[static_cast<std::size_t>(k)];
        }
        return grid;
    }
    // Each call scores into a new result, so nothing carries over from the grid before. The
    // default bet of 3 per line is the factor the four-of-a-kind test multiplies its pays by.
    kestrane::ResultData evaluate(const std::vector<int>& grid, int lines = 40, std::int64_t bet = 3) {
        kestrane::ResultData result;
        evaluator->EvaluateGrid(grid.data(), lines, bet, result);
        return result;
    }

    slots_test::SlotStateGuard guard;
    TransformationEvaluator* evaluator = nullptr;
};

TEST_F(TransformationEvaluatorTest, TheLinesRunThroughTheCellsThePayTableDraws) {
    // Stops the test here if the list is short, since the loop below takes its bound from it and
    // would otherwise pass with lines unchecked.
    ASSERT_EQ(drawnLines().size(), 40u);
    for (std::size_t i = 0; i < drawnLines().size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // The table is a static of the base evaluator, shared by the whole program. The order
            // within a line is compared too, because the win boxes and the preview follow it.
            EXPECT_EQ(kestrane::SlotStateEvaluator::_lines[i][k],
                      cellOf(drawnLines()[i][static_cast<std::size_t>(k)]))
                << "line " << i << " cell " << k;
        }
    }
}

TEST_F(TransformationEvaluatorTest, OnlyFourOfAKindPaysWithTheTwoMixes) {
    struct Case {
        const char* what;
        std::array<int, 4> symbols;
        // The symbol id the win is reported under. For a mix that is 9 or 10, an id that need not
        // be on the line at all.
        int paidAs;  // -1: nothing
    } cases[] = {
        {"four 2s", {2, 2, 2, 2}, 2},
        {"low mix", {1, 2, 1, 3}, 9},
        {"high mix", {4, 6, 6, 5}, 10},
        {"low and high", {3, 4, 3, 3}, -1},
        {"three of a kind", {6, 6, 6, 7}, -1},
        {"four bonus symbols", {0, 0, 0, 0}, -1},
        {"a bonus symbol last", {2, 2, 2, 0}, -1},
        {"a bonus symbol inside a mix", {1, 0, 2, 3}, -1},
        {"four 9s", {9, 9, 9, 9}, 9},
        {"four 10s", {10, 10, 10, 10}, 10},
        {"a mix of 9 and a low symbol", {9, 1, 1, 1}, -1},
    };
    for (const Case& c : cases) {
        // The first line, a bent one from the middle and the last: cells 0, 4, 8, 12, then 3, 2,
        // 5, 8, then 7, 6, 9, 13.
        for (int line : {0, 21, 39}) {
            const kestrane::ResultData result = evaluate(withLine(line, c.symbols));
            // Scoring has to leave these alone even for four bonus symbols.
            EXPECT_FALSE(result.hasFreeSpins) << c.what;
            EXPECT_FALSE(result.hasBonus) << c.what;
            EXPECT_EQ(result.freeSpinCount, 0) << c.what;
            if (c.paidAs < 0) {
                EXPECT_EQ(result.totalWin, 0) << c.what << " on line " << line;
                EXPECT_EQ(result.numWinningLines, 0) << c.what;
                continue;
            }
            // Exactly one win is needed before entry 0 is read. It also shows that the line's
            // symbols didn't make a crossing line pay.
            ASSERT_EQ(result.numWinningLines, 1) << c.what << " on line " << line;
            const kestrane::WinningLine& won = result.winningLines[0];
            EXPECT_EQ(won.lineId, line) << c.what;
            EXPECT_EQ(won.symbol, c.paidAs) << c.what;
            EXPECT_EQ(won.count, 4) << c.what;
            // Bet per line times pay: four 2s give 3 * 30 = 90, the low mix 3 * 5 = 15.
            EXPECT_EQ(won.win, 3 * kPays[static_cast<std::size_t>(c.paidAs)]) << c.what;
            EXPECT_EQ(result.totalWin, won.win) << c.what;
            // Stays 0 even though the winning line has a count of 4.
            EXPECT_EQ(result.longestWinRun, 0) << c.what;
        }
    }
}

TEST_F(TransformationEvaluatorTest, OnlyThePlayedLinesAreScored) {
    std::vector<int> grid(16, 2);  // every line four 2s
    EXPECT_EQ(evaluate(grid, 40).numWinningLines, 40);
    const kestrane::ResultData one = evaluate(grid, 1);
    ASSERT_EQ(one.numWinningLines, 1);
    EXPECT_EQ(one.winningLines[0].lineId, 0);
    EXPECT_EQ(evaluate(grid, 5).numWinningLines, 5);
    // With no lines played the same full grid must win nothing.
    EXPECT_EQ(evaluate(grid, 0).totalWin, 0);
}

TEST_F(TransformationEvaluatorTest, AgreesWithTheRulesOnRandomGrids) {
    // The fixed seed repeats the same grids on each run, so the grid number in a failure message
    // can be found again.
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> symbol(0, 11);
    // Mostly the grouped symbols, so that mixes and equal lines come often.
    std::uniform_int_distribution<int> grouped(0, 6);
    for (int n = 0; n < 100000; ++n) {
        std::vector<int> grid(16);
        for (int& cell : grid) {
            // Even rounds draw from all twelve symbols, odd ones from 0 to 6 only.
            cell = n % 2 == 0 ? symbol(random) : grouped(random);
        }
        // Every seventh grid plays fewer lines, or sometimes all: n = 14 plays 15 and n = 35 plays
        // 36. As 7 and 40 share no factor, the run passes through each count from 1 to 40.
        const int lines = n % 7 == 0 ? 1 + n % 40 : 40;
        std::int64_t expected = 0;
        int paying = 0;
        for (int i = 0; i < lines; ++i) {
            std::array<int, 4> symbols{};
            for (int k = 0; k < 4; ++k) {
                // The cells come from the drawn lines, not the evaluator's table, so a wrong cell
                // there would show up here as a wrong total.
                symbols[static_cast<std::size_t>(k)] = grid[static_cast<std::size_t>(
                    cellOf(drawnLines()[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]))];
            }
            const int pay = referencePay(symbols);
            // The factor 2 is the bet per line handed to evaluate below, and the two must change
            // together.
            expected += pay * 2;
            // The number of wins is compared as well as the sum, because two errors could cancel
            // out in the total.
            paying += pay > 0 ? 1 : 0;
        }
        const kestrane::ResultData result = evaluate(grid, lines, 2);
        ASSERT_EQ(result.totalWin, expected) << "grid " << n;
        ASSERT_EQ(result.numWinningLines, paying) << "grid " << n;
    }
}

}  // namespace
