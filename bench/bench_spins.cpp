// Spins generated and evaluated per second on one thread: the slot engine's allocation-free core,
// its engine-array view, and a plain baseline written as simply as possible (MT19937 with rejection,
// grid fill, line scoring with wild substitution). Test mode and RTP studies simulate tens of
// millions of spins, so the core must keep up with the baseline and allocate nothing per spin; on a
// machine with free-spin and bonus symbols, whose reels it also counts, it may take 1.2 times as long.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "LMREngine/Utils/LMRString.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/Comparisons.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"
#include "studio/slots/ReelStrips.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "studio/slots/SpinGenerator.h"

namespace {

using namespace kestrane;

// Strips carry ids 0 to 11: 0 to 8 are ordinary symbols, then these three. Tables indexed by id
// have kSymbols + 1 rows, because the loops that fill them run up to and including kSymbols.
constexpr int kWild = 9;
constexpr int kScatter = 10;
constexpr int kBonus = 11;
constexpr int kSymbols = 12;

// Each reel strip is held twice with the same content: plain feeds the core, while strips feeds
// the baseline and the engine arrays. lineCells is lineRows flattened, five cells to a line.
struct Machine {
    int cols;
    int rows;
    int lines;
    std::vector<std::vector<int>> lineRows;  // the row each line passes on each reel
    std::vector<std::vector<int>> strips;
    ReelStrips plain;
    std::vector<std::int32_t> lineCells;
    // Indexed by symbol id, then by the run's length minus one, so five in a row is column 4.
    std::int32_t pays[kSymbols + 1][5];
};

// Thirty lines for the four-row machine. Entries must stay within 0 to 3: row 3 on the last reel
// is cell 3 * 5 + 4 = 19, the last one in the baseline's grid.
std::vector<std::vector<int>> gameLines() {
    return {{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {0, 0, 0, 0, 0}, {3, 3, 3, 3, 3}, {0, 1, 2, 1, 0},
            {3, 2, 1, 2, 3}, {1, 2, 3, 2, 1}, {2, 1, 0, 1, 2}, {1, 0, 0, 0, 1}, {2, 3, 3, 3, 2},
            {3, 2, 2, 2, 3}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}, {3, 3, 2, 3, 3}, {1, 1, 2, 1, 1},
            {2, 2, 1, 2, 2}, {0, 0, 3, 0, 0}, {3, 3, 0, 3, 3}, {2, 1, 1, 1, 2}, {1, 2, 2, 2, 1},
            {3, 1, 1, 1, 3}, {0, 2, 2, 2, 0}, {2, 0, 0, 0, 2}, {1, 3, 3, 3, 1}, {1, 0, 1, 0, 1},
            {2, 3, 2, 3, 2}, {0, 1, 0, 1, 0}, {3, 2, 3, 2, 3}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}};
}

// Twenty lines for the three-row machine. Entries must stay within 0 to 2, since a spin there
// fills no row 3.
std::vector<std::vector<int>> threeRowLines() {
    return {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
            {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 0, 1, 2, 1}, {1, 2, 1, 0, 1}, {0, 1, 0, 1, 0},
            {2, 1, 2, 1, 2}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 1, 1, 1, 0}, {2, 1, 1, 1, 2},
            {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1}, {0, 2, 0, 2, 0}, {2, 0, 2, 0, 2}, {0, 2, 2, 2, 0}};
}

Machine makeMachine(int rows, std::vector<std::vector<int>> lineRows) {
    Machine machine;
    machine.cols = 5;
    machine.rows = rows;
    // Counted before the move on the next line takes the rows out of the parameter.
    machine.lines = static_cast<int>(lineRows.size());
    machine.lineRows = std::move(lineRows);
    // The fixed seed gives the same strips on every run, and the same ones for both machines,
    // which therefore differ only in rows and lines.
    std::mt19937 random(7);
    for (int reel = 0; reel < 5; ++reel) {
        std::vector<int> strip;
        // The reels hold 64, 65, 66, 67 and 68 symbols, so both power-of-two and other lengths are
        // drawn from.
        for (int i = 0; i < 64 + reel; ++i) {
            const unsigned pick = random() % 20;
            // Of the 20 picks, two give a wild, one a scatter and one a bonus. The other 16 wrap
            // onto ids 0 to 8: pick 13 becomes 4. Ids 2 and 3 come from a single pick each, the
            // others from two.
            strip.push_back(pick < 2    ? kWild
                            : pick == 2 ? kScatter
                            : pick == 3 ? kBonus
                                        : static_cast<int>(pick % 9));
        }
        machine.plain.AddStrip(strip.data(), static_cast<int>(strip.size()));
        machine.strips.push_back(strip);
    }
    for (const auto& line : machine.lineRows) {
        for (int reel = 0; reel < 5; ++reel) {
            // Cells are numbered row by row, five to a row: row 2 on reel 3 is cell 13. The
            // baseline fills its grid by the same formula.
            machine.lineCells.push_back(line[static_cast<std::size_t>(reel)] * 5 + reel);
        }
    }
    for (int id = 0; id <= kSymbols; ++id) {
        // Only the wild has a pay for two. Symbol 4 pays 9, 32 and 140 for three, four and five.
        const std::int32_t row[5] = {0, id == kWild ? 10 : 0, 5 + id, 20 + 3 * id, 100 + 10 * id};
        for (int c = 0; c < 5; ++c) {
            machine.pays[id][c] = id == kScatter || id == kBonus ? 0 : row[c];
        }
    }
    return machine;
}

// Installs the machine the way a machine screen does when it loads: with `specials`, symbols 10 and
// 11 are its free-spin and bonus symbols; without, it has neither and they are plain symbols.
SlotStateEvaluator* install(const Machine& machine, bool specials) {
    engine::setMinimumLogPriority(engine::LogPriority::Info);
    // These settings and the utils singleton are shared by the whole process, so every benchmark
    // that uses the engine must install its machine before spinning, or it would run with the one
    // left by the benchmark before it.
    SlotEngineConstants::numCols = machine.cols;
    SlotEngineConstants::numRows = machine.rows;
    SlotEngineConstants::symWild = kWild;
    SlotEngineConstants::symFreeSpin = specials ? kScatter : SlotSentinels::kNoSuchSymbol;
    SlotEngineConstants::symBonus = specials ? kBonus : SlotSentinels::kNoSuchSymbol;
    SlotEngineConstants::symJackpot = SlotSentinels::kNoSuchSymbol;
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    utils->isQuiet = true;
    utils->SeedStreams(12345);
    utils->ResetPayTable();
    for (int id = 0; id <= kSymbols; ++id) {
        // The call below takes no length. The machine fills the first five entries and the other
        // eleven stay zero.
        std::int32_t row[16] = {};
        for (int c = 0; c < 5; ++c) {
            row[c] = machine.pays[id][c];
        }
        utils->SetPaytableValueForId(row, id);
    }
    // The caller owns the evaluator and gives it up with release() once its spins are reported.
    auto* evaluator = new SlotStateEvaluator();
    evaluator->SetLines(machine.lineCells.data(), machine.lines, 5);
    return evaluator;
}

// Call this straight after the loop and before any clean-up, because it reads the allocation
// counter itself and takes the difference from the caller's earlier reading. With no iterations it
// divides by 1 instead of 0.
void reportSpins(benchmark::State& state, std::uint64_t allocationsBefore, std::int64_t won) {
    const double spins = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["spins_per_s"] = benchmark::Counter(spins, benchmark::Counter::kIsRate);
    state.counters["allocs_per_spin"] =
        static_cast<double>(bench_support::allocationCount() - allocationsBefore) / (spins > 0 ? spins : 1);
    // Makes the summed wins count as used, so the optimizer can't drop the scoring that produced
    // them.
    benchmark::DoNotOptimize(won);
}

// One grid and one result serve all the spins: each pass overwrites the grid, then scores it.
void coreSpins(benchmark::State& state, const Machine& machine, bool specials) {
    SlotStateEvaluator* evaluator = install(machine, specials);
    std::int32_t grid[SlotLimits::kMaxCells];
    ResultData result;
    std::int64_t won = 0;
    // Read after the set-up, so that building the evaluator isn't charged to the spins.
    const std::uint64_t before = bench_support::allocationCount();
    for (auto _ : state) {
        SpinGenerator::GenerateSpin(machine.plain, SpinGenerator::NormalSpin, grid);
        evaluator->EvaluateGrid(grid, machine.lines, 1, result);
        won += result.totalWin;
    }
    reportSpins(state, before, won);
    evaluator->release();
}

// Runs the same spin through engine objects: strips become arrays of number strings keyed by reel,
// and each spin yields a result object that has to be released after its win is read.
void engineSpins(benchmark::State& state, const Machine& machine) {
    SlotStateEvaluator* evaluator = install(machine, true);
    engine::Dictionary* strips = new engine::Dictionary();
    for (std::size_t reel = 0; reel < machine.strips.size(); ++reel) {
        engine::Array* strip = engine::Array::create();
        for (int id : machine.strips[reel]) {
            strip->addObject(lumora::LMRString::createWithInt(id));
        }
        strips->setObject(strip, ReelKey(static_cast<int>(reel)));
    }
    engine::Array* grid = new engine::Array();
    engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
    // Clears what building the strips left in the pool, so the first timed drain deals only with
    // its own spin.
    pool.drain();
    std::int64_t won = 0;
    const std::uint64_t before = bench_support::allocationCount();
    for (auto _ : state) {
        SpinGenerator::GenerateSpin(strips, SpinGenerator::NormalSpin, grid);
        ResultObject* result = evaluator->EvaluateState(grid, machine.lines, 1);
        won += result->totalWin;
        result->release();
        pool.drain();  // the end of the frame
    }
    reportSpins(state, before, won);
    grid->release();
    strips->release();
    evaluator->release();
}

// The baseline: the same work written as plainly as possible, with no engine in the way.
void baselineSpins(benchmark::State& state, const Machine& machine) {
    std::mt19937 random(12345);
    // Room for five reels by four rows, the larger of the two machines.
    int grid[20];
    std::int64_t won = 0;
    const std::uint64_t before = bench_support::allocationCount();
    for (auto _ : state) {
        for (int reel = 0; reel < 5; ++reel) {
            const auto& strip = machine.strips[static_cast<std::size_t>(reel)];
            const std::uint32_t n = static_cast<std::uint32_t>(strip.size());
            // The largest multiple of n within 2^32; outputs at or above it are redrawn so that
            // every stop is equally likely. For n = 65 the limit is 4294967235, which rejects the
            // top 61 values. For n = 64 it is 2^32 itself, which needs 64 bits: cut to 32 it would
            // be 0 and the loop would never end.
            const std::uint64_t limit = (1ULL << 32) / n * n;
            std::uint64_t output;
            do {
                output = random();
            } while (output >= limit);
            const std::uint32_t start = static_cast<std::uint32_t>(output % n);
            for (int row = 0; row < machine.rows; ++row) {
                // The window wraps past the strip's end: with 64 symbols and start 63, row 2 shows
                // symbol 1 of the strip.
                grid[row * 5 + reel] = strip[(start + static_cast<std::uint32_t>(row)) % n];
            }
        }
        std::int64_t win = 0;
        for (int line = 0; line < machine.lines; ++line) {
            const std::int32_t* cells = &machine.lineCells[static_cast<std::size_t>(line * 5)];
            // Starting as wild lets the loop run on to the first other symbol, which the line is
            // then scored as. Cells 9, 9, 4, 9, 7 score as symbol 4 with a count of 4 and pay 32.
            // The symbol stays wild only when all five cells are wild, which pays 190.
            int symbol = kWild;
            for (int k = 0; k < 5 && symbol == kWild; ++k) {
                symbol = grid[cells[k]];
            }
            int count = 0;
            while (count < 5 && (grid[cells[count]] == symbol || grid[cells[count]] == kWild)) {
                ++count;
            }
            // The count is at least 1, since the first cell is either the symbol or a wild. A run
            // of one pays nothing.
            if (count >= 2) {
                win += machine.pays[symbol][count - 1];
            }
        }
        won += win;
    }
    reportSpins(state, before, won);
}

// Built on the first call and then shared, so the baseline and the core spin identical strips and
// lines.
const Machine& fiveByThree() {
    static const Machine machine = makeMachine(3, threeRowLines());
    return machine;
}

const Machine& fiveByFour() {
    static const Machine machine = makeMachine(4, gameLines());
    return machine;
}

void BM_Baseline_5x3_20Lines(benchmark::State& state) {
    baselineSpins(state, fiveByThree());
}
// Without specials the core does the same work as the baseline, hence the stricter limit of 1.0 in
// main.
void BM_Core_5x3_20Lines(benchmark::State& state) {
    coreSpins(state, fiveByThree(), false);
}
void BM_Core_5x3_20Lines_FreeSpinAndBonus(benchmark::State& state) {
    coreSpins(state, fiveByThree(), true);
}
void BM_Baseline_5x4_30Lines(benchmark::State& state) {
    baselineSpins(state, fiveByFour());
}
void BM_Core_5x4_30Lines(benchmark::State& state) {
    coreSpins(state, fiveByFour(), false);
}
void BM_Core_5x4_30Lines_FreeSpinAndBonus(benchmark::State& state) {
    coreSpins(state, fiveByFour(), true);
}
void BM_EngineArrays_5x4_30Lines(benchmark::State& state) {
    engineSpins(state, fiveByFour());
}

}  // namespace

BENCHMARK(BM_Baseline_5x3_20Lines);
BENCHMARK(BM_Core_5x3_20Lines);
BENCHMARK(BM_Core_5x3_20Lines_FreeSpinAndBonus);
BENCHMARK(BM_Baseline_5x4_30Lines);
BENCHMARK(BM_Core_5x4_30Lines);
BENCHMARK(BM_Core_5x4_30Lines_FreeSpinAndBonus);
// Has no entry in main's comparisons, so its figures are reported without a limit.
BENCHMARK(BM_EngineArrays_5x4_30Lines);

int main(int argc, char** argv) {
    // Each entry names a benchmark, its baseline and the highest allowed time ratio: against a
    // baseline of 100 ns, 1.2 allows 120 ns. The names must match the registered functions, so
    // rename both together.
    return bench_support::runWithComparisons(
        argc, argv,
        {{"BM_Core_5x3_20Lines", "BM_Baseline_5x3_20Lines", 1.0, true},
         {"BM_Core_5x3_20Lines_FreeSpinAndBonus", "BM_Baseline_5x3_20Lines", 1.2, true},
         {"BM_Core_5x4_30Lines", "BM_Baseline_5x4_30Lines", 1.0, true},
         {"BM_Core_5x4_30Lines_FreeSpinAndBonus", "BM_Baseline_5x4_30Lines", 1.2, true}});
}
