// Four of the shell's popups stacked over a screen, all fully grown, drawn headless at 960x640
// through the framework's game layer: the frame time and the heap allocations of a steady frame
// (goal: none). Reports too what one popup's growth allocates over its 30 frames beyond a steady
// frame's (one tween value box per step is expected). Then each win popup of the machines with its
// falling coins over the backdrop, fully grown: a steady frame's time and allocations.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Tweens/Tweener.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/Smoke.h"
#include "engine/files/FileUtils.h"
#include "game/machines/popups/BigWinPopUp.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/shell/base/PopUp.h"
#include "game/shell/popups/CheatPopUp.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/shell/popups/RateUsScreen.h"

namespace {

// The game under the popups: the whole window in one colour.
class BackdropScreen : public lumora::LMRGameScreen {
public:
    void Draw() override {
        const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        const auto w = static_cast<float>(settings->windowWidth);
        const auto h = static_cast<float>(settings->windowHeight);
        const engine::Point fan[6] = {{w / 2, h / 2}, {0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
        lumora::GLUtils::DrawPolygon(fan, 6, 0.2f, 0.5f, 0.3f, 1.0f, true);
    }
};

// The shared frame alone.
class FramePopUp : public oxb::PopUp {
public:
    void LoadContent() override {
        PopUp::LoadContent();
        RevealScreen();
    }
};

void BM_FourPopUpsShown(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
    bench_support::openGameScene(context.get());

    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->AddScreen(new BackdropScreen());
    stack->AddScreen(new oxb::CheatPopUp());
    stack->AddScreen(new oxb::NoNetworkScreen());
    stack->AddScreen(new oxb::RateUsScreen());
    bench_support::drawFrames(40);
    // The fourth popup's growth (the shared frame alone), against as many steady frames.
    std::uint64_t before = bench_support::allocationCount();
    bench_support::drawFrames(oxb::PopUp::kTweenInUpdates);
    const std::uint64_t steady = bench_support::allocationCount() - before;
    stack->AddScreen(new FramePopUp());
    before = bench_support::allocationCount();
    bench_support::drawFrames(oxb::PopUp::kTweenInUpdates);
    const std::uint64_t growing = bench_support::allocationCount() - before;
    state.counters["grow_allocs"] = static_cast<double>(growing) - static_cast<double>(steady);

    bench_support::measureFrames(state, 10);

    bench_support::closeGameScene([] { lumora::Tweener::RemoveAllTweens(); });
}
BENCHMARK(BM_FourPopUpsShown)->Unit(benchmark::kMillisecond);

// Argument 0: the big-win popup; 1: the you-won popup. Both close themselves 200 frames after they
// have grown, so warm-up and iterations together stay below that.
void BM_WinPopUpWithCoins(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
    bench_support::openGameScene(context.get());

    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->AddScreen(new BackdropScreen());
    if (state.range(0) == 0) {
        stack->AddScreen(new oxb::BigWinPopUp(4500, "2a_big_mix.wav", true));
    } else {
        stack->AddScreen(new oxb::YouWonPopUp(3000, "2a_mix_c.wav", oxb::YouWonPlain, false));
    }
    bench_support::measureFrames(state, 60);

    bench_support::closeGameScene([] { lumora::Tweener::RemoveAllTweens(); });
}
BENCHMARK(BM_WinPopUpWithCoins)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(bench_support::iterations(120))
    ->Unit(benchmark::kMillisecond);

}  // namespace
