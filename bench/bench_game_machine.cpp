// The game's base machine on the machine fixture of tests/fixtures/machines, headless at 960x640:
// one test-mode frame, which simulates 1,000 paid spins through the game's spin road and evaluator
// (goal under 10 ms; allocations per spin reported), the same for the expanding-wilds machines as
// CREATION and COOLDOWN (goal under 12 ms), and the machine's Update and Draw while the
// reels spin and while the win counts up (goal: Update under 1 ms, no allocation per steady frame,
// the counter's text changes included).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/FrameMeasure.h"
#include "bench/support/GameMachineStage.h"
#include "bench/support/GamePlayer.h"
#include "bench/support/Smoke.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"

namespace {

// The expanding-wilds machines' grid: 4 rows of 5 reels, free-spin symbol 10.
class BenchMachine : public oxb::GenericGlimmerhallMachine {
public:
    explicit BenchMachine(const std::string& name) : GenericGlimmerhallMachine(name) {
        using namespace kestrane::SlotEngineConstants;
        numRows = 4;
        numCols = 5;
        symFreeSpin = 10;
        symBonus = kestrane::SlotSentinels::kNoSuchSymbol;
        symJackpot = kestrane::SlotSentinels::kNoSuchSymbol;
    }
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
};

// The game's base machine on the stack.
struct GameMachineBench : bench_support::GameMachineStage {
    GameMachineBench(engine::HeadlessContext* context, bool testMode)
        : GameMachineStage(context, "Game", "glh-bench-game-machine") {
        machine = new BenchMachine("Game");
        addMachine(machine, testMode);
        playOnFrames(machine);
    }

    BenchMachine* machine = nullptr;  // the stack's
};

// The expanding-wilds machine of a lobby name, with its machine type set as the lobby sets it.
template <oxb::GameUtils::machineTypes Type>
struct WildsMachineBench : bench_support::GameMachineStage {
    static const char* name() { return Type == oxb::GameUtils::TypeCreation ? "CREATION" : "COOLDOWN"; }
    WildsMachineBench(engine::HeadlessContext* context, bool testMode)
        : GameMachineStage(context, name(), "glh-bench-game-machine") {
        oxb::GameUtils::GetInstance()->setCurrentMachineType(Type);
        machine = new oxb::ExpandingWildsMachine(name());
        addMachine(machine, testMode);
        playOnFrames(machine);
    }

    oxb::ExpandingWildsMachine* machine = nullptr;  // the stack's
};

void BM_GameMachineTestModeFrame(benchmark::State& state) {
    bench_support::runMachineBench<GameMachineBench>(state, true, [&state](GameMachineBench& bench) {
        bench_support::measureTestModeFrames(state, bench.machine, "bench_game_machine",
                                             "the game's base machine", 10);
    });
}
BENCHMARK(BM_GameMachineTestModeFrame)->Unit(benchmark::kMillisecond);

// The expanding-wilds machines' test mode: 1,000 paid spins a frame with the expansion in every
// evaluation (goal under 12 ms; allocations per spin reported).
template <oxb::GameUtils::machineTypes Type>
void BM_ExpandingWildsTestModeFrame(benchmark::State& state) {
    bench_support::runMachineBench<WildsMachineBench<Type>>(
        state, true, [&state](WildsMachineBench<Type>& bench) {
            bench_support::measureTestModeFrames(state, bench.machine, "bench_game_machine",
                                                 WildsMachineBench<Type>::name(), 12);
        });
    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
}
BENCHMARK_TEMPLATE(BM_ExpandingWildsTestModeFrame, oxb::GameUtils::TypeCreation)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ExpandingWildsTestModeFrame, oxb::GameUtils::TypeCooldown)
    ->Unit(benchmark::kMillisecond);

void BM_GameMachineFrameSpinning(benchmark::State& state) {
    bench_support::runMachineBench<GameMachineBench>(state, false, [&state](GameMachineBench& bench) {
        bench_support::measureSpinningFrames(state, bench.machine);
    });
}
BENCHMARK(BM_GameMachineFrameSpinning)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2000));

void BM_GameMachineFrameCounting(benchmark::State& state) {
    bench_support::runMachineBench<GameMachineBench>(state, false, [&state](GameMachineBench& bench) {
        // A win large enough to count through every measured frame.
        bench.machine->data()->SetWinningAmount(1000000000);
        bench.machine->UpdateWinAmount();
        bench.machine->DisplayWinnings();
        bench_support::measureFrames(state, 10, [&bench] {
            if (!bench.machine->isCountingWin) {
                bench.machine->winCountShown = 0;
                bench.machine->isCountingWin = true;
            }
        });
    });
}
BENCHMARK(BM_GameMachineFrameCounting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(50));

}  // namespace
