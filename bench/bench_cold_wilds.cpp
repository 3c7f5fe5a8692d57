// The cold-wilds machine's test mode on the machine fixture (as ICEAGE, no bonus symbols), headless
// at 960x640: one test-mode frame simulates 1,000 paid spins with the held fire wild's respins and
// the wild birds (goal under 14 ms); birds, respins and allocations per paid spin reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameMachineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Random.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/state/GameUtils.h"

namespace {

// Counts the birds (every evaluation past the expansion's own) and the held wild's respins.
class CountingMachine : public oxb::ZivaDurudMachine {
public:
    using ZivaDurudMachine::ZivaDurudMachine;
    std::int64_t evaluations = 0;
    std::int64_t multiplierCalls = 0;
    std::int64_t respins = 0;
    void PreEvaluation() override {
        ++evaluations;
        ZivaDurudMachine::PreEvaluation();
    }
    void SetMultiplierForEvaluation() override { ++multiplierCalls; }
    void Spin() override {
        respins += IsFireWildHeld() && isFreeSpinMode;
        ZivaDurudMachine::Spin();
    }
    std::int64_t birds() const { return multiplierCalls - evaluations; }
};

struct ColdWildsBench : bench_support::GameMachineStage {
    ColdWildsBench(engine::HeadlessContext* context, bool testMode)
        : GameMachineStage(context, "ICEAGE", "glh-bench-cold-wilds") {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeIceAge);
        engine::Random::seedAll(11);
        machine = new CountingMachine("ICEAGE");
        addMachine(machine, testMode);
        playOnFrames(machine);
    }

    CountingMachine* machine = nullptr;  // the stack's
};

void BM_ColdWildsTestModeFrame(benchmark::State& state) {
    bench_support::runMachineBench<ColdWildsBench>(state, true, [&state](ColdWildsBench& bench) {
        CountingMachine* machine = bench.machine;
        const std::int64_t birdsBefore = machine->birds();
        const std::int64_t respinsBefore = machine->respins;
        const std::int64_t remainingBefore = machine->testSpinsRemaining;
        bench_support::measureTestModeFrames(state, machine);
        const auto paid = static_cast<double>(remainingBefore - machine->testSpinsRemaining);
        state.counters["birds_per_spin"] = static_cast<double>(machine->birds() - birdsBefore) / paid;
        state.counters["respins_per_spin"] = static_cast<double>(machine->respins - respinsBefore) / paid;
        // Time per paid spin (a frame's batch stops early after a respin at a thousand's mark).
        state.counters["time_per_paid_spin"] =
            benchmark::Counter(paid, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    });
}
BENCHMARK(BM_ColdWildsTestModeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
