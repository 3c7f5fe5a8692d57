// The machine screen on the test fixture machine (tests/fixtures/slots/Reels with the skin of
// tests/fixtures/slots/Skin), headless at 960x640: one test-mode frame, which simulates 1,000 paid
// spins through the spin road (goal under 8 ms; allocations per spin reported), and a played frame,
// the machine's Update and Draw while the reels spin and while a result is on show (goal: no
// allocation per frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaPart.h"
#include "engine/platform/Random.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "studio/slots/GenericSlotMachine.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotStateEvaluator.h"

namespace {

namespace fs = std::filesystem;

// Twenty lines over the three rows: the machine pays like a real one instead of reading one cell.
void installLines() {
    const int rows[20][5] = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
                             {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0}, {1, 2, 1, 0, 1},
                             {1, 0, 1, 2, 1}, {0, 1, 1, 1, 0}, {2, 1, 1, 1, 2}, {0, 1, 0, 1, 0}, {2, 1, 2, 1, 2},
                             {1, 1, 0, 1, 1}, {1, 1, 2, 1, 1}, {0, 0, 2, 0, 0}, {2, 2, 0, 2, 2}, {0, 2, 2, 2, 0}};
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
struct MachineBench {
    MachineBench(engine::HeadlessContext* context, bool testMode) {
        root = fs::temp_directory_path() / ("glh-bench-machine-" + std::to_string(::getpid()));
        fs::remove_all(root);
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
        fs::copy_file(fs::path(GLH_BENCH_DEJAVU_DIR) / "DejaVuSans.ttf", root / "fonts" / "BatmanForeverAlternate.ttf");
        engine::DocumentsFolder::setPath((root / "documents").string());
        engine::FileUtils::setAssetFolders({(root / "fonts").string()});
        javaPart = desktop::installDesktopJavaPart();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        engine::Director::instance().setRenderContext(context);
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
        auto* layer = new lumora::LMRGameLayer();
        layer->FitWindow({960, 640});
        layer->release();
        engine::Random::seedAll(7);
        machine = new kestrane::GenericSlotMachine("Fixture");
        machine->RequestTestMode(testMode);
        stack()->AddScreen(machine);
        installLines();
        machine->userCoins = machine->coinsDisplayed = 1000000000;
        engine::Director::instance().setFrameHandler([this]() {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            machine->Update(++milliseconds);
            machine->Draw();
        });
    }
    ~MachineBench() {
        engine::Director& director = engine::Director::instance();
        director.setFrameHandler(nullptr);
        stack()->RemoveAllScreens();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        lumora::LMRTextureCache::CleanUpTextures();
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        engine::AutoreleasePool::instance().drain();
        engine::TextureCache::instance().removeAllTextures();
        engine::ShaderCache::instance().purge();
        director.setRenderContext(nullptr);
        engine::JavaPart::setBackend(nullptr);
        std::error_code error;
        fs::remove_all(root, error);
    }
    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }

    fs::path root;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    kestrane::GenericSlotMachine* machine = nullptr;  // the stack's
    std::int64_t milliseconds = 0;
};

void BM_MachineTestModeFrame(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    MachineBench bench(context.get(), true);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    std::int64_t spins = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = bench.machine->testSpinsRemaining;
        const std::uint64_t allocationsBefore = bench_support::allocationCount();
        bench.machine->Update(0);
        engine::AutoreleasePool::instance().drain();
        allocations += bench_support::allocationCount() - allocationsBefore;
        spins += before - bench.machine->testSpinsRemaining;
    }
    state.counters["paid_spins_per_frame"] = static_cast<double>(spins) / static_cast<double>(state.iterations());
    state.counters["allocs_per_spin"] = static_cast<double>(allocations) / static_cast<double>(spins);
}
BENCHMARK(BM_MachineTestModeFrame)->Unit(benchmark::kMillisecond);

void BM_MachinePlayedFrameSpinning(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    MachineBench bench(context.get(), false);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    // A long buffer keeps the reels running through every measured frame.
    bench.machine->getReelStripSimulator()->setMinReelsToBuffer(4000);
    bench.machine->SpinButtonAction();
    bench_support::measureFrames(state, 60);
    if (!bench.machine->getReelStripSimulator()->getIsSpinning()) {
        state.SkipWithError("the reels stopped during the measure");
    }
}
BENCHMARK(BM_MachinePlayedFrameSpinning)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_MachinePlayedFrameShowingResult(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    MachineBench bench(context.get(), false);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    // Seeded spins until one wins on several lines, then frames of its line cycle and pulse.
    engine::Director& director = engine::Director::instance();
    for (int spin = 0; spin < 200; ++spin) {
        bench.machine->SpinButtonAction();
        for (int i = 0; i < 3000 && !(bench.machine->spinCycleState == kestrane::Idle &&
                                      bench.machine->getReelStripSimulator()->getIsSettled());
             ++i) {
            director.drawFrame();
        }
        if (bench.machine->lastSpinResult != nullptr && bench.machine->lastSpinResult->numWinningLines >= 2) {
            break;
        }
    }
    if (bench.machine->lastSpinResult == nullptr || bench.machine->lastSpinResult->numWinningLines < 2) {
        state.SkipWithError("no spin won on two lines");
        return;
    }
    bench_support::measureFrames(state, 150);
}
BENCHMARK(BM_MachinePlayedFrameShowingResult)->Unit(benchmark::kMillisecond);

}  // namespace
