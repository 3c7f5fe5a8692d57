// Twenty lobby tiles laid out from the lobby layout of the shell fixtures, each updated and painted
// every frame, headless at 960x640: at rest, and with one tile's reels scrolling. Reports the frame
// time and the heap allocations per frame (goal: none).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/InstalledJobs.h"
#include "engine/files/FileUtils.h"
#include "game/shell/lobby/MachineInfo.h"
#include "game/state/GameData.h"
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

}  // namespace
