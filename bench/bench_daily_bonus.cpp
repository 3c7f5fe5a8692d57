// The daily bonus's celebration over the HUD bar, updated and drawn headless at 960x640 from the
// shell's test fixtures: the fountain's 60 coins recycling while a win of 1.8 billion rolls up, with
// three picks' bursts (21 sparks) and Collect's five flying coins started again before every 18
// measured frames (goal: no allocation in a measured frame; the bursts and flights are made outside
// them). The counters give the pieces alive in the measured frames.
#include <benchmark/benchmark.h>

#include <string>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/CountedFrames.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/HUDStage.h"
#include "bench/support/Smoke.h"
#include "engine/platform/Random.h"
#include "engine/scene/Director.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/Emerald.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

#include <GLES2/gl2.h>

namespace {

constexpr int kMeasuredPerRound = 18;  // sparks live 22 frames at least, flying coins 20
constexpr int kRestPerRound = 12;      // the next flight starts before the last coin lands

void setSheet(const std::string& name, const std::string& json) {
    kestrane::KEGameDataManager::GetInstance()->getGameData()->setObject(
        lumora::LMRJSONParser::ParseData(json), name);
    oxb::GameData::DropInstanceForTesting();
}

void BM_DailyBonusCelebration(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    oxb::User* user = bench_support::installHUDPlayer();
    user->setLevel(1);
    std::string row = R"([{"Level":"1")";
    for (int i = 1; i <= 18; ++i) {
        row += R"(,"value)" + std::to_string(i) + R"(":"600000000")";
    }
    setSheet("dailyFreeScratcherValues", row + "}]");
    oxb::GameUtils* session = oxb::GameUtils::GetInstance();
    session->setDailyBonusInSync(true);
    session->setDailyBonusActive(true);
    engine::Random::seedAll(7);

    bench_support::openGameScene(context.get());
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->AddScreen(new bench_support::HUDHostScreen());
    oxb::HUD::GetInstance()->SetCurrentScreen(oxb::ScreenLobby);
    auto* popup = new oxb::DailyBonusScreen();
    stack->AddScreen(popup);
    bench_support::drawFrames(40);  // grown
    for (std::size_t e = 2; e < 5; ++e) {
        const lumora::LMRBasicObject* picture = popup->GetEmerald(e)->GetPicture();
        popup->HandleTouchAtX(static_cast<int>(picture->GetCenterX()) + 5,
                              static_cast<int>(picture->GetCenterY()));
    }
    while (!popup->IsCelebrating()) {
        bench_support::drawFrames(1);
    }
    bench_support::drawFrames(70);  // the zoom has ended
    const auto startRound = [popup] {
        for (int burst = 0; burst < 3; ++burst) {
            popup->PlayBlastAnimAt(200 + 40 * burst, 150);
        }
        popup->PlayCoinAnim(290, 85);
    };
    // Two rounds unmeasured, so that the scratch buffers of the flights and bursts have grown.
    for (int round = 0; round < 2; ++round) {
        startRound();
        bench_support::drawFrames(kMeasuredPerRound + kRestPerRound);
    }
    startRound();
    engine::Director& director = engine::Director::instance();
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    double sparks = 0, flying = 0, fountain = 0;
    int inRound = 0;
    bench_support::CountedFrames counted;
    for (auto _ : state) {
        if (inRound == kMeasuredPerRound) {
            state.PauseTiming();
            counted.pause();
            bench_support::drawFrames(kRestPerRound);
            startRound();
            inRound = 0;
            counted.resume();
            state.ResumeTiming();
        }
        const std::uint64_t before = bench_support::allocationCount();
        director.drawFrame();
        glFinish();
        allocations += bench_support::allocationCount() - before;
        ++frames;
        ++inRound;
        sparks += static_cast<double>(popup->GetBlastParticles()->count());
        flying += static_cast<double>(popup->GetFlyingCoins()->count());
        fountain += static_cast<double>(popup->GetFountainCoins()->count());
    }
    counted.pause();
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["sparks"] = sparks / n;
    state.counters["flying_coins"] = flying / n;
    state.counters["fountain_coins"] = fountain / n;
    state.counters["still_rolling"] = popup->GetShownAmount() < popup->GetTotal() ? 1 : 0;

    bench_support::closeGameScene([] { bench_support::removeHUDPlayer(); });
}
BENCHMARK(BM_DailyBonusCelebration)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::iterations(360));

}  // namespace
