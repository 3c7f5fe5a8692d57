#pragma once

// Header only: the benchmarks that include it link the slot engine, the support library does not.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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
inline void measureTestModeFrames(benchmark::State& state, kestrane::GenericSlotMachine* machine) {
    std::int64_t spins = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = machine->testSpinsRemaining;
        const std::uint64_t allocationsBefore = allocationCount();
        machine->Update(0);
        engine::AutoreleasePool::instance().drain();
        allocations += allocationCount() - allocationsBefore;
        spins += before - machine->testSpinsRemaining;
    }
    state.counters["paid_spins_per_frame"] =
        static_cast<double>(spins) / static_cast<double>(state.iterations());
    state.counters["allocs_per_spin"] = static_cast<double>(allocations) / static_cast<double>(spins);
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
