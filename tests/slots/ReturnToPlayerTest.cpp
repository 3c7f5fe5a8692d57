/*
 * Checks that the slot engine pays back, over a million seeded spins, what the rules give on
 * average. The test first walks all 28224 stop combinations of five short strips, scores each with
 * the reference evaluator and derives the exact mean and deviation. It then loads the same pays,
 * lines and strips into the engine, spins, and compares the two means. Both halves read the same
 * machine description, so a changed pay or strip reaches both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "studio/slots/SlotStateEvaluator.h"
#include "studio/slots/SpinGenerator.h"
#include "tests/slots/ReferenceEvaluator.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kestrane::SlotMachineUtils;

// A tiny machine whose exact return can be enumerated: every stop combination, scored by the
// independent evaluator, against a seeded simulation through the engine's generator and evaluator.
TEST(ReturnToPlayer, SimulationLiesWithinTheBoundOfTheExactReturn) {
    slots_test::SlotStateGuard guard;
    slots_test::ReferenceMachine machine;
    machine.cols = 5;
    machine.rows = 3;
    machine.wild = 9;
    machine.freeSpin = 10;
    // No strip holds -654, so neither the bonus nor the jackpot comes into play here.
    machine.bonus = -654;
    machine.jackpot = -654;
    // Cells are numbered row * 5 + reel, so {0, 6, 12, 8, 4} runs down to the bottom row at the
    // middle reel and back up.
    machine.lines = {
        {5, 6, 7, 8, 9}, {0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, {0, 6, 12, 8, 4}, {10, 6, 2, 8, 14}};
    machine.pays.assign(10, {});
    machine.pays[1] = {0, 1, 4, 15, 60};
    machine.pays[2] = {0, 0, 3, 10, 40};
    machine.pays[3] = {0, 0, 2, 6, 25};
    machine.pays[9] = {0, 2, 10, 50, 250};
    const std::vector<std::vector<int>> strips = {{1, 2, 3, 9, 3, 2, 10},
                                                  {2, 1, 3, 3, 9, 1, 2, 10},
                                                  {3, 1, 2, 9, 2, 3, 1, 10, 3},
                                                  {1, 3, 2, 2, 9, 3, 1, 10},
                                                  {2, 3, 1, 3, 9, 2, 10}};
    const int lines = 5;
    const std::int64_t bet = 1;
    const double totalBet = lines * bet;

    // Exact return per spin (in units of the total bet) and its variance.
    double sum = 0;
    double sumSquares = 0;
    std::int64_t combinations = 0;
    std::vector<int> grid(15);
    int stop[5] = {};
    for (;;) {
        for (int reel = 0; reel < 5; ++reel) {
            const auto& strip = strips[static_cast<std::size_t>(reel)];
            for (int row = 0; row < 3; ++row) {
                // Strips are circular: on the 7-symbol first strip, stop 6 shows entries 6, 0 and
                // 1.
                grid[static_cast<std::size_t>(row * 5 + reel)] =
                    strip[(static_cast<std::size_t>(stop[reel] + row)) % strip.size()];
            }
        }
        const double x =
            static_cast<double>(slots_test::referenceEvaluate(machine, grid, lines, bet).totalWin) / totalBet;
        sum += x;
        sumSquares += x * x;
        ++combinations;
        int reel = 0;
        // Counts like an odometer with reel 0 turning fastest: a reel that reaches its strip
        // length returns to 0 and carries into the next. A carry out of the last reel leaves reel
        // at 5, which ends the walk.
        while (reel < 5 && ++stop[reel] == static_cast<int>(strips[static_cast<std::size_t>(reel)].size())) {
            stop[reel++] = 0;
        }
        if (reel == 5) {
            break;
        }
    }
    ASSERT_EQ(combinations, 7 * 8 * 9 * 8 * 7);
    const double exact = sum / static_cast<double>(combinations);
    const double deviation = std::sqrt(sumSquares / static_cast<double>(combinations) - exact * exact);

    slots_test::setMachine(5, 3, machine.wild, machine.freeSpin, machine.bonus, machine.jackpot);
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    utils->isQuiet = true;
    utils->ResetPayTable();
    for (std::size_t id = 0; id < machine.pays.size(); ++id) {
        std::vector<std::int32_t> row(machine.pays[id].begin(), machine.pays[id].end());
        row.resize(16, 0);
        utils->SetPaytableValueForId(row.data(), static_cast<int>(id));
    }
    std::vector<std::int32_t> lineCells;
    for (const auto& line : machine.lines) {
        lineCells.insert(lineCells.end(), line.begin(), line.end());
    }
    auto* evaluator = new kestrane::SlotStateEvaluator();
    evaluator->SetLines(lineCells.data(), lines, 5);
    const kestrane::ReelStrips plain = slots_test::plainStrips(strips);

    testing_support::LogCapture quiet;
    utils->SeedStreams(20261226);
    const int spins = 1000000;
    std::int64_t won = 0;
    std::int32_t cells[15];
    kestrane::ResultData result;
    for (int i = 0; i < spins; ++i) {
        kestrane::SpinGenerator::GenerateSpin(plain, kestrane::SpinGenerator::NormalSpin, cells);
        evaluator->EvaluateGrid(cells, lines, bet, result);
        won += result.totalWin;
    }
    evaluator->release();
    const double simulated = static_cast<double>(won) / totalBet / spins;
    // Five standard errors of the mean: for a million spins that is 5 / 1000 of the per-spin
    // deviation.
    const double bound = 5 * deviation / std::sqrt(static_cast<double>(spins));
    EXPECT_NEAR(simulated, exact, bound) << "exact " << exact << " sigma " << deviation;
    EXPECT_GT(exact, 0.3);  // the machine pays often enough for the check to mean something
}

}  // namespace
