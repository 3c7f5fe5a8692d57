// The cold-wilds machine's test mode on the machine fixture (as ICEAGE, no bonus symbols), headless
// at 960x640: one test-mode frame simulates 1,000 paid spins with the held fire wild's respins and
// the wild birds (goal under 14 ms); birds, respins and allocations per paid spin reported. Then
// the machines that land bonuses on the bonus fixture ("ColdBonus", with playable bonus folders):
// 1,000 paid spins with their simulated bonus sessions (goal under 16 ms), the return split by the
// base game, holds and birds, free spins and bonus games.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/GameMachineStage.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Random.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/state/GameUtils.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotMachineDataManager.h"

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
        bench_support::measureTestModeFrames(state, machine, "bench_cold_wilds", "ICEAGE", 14);
        const auto paid = static_cast<double>(remainingBefore - machine->testSpinsRemaining);
        state.counters["birds_per_spin"] = static_cast<double>(machine->birds() - birdsBefore) / paid;
        state.counters["respins_per_spin"] = static_cast<double>(machine->respins - respinsBefore) / paid;
        // Time per paid spin (a frame's batch stops early after a respin at a thousand's mark).
        state.counters["time_per_paid_spin"] =
            benchmark::Counter(paid, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    });
}
BENCHMARK(BM_ColdWildsTestModeFrame)->Unit(benchmark::kMillisecond);

// Splits each simulated spin's coins: the drawn win of a paid spin (base), what birds add to any
// spin, the drawn wins of the held wild's respins and of the scatters' free spins, and the bonus
// sessions a landing plays.
class SplittingMachine : public oxb::ZivaDurudMachine {
public:
    using ZivaDurudMachine::ZivaDurudMachine;
    std::int64_t base = 0, birds = 0, holds = 0, freeSpins = 0, bonuses = 0, landings = 0;
    void Spin() override {
        respin_ = IsFireWildHeld() && isFreeSpinMode;
        ZivaDurudMachine::Spin();
        const oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        landed_[0] = state->fireBonusPending;
        landed_[1] = state->iceBonusPending;
    }
    void PostEvaluation() override {
        drawn_ = lastSpinResult->totalWin;
        ZivaDurudMachine::PostEvaluation();
    }
    void TestModeUpdate() override {
        landed_[0] = landed_[1] = false;
        const std::int64_t remaining = testSpinsRemaining;
        const bool free = freeSpinsRemaining > 0;
        ZivaDurudMachine::TestModeUpdate();
        if (remaining == testSpinsRemaining && !free) {
            return;  // nothing was spun
        }
        (respin_ ? holds : free ? freeSpins : base) += drawn_;
        birds += lastSpinResult->totalWin - drawn_;
        for (const bool ice : {false, true}) {
            if (landed_[ice ? 1 : 0]) {
                bonuses += GetPreloadedBonusMachine(ice)->GetBonusTotalWin();
                ++landings;
            }
        }
    }

private:
    bool respin_ = false;
    bool landed_[2] = {};
    std::int64_t drawn_ = 0;
};

struct ColdWildsBonusBench : bench_support::GameMachineStage {
    ColdWildsBonusBench(engine::HeadlessContext* context, bool testMode, const char* name,
                        oxb::GameUtils::machineTypes type)
        : GameMachineStage(context, name, "glh-bench-cold-wilds-bonus") {
        const std::filesystem::path fixtures(GLH_BENCH_MACHINE_FIXTURES);
        const std::filesystem::path documents = root / "documents";
        const auto over = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(fixtures / "ColdBonus" / "SymbolDefinition.json",
                                   documents / name / "SymbolDefinition.json", over);
        for (const char* folder : {"glh_mac_FireBonus", "glh_mac_IceBonus"}) {
            std::filesystem::copy(fixtures / "Game", documents / folder,
                                  std::filesystem::copy_options::recursive);
            std::filesystem::copy_file(fixtures / "BonusGames" / folder / "SymbolDefinition.json",
                                       documents / folder / "SymbolDefinition.json", over);
        }
        oxb::GameUtils::GetInstance()->setCurrentMachineType(type);
        engine::Random::seedAll(12);
        machine = new SplittingMachine(name);
        addMachine(machine, testMode);
        playOnFrames(machine);
    }
    ~ColdWildsBonusBench() { oxb::ZivaDurudMachine::ReleasePreloadedBonusMachines(); }

    SplittingMachine* machine = nullptr;  // the stack's
};

void BM_ColdWildsBonusTestModeFrame(benchmark::State& state, const char* name,
                                    oxb::GameUtils::machineTypes type) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    ColdWildsBonusBench bench(context.get(), true, name, type);
    SplittingMachine* machine = bench.machine;
    if (machine->IsRefused()) {
        state.SkipWithError(machine->GetRefusal().c_str());
        return;
    }
    const std::int64_t remainingBefore = machine->testSpinsRemaining;
    bench_support::measureTestModeFrames(state, machine, "bench_cold_wilds",
                                         std::string(name) + " with bonuses", 16);
    const auto paid = static_cast<double>(remainingBefore - machine->testSpinsRemaining);
    const auto spent = static_cast<double>(machine->testCoinsSpent);
    const auto share = [spent](std::int64_t coins) { return 100.0 * static_cast<double>(coins) / spent; };
    state.counters["base_pct"] = share(machine->base);
    state.counters["holds_and_birds_pct"] = share(machine->holds + machine->birds);
    state.counters["freespins_pct"] = share(machine->freeSpins);
    state.counters["bonus_pct"] = share(machine->bonuses);
    state.counters["RTP_pct"] = share(machine->testCoinsWon);
    state.counters["landings_per_1000"] = 1000.0 * static_cast<double>(machine->landings) / paid;
    state.counters["time_per_1000_paid"] =
        benchmark::Counter(paid / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ColdWildsBonusTestModeFrame, RUVIROZUV, "RUVIROZUV", oxb::GameUtils::TypeRuvirozuv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdWildsBonusTestModeFrame, ICEAGE, "ICEAGE", oxb::GameUtils::TypeIceAge)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdWildsBonusTestModeFrame, HARMONY, "HARMONY", oxb::GameUtils::TypeHarmony)
    ->Unit(benchmark::kMillisecond);

}  // namespace
