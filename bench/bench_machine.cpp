// The machine screen on the test fixture machine (tests/fixtures/slots/Reels with the skin of
// tests/fixtures/slots/Skin), headless at 960x640: one test-mode frame, which simulates 1,000 paid
// spins through the spin road (goal under 8 ms; allocations per spin reported), and a played frame,
// the machine's Update and Draw while the reels spin and while a result is on show (goal: no
// allocation per frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/FrameMeasure.h"
#include "bench/support/MachineStage.h"
#include "bench/support/Smoke.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "studio/slots/GenericSlotMachine.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotStateEvaluator.h"

namespace {

namespace fs = std::filesystem;

// Twenty lines over the three rows: the machine pays like a real one instead of reading one cell.
void installLines() {
    const int rows[20][5] = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0},
                             {2, 1, 0, 1, 2}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2},
                             {2, 2, 1, 0, 0}, {1, 2, 1, 0, 1}, {1, 0, 1, 2, 1}, {0, 1, 1, 1, 0},
                             {2, 1, 1, 1, 2}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2}, {1, 1, 0, 1, 1},
                             {1, 1, 2, 1, 1}, {0, 0, 2, 0, 0}, {2, 2, 0, 2, 2}, {0, 2, 2, 2, 0}};
    std::int32_t cells[100];
    for (int line = 0; line < 20; ++line) {
        for (int reel = 0; reel < 5; ++reel) {
            cells[line * 5 + reel] = rows[line][reel] * 5 + reel;
        }
    }
    kestrane::SlotStateEvaluator evaluator;
    evaluator.SetLines(cells, 20, 5);
}

// A documents folder holding the fixture machine "Fixture", the desktop Java part, the skin's font
// and the 960x640 game layer fit; the machine on the screen stack.
struct MachineBench : bench_support::MachineStage {
    MachineBench(engine::HeadlessContext* context, bool testMode) : MachineStage("glh-bench-machine") {
        const fs::path machineFolder = root / "documents" / "Fixture";
        fs::create_directories(machineFolder);
        fs::create_directories(root / "fonts");
        const fs::path fixtures(GLH_BENCH_FIXTURES_DIR);
        for (const auto& entry : fs::directory_iterator(fixtures / "Reels")) {
            if (entry.path().extension() != ".py") {
                fs::copy_file(entry.path(), machineFolder / entry.path().filename());
            }
        }
        for (const char* file : {"SkinDefinition.json", "skin-hd.png", "skin-hd.json"}) {
            fs::copy_file(fixtures / "Skin" / file, machineFolder / file);
        }
        fs::copy_file(fs::path(GLH_BENCH_DEJAVU_DIR) / "DejaVuSans.ttf",
                      root / "fonts" / "BatmanForeverAlternate.ttf");
        engine::DocumentsFolder::setPath((root / "documents").string());
        engine::FileUtils::setAssetFolders({(root / "fonts").string()});
        openStage(context);
        engine::Random::seedAll(7);
        machine = new kestrane::GenericSlotMachine("Fixture");
        addMachine(machine, testMode);
        installLines();
        machine->userCoins = machine->coinsDisplayed = 1000000000;
        playOnFrames(machine);
    }

    kestrane::GenericSlotMachine* machine = nullptr;  // the stack's
};

void BM_MachineTestModeFrame(benchmark::State& state) {
    bench_support::runMachineBench<MachineBench>(state, true, [&state](MachineBench& bench) {
        bench_support::measureTestModeFrames(state, bench.machine, "bench_machine",
                                             "the slot engine's machine", 8);
    });
}
BENCHMARK(BM_MachineTestModeFrame)->Unit(benchmark::kMillisecond);

void BM_MachinePlayedFrameSpinning(benchmark::State& state) {
    bench_support::runMachineBench<MachineBench>(state, false, [&state](MachineBench& bench) {
        bench_support::measureSpinningFrames(state, bench.machine);
    });
}
BENCHMARK(BM_MachinePlayedFrameSpinning)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(2000));

void BM_MachinePlayedFrameShowingResult(benchmark::State& state) {
    bench_support::runMachineBench<MachineBench>(state, false, [&state](MachineBench& bench) {
        // Seeded spins until one wins on several lines, then frames of its line cycle and pulse.
        engine::Director& director = engine::Director::instance();
        for (int spin = 0; spin < 200; ++spin) {
            bench.machine->SpinButtonAction();
            for (int i = 0; i < 3000 && !(bench.machine->spinCycleState == kestrane::Idle &&
                                          bench.machine->getReelStripSimulator()->getIsSettled());
                 ++i) {
                director.drawFrame();
            }
            if (bench.machine->lastSpinResult != nullptr &&
                bench.machine->lastSpinResult->numWinningLines >= 2) {
                break;
            }
        }
        if (bench.machine->lastSpinResult == nullptr || bench.machine->lastSpinResult->numWinningLines < 2) {
            state.SkipWithError("no spin won on two lines");
            return;
        }
        bench_support::measureFrames(state, 150);
    });
}
BENCHMARK(BM_MachinePlayedFrameShowingResult)->Unit(benchmark::kMillisecond);

}  // namespace
