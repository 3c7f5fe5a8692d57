#pragma once

// Header only: the benchmarks that include it link the slot engine, the support library does not.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <time.h>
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
#include "bench/support/GoalTable.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/java/JavaPart.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "studio/slots/GenericSlotMachine.h"
#include "studio/slots/ReelStripSimulator.h"

namespace bench_support {

// What the machine screens' benchmarks share: a scratch folder, the desktop Java part and the 960x640
// game layer on the context, the machine on the screen stack played one millisecond per frame, and
// the teardown of all of it.
class MachineStage {
public:
    // Starts from an empty scratch folder named after the benchmark and this process.
    explicit MachineStage(const std::string& name)
        : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root);
    }
    ~MachineStage() {
        engine::Director& director = engine::Director::instance();
        director.setFrameHandler(nullptr);
        stack()->RemoveAllScreens();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        lumora::LMRTextureCache::CleanUpTextures();
        lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
        releaseDrawing();
        engine::JavaPart::setBackend(nullptr);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    MachineStage(const MachineStage&) = delete;
    MachineStage& operator=(const MachineStage&) = delete;

    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }

protected:
    // Once the documents and asset folders are set.
    void openStage(engine::HeadlessContext* context) {
        javaPart = desktop::installDesktopJavaPart();
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        engine::Director::instance().setRenderContext(context);
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
        auto* layer = new lumora::LMRGameLayer();
        layer->FitWindow({960, 640});
        layer->release();
    }

    void addMachine(kestrane::GenericSlotMachine* machine, bool testMode) {
        machine->RequestTestMode(testMode);
        stack()->AddScreen(machine);
    }

    void playOnFrames(kestrane::GenericSlotMachine* machine) {
        engine::Director::instance().setFrameHandler([this, machine]() {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
            machine->Update(++milliseconds);
            machine->Draw();
        });
    }

public:
    std::filesystem::path root;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    std::int64_t milliseconds = 0;
};

// Runs `body` on a `Bench` (a MachineStage with its `machine`) built on a fresh context; skips the
// benchmark where the context does not open or the machine refuses its files.
template <typename Bench, typename Body>
void runMachineBench(benchmark::State& state, bool testMode, Body body) {
    auto context = openHeadlessContext(state);
    if (!context) {
        return;
    }
    Bench bench(context.get(), testMode);
    if (bench.machine->IsRefused()) {
        state.SkipWithError(bench.machine->GetRefusal().c_str());
        return;
    }
    body(bench);
}

// Test-mode frames, each simulating the machine's batch of paid spins; reports the spins per frame
// and the allocations per spin.
// A test-mode frame's goals in the goal table, when a program is given: the frame's CPU time on the
// GL thread against `frameGoalMs`, the simulated paid spins a second on that one core (at least
// 1,000,000) and the allocations per spin (none).
inline void measureTestModeFrames(benchmark::State& state, kestrane::GenericSlotMachine* machine,
                                  const char* program = nullptr, const std::string& subject = {},
                                  double frameGoalMs = 0) {
    std::int64_t spins = 0;
    std::uint64_t allocations = 0;
    double cpuMs = 0;
    const auto threadCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        const std::int64_t before = machine->testSpinsRemaining;
        const std::uint64_t allocationsBefore = allocationCount();
        const double cpuBefore = threadCpuMs();
        machine->Update(0);
        engine::AutoreleasePool::instance().drain();
        cpuMs += threadCpuMs() - cpuBefore;
        allocations += allocationCount() - allocationsBefore;
        spins += before - machine->testSpinsRemaining;
    }
    const double frames = static_cast<double>(state.iterations());
    const double allocsPerSpin =
        spins > 0 ? static_cast<double>(allocations) / static_cast<double>(spins) : 0;
    state.counters["paid_spins_per_frame"] = static_cast<double>(spins) / frames;
    state.counters["allocs_per_spin"] = allocsPerSpin;
    const double frameMs = frames > 0 ? cpuMs / frames : 0;
    const double spinsPerSecond = cpuMs > 0 ? static_cast<double>(spins) / (cpuMs / 1000.0) : 0;
    state.counters["frame_cpu_ms"] = frameMs;
    state.counters["spins_per_cpu_s"] = spinsPerSecond;
    if (program == nullptr || spins == 0) {
        return;
    }
    reportGoal(program, subject + ": test-mode frame, GL thread CPU",
               "<= " + figureText(frameGoalMs, "ms", 0), figureText(frameMs, "ms"), frameMs <= frameGoalMs,
               frameMs <= frameGoalMs ? "" : "+" + figureText(frameMs - frameGoalMs, "ms"));
    reportGoal(program, subject + ": simulated paid spins a second, one core", ">= 1,000,000 /s",
               figureText(spinsPerSecond, "/s", 0), spinsPerSecond >= 1e6,
               spinsPerSecond >= 1e6 ? "" : figureText(1e6 / spinsPerSecond, "x", 1));
    reportGoal(program, subject + ": allocations per paid spin", "0", figureText(allocsPerSpin, "/spin", 1),
               allocations == 0, allocations == 0 ? "" : "+" + figureText(allocsPerSpin, "/spin", 1));
}

// Played frames while the reels spin.
inline void measureSpinningFrames(benchmark::State& state, kestrane::GenericSlotMachine* machine) {
    // A long buffer keeps the reels running through every measured frame.
    machine->getReelStripSimulator()->setMinReelsToBuffer(4000);
    machine->SpinButtonAction();
    measureFrames(state, 60);
    if (!machine->getReelStripSimulator()->getIsSpinning()) {
        state.SkipWithError("the reels stopped during the measure");
    }
}

}  // namespace bench_support
