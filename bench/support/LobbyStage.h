#pragma once

// Header only, as the game scene: for benchmarks that link the game and define
// GLH_BENCH_SHELL_FIXTURES and GLH_BENCH_SHELL_FONTS.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/HUDStage.h"
#include "bench/support/InstalledJobs.h"
#include "bench/support/LobbyMachines.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace bench_support {

// A returning player whose daily bonus is a day away, so that the countdown runs.
inline void preparePlayer() {
    oxb::User* user = installHUDPlayer();
    user->setWelcomeBonusAwarded(true);
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    state->setFirstLogin(false);
    state->setDailyBonusInSync(true);
    state->setDailyBonusActive(false);
    state->setNextDailyBonusTime(
        static_cast<long long>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime()) + 86000);
}

// The headless context, the desktop Java part, installed jobs, a returning player and `count`
// machines, in the game scene; the scene closed and the configuration dropped at the end.
struct LobbyStage {
    LobbyStage(benchmark::State& state, int count) : context(openHeadlessContext(state)) {
        if (!context) {
            return;
        }
        javaPart = desktop::installDesktopJavaPart();
        oxb::MachineAssetJobs::SetForTesting(&jobs);
        preparePlayer();
        configureLobbyMachines(GLH_BENCH_SHELL_FIXTURES, count, true);
        openGameScene(context.get());
    }
    ~LobbyStage() {
        if (!context) {
            return;
        }
        closeGameScene([] {
            oxb::GameData::GetInstance()->setMachineConfig(nullptr);
            oxb::MachineAssetJobs::SetForTesting(nullptr);
            removeHUDPlayer();
        });
    }
    std::unique_ptr<engine::HeadlessContext> context;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart;
    InstalledJobs jobs;
};

}  // namespace bench_support
