// The game layer's own per-frame work, after the framework's frame: icon registration with 50
// machine paths and their 50 icons registered (so the cross-promotion icons have started), the
// download flags and the connectivity poll through the desktop Java part. Reported in nanoseconds
// per frame with the heap allocations per frame (goal: none), without and with the poll; a third
// benchmark adds the framework's frame over an empty screen stack, for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "LMREngine/Settings/EngineUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/shell/app/GLHGameLayer.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/loading/KENetworkManager.h"

namespace {

constexpr int kIcons = 50;

// The game layer's additions alone, as GLHGameLayer::draw runs them after the framework's frame.
class GameWorkLayer : public oxb::GLHGameLayer {
public:
    void iconsAndFlags() {
        LoadDownloadedImages();
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        if (state->getProcessDownloadedImage())
            state->DownloadCompletedAction();
        if (state->getDownloadNextIcon())
            state->DownloadMachineIcons();
        if (state->getDownloadNextCrossPromoIcon())
            state->DownloadCrossPromoIcons();
    }
    void gameWork() {
        iconsAndFlags();
        kestrane::KENetworkManager::UpdateNetworkStatus(10);
    }
};

void fillIcons() {
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    auto* machines = new engine::Array();
    for (int i = 0; i < kIcons; ++i) {
        const std::string key = "MACHINE" + std::to_string(i);
        state->getMachineIconPathList()->setObject(engine::String::create("/docs/icons/" + key + "-hd.png"),
                                                   key);
        state->getMachineIconList()->setObject(engine::String::create("/docs/icons/" + key), key);
        auto* row = engine::Dictionary::create();
        row->setObject(engine::String::create(key), "machineName");
        machines->addObject(row);
    }
    auto* config = engine::Dictionary::create();
    config->setObject(machines, "machines");
    machines->release();
    oxb::GameData::GetInstance()->setMachineConfig(config);
}

template <typename Frame>
void measure(benchmark::State& state, Frame frame) {
    auto javaPart = desktop::installDesktopJavaPart();
    fillIcons();
    auto* layer = new GameWorkLayer();
    for (int i = 0; i < 200; ++i) frame(*layer);  // the cross-promotion start and its step run once
    engine::AutoreleasePool::instance().drain();
    std::uint64_t frames = 0;
    const std::uint64_t before = bench_support::allocationCount();
    for (auto _ : state) {
        frame(*layer);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench_support::allocationCount() - before) / static_cast<double>(frames);
    layer->release();
    oxb::GameData::GetInstance()->setMachineConfig(nullptr);
    oxb::GameUtils::DropInstanceForTesting();
    engine::AutoreleasePool::instance().drain();
}

void BM_GameLayerIconsAndFlags(benchmark::State& state) {
    measure(state, [](GameWorkLayer& layer) { layer.iconsAndFlags(); });
}
BENCHMARK(BM_GameLayerIconsAndFlags);

// With the poll, which asks the Java part on every eleventh frame.
void BM_GameLayerOwnWork(benchmark::State& state) {
    measure(state, [](GameWorkLayer& layer) { layer.gameWork(); });
}
BENCHMARK(BM_GameLayerOwnWork);

void BM_GameLayerWholeFrameEmptyStack(benchmark::State& state) {
    measure(state, [](GameWorkLayer& layer) {
        layer.draw();
        engine::AutoreleasePool::instance().drain();
    });
}
BENCHMARK(BM_GameLayerWholeFrameEmptyStack);

}  // namespace
