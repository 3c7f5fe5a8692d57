// Twenty lobby tiles laid out from the lobby layout of the shell fixtures, each updated and painted
// every frame, headless at 960x640: at rest, and with one tile's reels scrolling. Then the lobby
// itself with 7 and 20 machines while its arrows scroll the strip back and forth (camera easing,
// one tile's reels turning, the daily-bonus countdown running): the frame, the lobby's own Update
// and its content load. Reports the times and the heap allocations per frame (goal: none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/HUDStage.h"
#include "bench/support/InstalledJobs.h"
#include "bench/support/LobbyMachines.h"
#include "bench/support/LobbyStage.h"
#include "engine/files/FileUtils.h"
#include "game/shell/lobby/MachineInfo.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "tests/support/LobbyTileScreen.h"

namespace {

constexpr int kTiles = 20;

void runTiles(benchmark::State& state, bool scrolling) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
    bench_support::InstalledJobs jobs;
    oxb::MachineAssetJobs::SetForTesting(&jobs);
    std::ifstream in(std::string(GLH_BENCH_SHELL_FIXTURES) + "/LobbyMachines.json");
    std::stringstream text;
    text << in.rdbuf();
    auto* config = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text.str()));
    oxb::GameData::GetInstance()->setMachineConfig(config);
    auto* rows = oxb::GameData::GetInstance()->GetMachineConfigValues();

    bench_support::openGameScene(context.get());

    // The server's machines over and over, all installed and playable.
    std::vector<oxb::MachineInfo*> tiles;
    for (int i = 0; i < kTiles; ++i) {
        auto* row = static_cast<engine::Dictionary*>(rows->objectAt(static_cast<std::size_t>(i % 7))->copy());
        row->setObject(lumora::LMRString::createWithString("true"), "unlockedMachine");
        tiles.push_back(new oxb::MachineInfo(row));
        row->release();
    }
    auto* screen = new testing_support::TileScreen(tiles);
    for (oxb::MachineInfo* tile : tiles) {
        tile->release();  // the screen holds them
    }
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(screen);
    bench_support::drawFrames(2);
    for (int i = 0; i < kTiles; ++i) {
        screen->tile(static_cast<std::size_t>(i))->setPlayReelAnim(scrolling && i == 0);
    }
    bench_support::measureFrames(state, 10);

    bench_support::closeGameScene([] {
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        oxb::MachineAssetJobs::SetForTesting(nullptr);
    });
}

void BM_TwentyTilesAtRest(benchmark::State& state) {
    runTiles(state, false);
}
BENCHMARK(BM_TwentyTilesAtRest)->Unit(benchmark::kMillisecond);

void BM_TwentyTilesOneScrolling(benchmark::State& state) {
    runTiles(state, true);
}
BENCHMARK(BM_TwentyTilesOneScrolling)->Unit(benchmark::kMillisecond);

// The lobby, timing its own Update.
class TimedLobby : public oxb::MachineSelectionScreen {
public:
    TimedLobby() : MachineSelectionScreen(false) {}
    void Update(std::int64_t milliseconds) override {
        const auto start = std::chrono::steady_clock::now();
        MachineSelectionScreen::Update(milliseconds);
        updateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++updates;
    }
    double updateSeconds = 0.0;
    long updates = 0;
};

void runLobby(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench_support::LobbyStage stage(state, count);
    if (!stage.context) {
        return;
    }
    auto* lobby = new TimedLobby();
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(lobby);
    bench_support::drawFrames(2);
    if (lumora::EngineUtils::GetInstance()->screenManager->GetTopScreen() != lobby) {
        state.SkipWithError("a popup came over the lobby");
    }
    // The arrows scroll one tile at a time to the strip's end and back.
    bool right = true;
    auto scroll = [lobby, count, &right] {
        if (lobby->getIsArrowScrolling() || lobby->getIsDragging()) {
            return;
        }
        // The strip's last view shows the last three tiles.
        const int last = (count - 2) * oxb::MachineSelectionScreen::kTileSpacing;
        if (lobby->getTargetCameraX() >= std::max(0, last)) {
            right = false;
        } else if (lobby->getTargetCameraX() <= 0) {
            right = true;
        }
        if (right) {
            lobby->OnRightButtonPushed();
        } else {
            lobby->OnLeftButtonPushed();
        }
    };
    bench_support::measureFrames(state, 10, scroll);
    state.counters["update_ms"] =
        lobby->updates > 0 ? 1000.0 * lobby->updateSeconds / static_cast<double>(lobby->updates) : 0.0;
}

void BM_LobbyScrolling(benchmark::State& state) {
    runLobby(state);
}
BENCHMARK(BM_LobbyScrolling)->Arg(7)->Arg(20)->Unit(benchmark::kMillisecond);

// The lobby's construction and content load (its layout, tiles and HUD) onto the stack.
void BM_LobbyLoadContent(benchmark::State& state) {
    bench_support::LobbyStage stage(state, static_cast<int>(state.range(0)));
    if (!stage.context) {
        return;
    }
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    for (auto _ : state) {
        stack->AddScreen(new TimedLobby());
        state.PauseTiming();
        stack->RemoveAllScreens();
        bench_support::drawFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LobbyLoadContent)->Arg(7)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
