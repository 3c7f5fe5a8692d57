// The HUD bar in machine form over a plain screen, updated and drawn headless at 960x640 through the
// framework's game layer, from the shell's test fixtures: a frame with 60 experience particles in
// flight (goal: under 2 ms), and a steady frame once the coin roll has ended (goal: no allocation;
// texts and digit rows are rebuilt only when their values change).
#include <benchmark/benchmark.h>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/HUDStage.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/User.h"

namespace {

constexpr int kParticles = 60;

void runHUD(benchmark::State& state, bool particles) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    oxb::User* user = bench_support::installHUDPlayer();
    user->AddCoins(123456789);
    user->AddTokens(305);
    user->setLevel(4);
    user->AddXP(800);

    bench_support::openGameScene(context.get());
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->AddScreen(new bench_support::HUDHostScreen());
    oxb::HUD* hud = oxb::HUD::GetInstance();
    hud->SetCurrentScreen(oxb::ScreenMachine);
    bench_support::drawFrames(70);  // the roll from 0 ends
    // Particles launched where the meter pulls them round for a while; topped up before each frame.
    const auto topUp = [hud, particles] {
        while (particles && hud->GetParticles()->count() < kParticles) {
            hud->OnHitXPIncrimentSymbol(60, 40);
        }
    };
    bench_support::measureFrames(state, 10, topUp);
    state.counters["particles"] = static_cast<double>(hud->GetParticles()->count());

    bench_support::removeHUDPlayer();
    bench_support::closeGameScene();
}

void BM_HUDWithSixtyParticles(benchmark::State& state) {
    runHUD(state, true);
}
BENCHMARK(BM_HUDWithSixtyParticles)->Unit(benchmark::kMillisecond);

void BM_HUDSteady(benchmark::State& state) {
    runHUD(state, false);
}
BENCHMARK(BM_HUDSteady)->Unit(benchmark::kMillisecond);

}  // namespace
