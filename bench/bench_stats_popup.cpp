// The statistics popup in achievements mode over the bar in lobby form, headless at 960x640 from
// the shell's test fixtures, while its badge grid flings: the grid is tapped again whenever a fling
// has ended or reached the grid's end. Reports the frame time and the heap allocations per frame
// (goal: none).
#include <benchmark/benchmark.h>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/HUDStage.h"
#include "game/shell/popups/StatsScreen.h"

namespace {

void BM_StatsPopupFlingingOverTheLobby(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    oxb::User* user = bench_support::installHUDPlayer();
    user->AddCoins(123456);
    engine::Dictionary* earned = engine::Dictionary::create();
    for (const char* id : {"ach_000", "ach_005", "ach_012", "ach_020"}) {
        earned->setObject(engine::String::create("1"), id);
    }
    user->setAchievements(earned);

    bench_support::openGameScene(context.get());
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->AddScreen(new bench_support::HUDHostScreen());  // the bar in lobby form
    oxb::HUD::GetInstance()->SetCurrentScreen(oxb::ScreenLobby);
    auto* popup = new oxb::StatsScreen();
    stack->AddScreen(popup);
    bench_support::drawFrames(40);  // grown, the roll ended
    popup->SetAchievementMode();
    // The drag area's centre: the shared frame's solid5, 15 below the design centre.
    constexpr int kGridX = 240;
    constexpr int kGridY = 145;
    bench_support::measureFrames(state, 10, [popup] {
        if (!popup->isFlinging() || popup->getPip()->GetCenterY() <= popup->getPipBottom()) {
            popup->Scroll(1000.0f);
            popup->HandleTouchAtX(kGridX, kGridY);
            popup->HandleTouchEndAtX(kGridX, kGridY);
        }
    });

    bench_support::closeGameScene(bench_support::removeHUDPlayer);
}
BENCHMARK(BM_StatsPopupFlingingOverTheLobby)->Unit(benchmark::kMillisecond);

}  // namespace
