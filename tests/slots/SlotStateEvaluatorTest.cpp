/*
 * Tests the evaluator that turns a grid of symbols into line wins, free spins, a bonus flag and a
 * total. Hand-written cases fix single rules first; random grids are then compared with a C++
 * reference evaluator and with a Python script. Machine layout, symbol ids and the pay table are
 * shared state outside the evaluator, so a test must set the machine up before it evaluates, and
 * again after changing the layout. Lines belong to a separate step, SetLines, whose cells are
 * numbered row * columns + reel.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "LMREngine/Utils/BoxedNumber.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "tests/slots/ReferenceEvaluator.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

namespace {

using kestrane::ResultData;
using kestrane::ResultObject;
using kestrane::SlotMachineUtils;
using kestrane::SlotStateEvaluator;

constexpr int W = 9;   // wild
constexpr int F = 10;  // free spins
constexpr int B = 11;  // bonus
constexpr int J = 0;   // jackpot
constexpr int A = 1;
constexpr int K = 2;
constexpr int X = 20;  // filler without a pay row

// Holds the reference from new for the life of a test and releases it on destruction; operator->
// lets tests call through it like a pointer.
struct Evaluator {
    SlotStateEvaluator* evaluator = new SlotStateEvaluator();
    ~Evaluator() { evaluator->release(); }
    SlotStateEvaluator* operator->() { return evaluator; }
};

// Gives each test a 5 x 3 machine with known pays and two lines. Tests that need another layout
// call setMachine themselves and may replace the lines.
class EvaluatorTest : public testing::Test {
protected:
    void SetUp() override {
        slots_test::setMachine(5, 3, W, F, B, J);
        kestrane::SlotEngineConstants::numSymbolsForBonus = 3;
        SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
        // The pay table sits in a singleton, so rows left by an earlier test would otherwise still
        // pay here.
        utils->ResetPayTable();
        setPays(A, {0, 0, 10, 50, 200});
        setPays(K, {0, 2, 5, 20, 100});
        setPays(W, {0, 5, 30, 100, 1000});
        // Free-spin symbols must not pay as a line. Any 77 that reached a total would break the
        // expectations below.
        setPays(F, {0, 77, 77, 77, 77});
        setPays(B, {0, 0, 40, 80, 160});
        setPays(J, {0, 0, 25, 250, 2500});
        // Line 0 is the top row; line 1 the middle row.
        const std::int32_t lines[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        evaluator_->SetLines(lines, 2, 5);
    }

    // Entry i is the pay for i + 1 symbols, so A's {0, 0, 10, 50, 200} pays 10 for three.
    // SetPaytableValueForId receives a pointer without a length, hence the padding to 16 entries.
    void setPays(int id, std::vector<std::int32_t> values) {
        values.resize(16, 0);
        SlotMachineUtils::GetInstance()->SetPaytableValueForId(values.data(), id);
    }

    std::int64_t pay(int symbol, int count) {
        return SlotMachineUtils::GetInstance()->GetPayTableValue(symbol, count - 1);
    }

    // Members are destroyed in reverse order, so the evaluator is released before the guard ends.
    slots_test::SlotStateGuard guard_;
    Evaluator evaluator_;
};

TEST_F(EvaluatorTest, ReadsLinesFromTheLeftWithWildSubstitution) {
    struct Case {
        std::vector<int> top;  // the top row; the other rows hold the filler
        int count;             // 0: no line recorded
        int symbol;
        std::int64_t linePay;  // per unit of bet
        int freeSpins;
        bool bonus;
        bool fiveWildsLogged;
        int longest;
    };
    // Wilds take the symbol that follows them: W W A A K is four A and pays 50. They do not stand
    // in for free-spin or bonus symbols: F W F F A has three free-spin reels and gives 5 spins,
    // not the 10 of four reels, and B W B X B pays no line. Its three B still set the bonus flag,
    // because that needs no unbroken run.
    const std::vector<Case> cases = {
        {{A, A, A, K, K}, 3, A, 10, 0, false, false, 3},
        {{W, W, A, A, K}, 4, A, 50, 0, false, false, 4},
        {{W, A, W, W, W}, 5, A, 200, 0, false, false, 5},
        {{A, W, W, K, A}, 3, A, 10, 0, false, false, 3},
        {{W, W, W, W, W}, 5, W, 1000, 0, false, true, 0},
        {{W, W, W, W, A}, 5, A, 200, 0, false, true, 5},
        {{K, K, W, W, W}, 5, K, 100, 0, false, false, 5},
        {{W, F, F, F, A}, 0, 0, 0, 5, false, false, 0},
        {{F, W, F, F, A}, 0, 0, 0, 5, false, false, 0},
        {{F, F, F, A, A}, 0, 0, 0, 5, false, false, 0},   // free-spin symbols pay only as free spins
        {{A, A, K, K, K}, 0, 0, 0, 0, false, false, 0},   // a count of 2 with no pay
        {{J, J, J, A, A}, 3, J, 25, 0, false, false, 3},  // jackpot symbols pay from the table
        {{W, J, J, J, A}, 0, 0, 0, 0, false, false, 0},   // no wild before a jackpot symbol
        {{B, B, B, A, A}, 3, B, 40, 0, true, false, 3},
        {{B, W, B, X, B}, 0, 0, 0, 0, true, false, 0},
        {{X, X, X, X, X}, 0, 0, 0, 0, false, false, 0},
    };
    // A bet other than 1 shows that both parts are multiplied: three A win 10 * 3, and 5 free
    // spins add 5 * 3 to the total.
    const std::int64_t bet = 3;
    for (const Case& c : cases) {
        std::vector<std::int32_t> grid(15, X);
        std::copy(c.top.begin(), c.top.end(), grid.begin());
        // Created anew for each case, so the count of "5 Wilds" below covers this evaluation
        // alone.
        testing_support::LogCapture log;
        ResultData result;
        evaluator_->EvaluateGrid(grid.data(), 1, bet, result);
        std::ostringstream what;
        for (int cell : c.top) {
            what << cell << ' ';
        }
        SCOPED_TRACE(what.str());
        EXPECT_EQ(result.freeSpinCount, c.freeSpins);
        EXPECT_EQ(result.hasFreeSpins, c.freeSpins > 0);
        EXPECT_EQ(result.freeSpinPayout, c.freeSpins * bet);
        EXPECT_EQ(result.hasBonus, c.bonus);
        EXPECT_EQ(result.totalWin, c.linePay * bet + c.freeSpins * bet);
        EXPECT_EQ(result.longestWinRun, c.longest);
        EXPECT_EQ(log.count("5 Wilds"), c.fiveWildsLogged ? 1u : 0u);
        // Without a winning line there is no first entry to inspect, so the remaining checks are
        // skipped.
        if (c.count == 0) {
            EXPECT_EQ(result.numWinningLines, 0);
            continue;
        }
        ASSERT_EQ(result.numWinningLines, 1);
        EXPECT_EQ(result.winningLines[0].lineId, 0);
        EXPECT_EQ(result.winningLines[0].symbol, c.symbol);
        EXPECT_EQ(result.winningLines[0].count, c.count);
        EXPECT_EQ(result.winningLines[0].win, c.linePay * bet);
    }
}

TEST_F(EvaluatorTest, FreeSpinsCountReelsNotCells) {
    struct Case {
        int cols;
        std::vector<int> reelsWithScatter;
        int scattersPerReel;
        int spins;
    };
    // Two reels full of scatters hold six symbols and still award nothing, while one symbol on
    // each of three reels gives 5 spins. Each further reel up to the fifth adds 5 more.
    const std::vector<Case> cases = {
        {5, {0, 2}, 3, 0},           {5, {0, 2, 4}, 1, 5},          {5, {0, 1, 2, 3}, 2, 10},
        {5, {0, 1, 2, 3, 4}, 1, 15}, {6, {0, 1, 2, 3, 4, 5}, 1, 0},  // six reels award nothing
    };
    for (const Case& c : cases) {
        // The column count varies by case and decides how the flat grid splits into reels, so it
        // is set before the grid is built and scored.
        slots_test::setMachine(c.cols, 3, W, F, B, J);
        std::vector<std::int32_t> grid(static_cast<std::size_t>(c.cols * 3), X);
        for (int reel : c.reelsWithScatter) {
            for (int row = 0; row < c.scattersPerReel; ++row) {
                grid[static_cast<std::size_t>(row * c.cols + reel)] = F;
            }
        }
        ResultData result;
        // With no lines played, the whole win comes from free spins: 5 spins at a bet of 7 make
        // 35.
        evaluator_->EvaluateGrid(grid.data(), 0, 7, result);
        EXPECT_EQ(result.freeSpinCount, c.spins) << c.reelsWithScatter.size() << " reels of " << c.cols;
        EXPECT_EQ(result.totalWin, c.spins * 7);
    }
}

TEST_F(EvaluatorTest, MultipliersLastOneEvaluationAndPaysAreSixtyFourBit) {
    std::vector<std::int32_t> grid = {A, A, A, A, A, K, K, K, X, X, X, X, X, X, X};
    // Entries are indexed by line number and by symbol id respectively; 1 leaves a pay unchanged.
    std::int32_t lineMultipliers[50];
    std::int32_t symbolMultipliers[50];
    std::fill(std::begin(lineMultipliers), std::end(lineMultipliers), 1);
    std::fill(std::begin(symbolMultipliers), std::end(symbolMultipliers), 1);
    lineMultipliers[1] = 4;
    symbolMultipliers[A] = 3;
    evaluator_->SetLineMultipliers(lineMultipliers);
    evaluator_->SetSymbolMultipliers(symbolMultipliers);
    ResultData result;
    evaluator_->EvaluateGrid(grid.data(), 2, 10, result);
    ASSERT_EQ(result.numWinningLines, 2);
    EXPECT_EQ(result.winningLines[0].win, 200 * 3 * 10);
    EXPECT_EQ(result.winningLines[0].symbolMultiplier, 3);
    EXPECT_EQ(result.winningLines[1].win, 5 * 4 * 10);
    EXPECT_EQ(result.winningLines[1].lineMultiplier, 4);
    EXPECT_EQ(result.totalWin, 6000 + 200);

    // The multipliers were used up by the first evaluation, so the same grid now pays its plain
    // (200 + 5) * 10.
    evaluator_->EvaluateGrid(grid.data(), 2, 10, result);
    EXPECT_EQ(result.totalWin, 2000 + 50);

    // A bet and pay whose product leaves 32 bits far behind.
    const std::int64_t bet = 3000000000LL;
    evaluator_->EvaluateGrid(grid.data(), 2, bet, result);
    EXPECT_EQ(result.totalWin, (200 + 5) * bet);
}

TEST_F(EvaluatorTest, EngineResultMirrorsTheCoreInParallelArrays) {
    std::vector<std::int32_t> grid = {W, A, A, K, X, K, K, W, K, A, X, X, X, X, X};
    engine::Array* cells = engine::Array::create();
    for (int cell : grid) {
        cells->addObject(lumora::BoxedNumber<int>::numberWithValue(cell));
    }
    ResultObject* result = evaluator_->EvaluateState(cells, 2, 4);
    // The caller owns the one reference to the returned object, which is why each EvaluateState
    // here is matched by a release.
    ASSERT_EQ(result->retainCount(), 1);
    EXPECT_EQ(result->totalWin, 10 * 4 + 20 * 4);
    EXPECT_TRUE(std::equal(grid.begin(), grid.end(), result->grid));
    ASSERT_EQ(result->lineWins()->count(), 2u);
    for (engine::Array* array : {result->winningLineIds(), result->lineMultipliers(), result->lineSymbols(),
                                 result->lineSymbolCounts(), result->lineSymbolMultipliers()}) {
        EXPECT_EQ(array->count(), 2u);
    }
    // Works only for arrays of boxed int. Line wins are boxed as std::int64_t and need their own
    // cast, since a cast to the wrong box type yields null.
    auto intAt = [](engine::Array* array, std::size_t i) {
        return dynamic_cast<lumora::BoxedNumber<int>*>(array->objectAt(i))->getValue();
    };
    EXPECT_EQ(dynamic_cast<lumora::BoxedNumber<std::int64_t>*>(result->lineWins()->objectAt(1))->getValue(),
              80);
    EXPECT_EQ(intAt(result->winningLineIds(), 1), 1);
    EXPECT_EQ(intAt(result->lineSymbols(), 0), A);
    EXPECT_EQ(intAt(result->lineSymbolCounts(), 0), 3);
    EXPECT_EQ(intAt(result->lineSymbolCounts(), 1), 4);
    EXPECT_EQ(intAt(result->lineMultipliers(), 0), 1);

    // Evaluated again into the same result (as test mode does), the arrays read already follow
    // the new lines, not the last ones.
    engine::Array* losing = engine::Array::create();
    // A K A K on the top row never makes a paying run, and the middle row is filler, so both lines
    // lose and the arrays must come back empty.
    for (int cell : {A, K, A, K, X, X, X, X, X, X, X, X, X, X, X}) {
        losing->addObject(lumora::BoxedNumber<int>::numberWithValue(cell));
    }
    evaluator_->EvaluateStateInto(losing, 2, 4, *result);
    EXPECT_EQ(result->totalWin, 0);
    EXPECT_EQ(result->lineWins()->count(), 0u);
    // Going from no wins to a single played line shows that the arrays are rebuilt for the new
    // result: one entry, worth 10 * 4.
    evaluator_->EvaluateStateInto(cells, 1, 4, *result);
    ASSERT_EQ(result->lineSymbolCounts()->count(), 1u);
    EXPECT_EQ(intAt(result->lineSymbolCounts(), 0), 3);
    EXPECT_EQ(dynamic_cast<lumora::BoxedNumber<std::int64_t>*>(result->lineWins()->objectAt(0))->getValue(),
              40);
    result->release();

    // A short grid scores its missing cells as no symbol.
    engine::Array* shortGrid = engine::Array::create();
    for (int i = 0; i < 5; ++i) {
        shortGrid->addObject(lumora::BoxedNumber<int>::numberWithValue(A));
    }
    result = evaluator_->EvaluateState(shortGrid, 2, 1);
    EXPECT_EQ(result->totalWin, 200);
    EXPECT_EQ(result->grid[14], -1);
    result->release();
}

TEST_F(EvaluatorTest, LinesBeyondTheTableAndIdsBeyondThePayTableAreSafe) {
    std::vector<std::int32_t> grid(15, 40);  // an id with no pay-table row or multiplier
    ResultData result;
    evaluator_->EvaluateGrid(grid.data(), 500, 1, result);  // more lines than the table holds
    EXPECT_EQ(result.totalWin, 0);
    EXPECT_EQ(result.numWinningLines, 0);

    // Line cells outside the grid read as no symbol and end the run there.
    const std::int32_t lines[] = {0, 1, 2, 999, 4, 0, 1, 2, -3, 4};
    evaluator_->SetLines(lines, 2, 5);
    EXPECT_EQ(SlotStateEvaluator::_lines[0][3], SlotStateEvaluator::kNoCell);
    std::fill(grid.begin(), grid.end(), A);
    evaluator_->EvaluateGrid(grid.data(), 2, 1, result);
    ASSERT_EQ(result.numWinningLines, 2);
    EXPECT_EQ(result.winningLines[0].count, 3);
    EXPECT_EQ(result.winningLines[1].count, 3);

    // After a 5 x 4 grid, a 5 x 3 grid's missing row reads as no symbol too.
    const std::int32_t fourthRow[] = {15, 16, 17, 18, 19};
    evaluator_->SetLines(fourthRow, 1, 5);
    slots_test::setMachine(5, 4, W, F, B, J);
    std::vector<std::int32_t> tall(20, A);
    evaluator_->EvaluateGrid(tall.data(), 1, 1, result);
    EXPECT_EQ(result.totalWin, 200);
    slots_test::setMachine(5, 3, W, F, B, J);
    // The grid just scored had A in these cells. A total of 0 proves that they are not read again
    // after the machine shrinks to three rows.
    evaluator_->EvaluateGrid(grid.data(), 1, 1, result);
    EXPECT_EQ(result.totalWin, 0);
}

// Describes the 5 x 4 machine for the reference evaluator, cutting the flat list of game line
// cells into 30 lines of five. Wild, free-spin, bonus and jackpot ids keep the defaults of
// ReferenceMachine unless a test changes them.
slots_test::ReferenceMachine gameMachine() {
    slots_test::ReferenceMachine machine;
    machine.cols = 5;
    machine.rows = 4;
    machine.reelsForBonus = 3;
    const std::vector<std::int32_t> cells = slots_test::lineCells(slots_test::gameLineRows(), 5);
    for (std::size_t i = 0; i < 30; ++i) {
        machine.lines.emplace_back(cells.begin() + static_cast<long>(i * 5),
                                   cells.begin() + static_cast<long>(i * 5 + 5));
    }
    machine.pays.resize(13);
    for (int id = 0; id < 13; ++id) {
        // Distinct pays for each id and count make a mistaken symbol or run length visible in the
        // win. Id 4 gets {1, 6, 25, 120, 700}; ids not divisible by 3 pay even for a single
        // symbol.
        machine.pays[static_cast<std::size_t>(id)] = {id % 3, 2 + id, 5 * (id + 1), 20 * (id + 2),
                                                      100 * (id + 3)};
    }
    return machine;
}

// Copies the reference machine's layout and pays into the engine, so that both sides score by the
// same numbers. It does not install machine.lines: five-reel machines get the game's 30 lines,
// others none. A test with its own lines must call SetLines afterwards, or it would be comparing
// different lines.
void installMachine(const slots_test::ReferenceMachine& machine, SlotStateEvaluator* evaluator) {
    slots_test::setMachine(machine.cols, machine.rows, machine.wild, machine.freeSpin, machine.bonus,
                           machine.jackpot);
    kestrane::SlotEngineConstants::numSymbolsForBonus = machine.reelsForBonus;
    SlotMachineUtils::GetInstance()->ResetPayTable();
    for (std::size_t id = 0; id < machine.pays.size(); ++id) {
        std::vector<std::int32_t> row(machine.pays[id].begin(), machine.pays[id].end());
        row.resize(16, 0);
        SlotMachineUtils::GetInstance()->SetPaytableValueForId(row.data(), static_cast<int>(id));
    }
    if (machine.cols == 5) {
        const std::vector<std::int32_t> cells = slots_test::lineCells(slots_test::gameLineRows(), 5);
        evaluator->SetLines(cells.data(), 30, 5);
    }
}

// Grids with many wilds and specials, so that every rule is exercised often.
std::vector<int> randomGrid(std::mt19937& random, int cells, int wild = 9) {
    // Of the 20 entries four are the wild and two each are 10 and 11. The 9 is a placeholder that
    // becomes the machine's own wild below, such as 40.
    static const int weighted[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 10, 10, 11, 11, 12, 1, 2};
    std::vector<int> grid;
    for (int i = 0; i < cells; ++i) {
        // The engine's raw output is fixed by the C++ standard, unlike that of the library
        // distributions, so a seed gives the same grids on every platform.
        const int symbol = weighted[random() % 20];
        grid.push_back(symbol == 9 ? wild : symbol);
    }
    return grid;
}

// Draws a grid, a number of lines and a bet, scores them with both evaluators and compares totals
// and every winning line in order. The machine must already be installed with matching lines. A
// failed ASSERT leaves only this function, and the printed grid number together with the seed
// identifies the case.
void expectAgreementOnRandomGrids(SlotStateEvaluator* evaluator, const slots_test::ReferenceMachine& machine,
                                  int grids, std::uint32_t seed) {
    testing_support::LogCapture quiet;  // the "5 Wilds" lines
    std::mt19937 random(seed);
    ResultData result;
    const int maxLines = static_cast<int>(machine.lines.size());
    for (int n = 0; n < grids; ++n) {
        const std::vector<int> grid = randomGrid(random, machine.cols * machine.rows, machine.wild);
        // Plays the first 1 to maxLines lines, so the engine is never asked for a line that the
        // reference lacks.
        const int lines = 1 + static_cast<int>(random() % static_cast<unsigned>(maxLines));
        const std::int64_t bet = 1 + static_cast<std::int64_t>(random() % 1000);
        std::vector<int> lineMultipliers;
        std::vector<int> symbolMultipliers;
        // Every fourth grid gets multipliers. The three after it pass empty vectors to the
        // reference, so an engine that kept the old multipliers would disagree.
        if (n % 4 == 0) {
            // Fifty entries reach past the highest symbol id drawn in these tests, 40.
            lineMultipliers.resize(50);
            symbolMultipliers.resize(50);
            for (int i = 0; i < 50; ++i) {
                lineMultipliers[static_cast<std::size_t>(i)] = 1 + static_cast<int>(random() % 3);
                symbolMultipliers[static_cast<std::size_t>(i)] = 1 + static_cast<int>(random() % 3);
            }
            evaluator->SetLineMultipliers(lineMultipliers.data());
            evaluator->SetSymbolMultipliers(symbolMultipliers.data());
        }
        const std::vector<std::int32_t> cells(grid.begin(), grid.end());
        evaluator->EvaluateGrid(cells.data(), lines, bet, result);
        const slots_test::ReferenceResult expected =
            slots_test::referenceEvaluate(machine, grid, lines, bet, lineMultipliers, symbolMultipliers);
        ASSERT_EQ(result.totalWin, expected.totalWin) << "grid " << n;
        ASSERT_EQ(result.freeSpinCount, expected.freeSpinCount) << "grid " << n;
        ASSERT_EQ(result.hasBonus, expected.hasBonus) << "grid " << n;
        ASSERT_EQ(result.longestWinRun, expected.longestWinRun) << "grid " << n;
        ASSERT_EQ(result.numWinningLines, static_cast<int>(expected.lines.size())) << "grid " << n;
        for (std::size_t i = 0; i < expected.lines.size(); ++i) {
            const kestrane::WinningLine& line = result.winningLines[i];
            ASSERT_EQ(line.lineId, expected.lines[i].line) << "grid " << n;
            ASSERT_EQ(line.symbol, expected.lines[i].symbol) << "grid " << n;
            ASSERT_EQ(line.count, expected.lines[i].count) << "grid " << n;
            ASSERT_EQ(line.win, expected.lines[i].pay) << "grid " << n;
        }
    }
}

// Gives the machine `count` lines, each through a random row of every reel, and returns their cells
// in the form SetLines reads.
std::vector<std::int32_t> randomLines(std::mt19937& random, slots_test::ReferenceMachine& machine,
                                      int count) {
    machine.lines.clear();
    std::vector<std::int32_t> cells;
    for (int i = 0; i < count; ++i) {
        std::vector<int> line;
        for (int reel = 0; reel < machine.cols; ++reel) {
            // Stays on its own reel: with 6 columns, row 2 on reel 3 is cell 2 * 6 + 3 = 15.
            line.push_back(static_cast<int>(random() % static_cast<unsigned>(machine.rows)) * machine.cols +
                           reel);
            cells.push_back(line.back());
        }
        machine.lines.push_back(line);
    }
    return cells;
}

TEST_F(EvaluatorTest, AgreesWithAnIndependentEvaluatorOnRandomGrids) {
    // The game's 5 x 4 layout on its 30 lines, with a jackpot symbol in play.
    slots_test::ReferenceMachine machine = gameMachine();
    // Symbol 12 is among those randomGrid draws, so the jackpot rules really come into play.
    machine.jackpot = 12;
    installMachine(machine, evaluator_.evaluator);
    kestrane::SlotEngineConstants::symJackpot = 12;
    expectAgreementOnRandomGrids(evaluator_.evaluator, machine, 100000, 11);

    // Six reels of three rows: 18 lines of random rows.
    slots_test::ReferenceMachine wide = machine;
    wide.cols = 6;
    wide.rows = 3;
    std::mt19937 random(3);
    std::vector<std::int32_t> cells = randomLines(random, wide, 18);
    // A sixth reel allows runs of six, so every row needs a sixth pay: twice that for five, for
    // example 600 after 300 for id 0.
    for (auto& row : wide.pays) {
        row.push_back(row.back() * 2);
    }
    installMachine(wide, evaluator_.evaluator);
    kestrane::SlotEngineConstants::symJackpot = 12;
    // installMachine sets no lines for six columns, so they have to be given here.
    evaluator_->SetLines(cells.data(), 18, 6);
    expectAgreementOnRandomGrids(evaluator_.evaluator, wide, 30000, 12);

    // Five reels of the most rows a grid may have, whose reels are read past a vector's four rows.
    slots_test::ReferenceMachine tall = machine;
    tall.rows = 5;
    cells = randomLines(random, tall, 25);
    installMachine(tall, evaluator_.evaluator);
    kestrane::SlotEngineConstants::symJackpot = 12;
    // Must follow installMachine, which has just loaded the game's 30 lines for a five-reel
    // machine.
    evaluator_->SetLines(cells.data(), 25, 5);
    expectAgreementOnRandomGrids(evaluator_.evaluator, tall, 30000, 16);

    // Five reels of three rows on 20 random lines; then with a wild that has no pay row of its
    // own; then with lines that leave their reel (a cell of another reel), read one by one.
    slots_test::ReferenceMachine three = machine;
    three.rows = 3;
    cells = randomLines(random, three, 20);
    // Captures cells by reference, so the altered line cell further down reaches the engine on the
    // next call.
    const auto expectAgreement = [&](const slots_test::ReferenceMachine& variant, int grids,
                                     std::uint32_t seed) {
        installMachine(variant, evaluator_.evaluator);
        kestrane::SlotEngineConstants::symJackpot = 12;
        evaluator_->SetLines(cells.data(), 20, 5);
        expectAgreementOnRandomGrids(evaluator_.evaluator, variant, grids, seed);
    };
    expectAgreement(three, 30000, 13);
    slots_test::ReferenceMachine farWild = three;
    // The pay table has rows for ids 0 to 12 only, so a line of nothing but wilds has no pay of
    // its own here.
    farWild.wild = 40;
    expectAgreement(farWild, 10000, 14);
    slots_test::ReferenceMachine crossing = three;
    crossing.lines[3][2] = 6;  // reel 1's middle cell on reel 2
    cells[3 * 5 + 2] = 6;
    expectAgreement(crossing, 10000, 15);
}

// The python reference evaluates the same grids from its own reading of the rules.
TEST_F(EvaluatorTest, AgreesWithThePythonReferenceOnRandomGrids) {
    const slots_test::ReferenceMachine machine = gameMachine();
    installMachine(machine, evaluator_.evaluator);
    // Builds one text input for the script: the machine, its lines and pays, then one "grid" row
    // per case with lines, bet and 20 cells. Collecting all 3000 cases first means that the
    // interpreter starts only once.
    std::ostringstream input;
    input << "machine " << machine.cols << ' ' << machine.rows << ' ' << machine.wild << ' '
          << machine.freeSpin << ' ' << machine.bonus << ' ' << machine.jackpot << ' '
          << machine.reelsForBonus << '\n';
    for (const auto& line : machine.lines) {
        input << "line";
        for (int cell : line) {
            input << ' ' << cell;
        }
        input << '\n';
    }
    for (std::size_t id = 0; id < machine.pays.size(); ++id) {
        input << "pay " << id;
        for (int value : machine.pays[id]) {
            input << ' ' << value;
        }
        input << '\n';
    }
    std::mt19937 random(23);
    std::vector<std::string> expected;
    testing_support::LogCapture quiet;
    ResultData result;
    for (int n = 0; n < 3000; ++n) {
        const std::vector<int> grid = randomGrid(random, 20);
        const int lines = 1 + static_cast<int>(random() % 30);
        const int bet = 1 + static_cast<int>(random() % 50);
        input << "grid " << lines << ' ' << bet;
        for (int cell : grid) {
            input << ' ' << cell;
        }
        input << '\n';
        const std::vector<std::int32_t> cells(grid.begin(), grid.end());
        evaluator_->EvaluateGrid(cells.data(), lines, bet, result);
        std::ostringstream line;
        line << result.totalWin << ' ' << result.freeSpinCount << ' ' << (result.hasBonus ? 1 : 0) << ' '
             << result.longestWinRun;
        for (int i = 0; i < result.numWinningLines; ++i) {
            const kestrane::WinningLine& win = result.winningLines[i];
            line << ' ' << win.lineId << ':' << win.symbol << ':' << win.count << ':' << win.win;
        }
        expected.push_back(line.str());
    }
    const testing_support::ReferenceResult reference =
        testing_support::runPythonReference("slot_lines.py", {}, input.str());
    // Checked first, so that a script that failed to run is reported as such and not as a mismatch
    // in results.
    ASSERT_EQ(reference.exitCode, 0);
    const std::vector<std::string> lines = testing_support::outputLines(reference.output);
    // Guards the loop below, which indexes both lists with the same counter.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i], expected[i]) << "grid " << i;
    }
}

}  // namespace
