// Twenty lobby tiles laid out from the lobby layout of the shell fixtures, each updated and painted
// every frame, headless at 960x640: at rest, and with one tile's reels scrolling. Reports the frame
// time and the heap allocations per frame (goal: none).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "game/shell/lobby/MachineAssetJobs.h"
#include "game/shell/lobby/MachineInfo.h"
#include "game/state/GameData.h"
#include "studio/services/downloads/AssetHolder.h"
#include "tests/support/LobbyTileScreen.h"

namespace {

constexpr int kTiles = 20;

// Every machine's files installed; no job runs.
class InstalledJobs : public oxb::MachineAssetJobs {
public:
    int DownloadAndExtractToFolder(const std::string&, engine::Array*, bool) override {
        return kestrane::kAssetJobReady;
    }
    int getCurrentStatus() override { return kestrane::kAssetJobNone; }
    float getCurrentProgress() override { return 0.0f; }
    void CloseCurrentDownloadAndExtract() override {}
    void CloseFailedDownloadAndExtract() override {}
    void ExtractDirectly(const std::string&, engine::Array*) override {}
    bool IsDownloadingAssetsTo(const std::string&) override { return false; }
};

void frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Director::instance().drawFrame();
    }
    glFinish();
}

void runTiles(benchmark::State& state, bool scrolling) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::FileUtils::setAssetFolders({GLH_BENCH_SHELL_FIXTURES, GLH_BENCH_SHELL_FONTS});
    InstalledJobs jobs;
    oxb::MachineAssetJobs::SetForTesting(&jobs);
    std::ifstream in(std::string(GLH_BENCH_SHELL_FIXTURES) + "/LobbyMachines.json");
    std::stringstream text;
    text << in.rdbuf();
    auto* config = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text.str()));
    oxb::GameData::GetInstance()->setMachineConfig(config);
    auto* rows = oxb::GameData::GetInstance()->GetMachineConfigValues();

    engine::Director& director = engine::Director::instance();
    director.setRenderContext(context.get());
    auto* layer = new lumora::LMRGameLayer();
    auto* scene = new lumora::LMRGameScene(layer);
    scene->init();
    layer->release();
    director.runWithScene(scene);
    scene->release();
    frames(1);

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
    frames(2);
    for (int i = 0; i < kTiles; ++i) {
        screen->tile(static_cast<std::size_t>(i))->setPlayReelAnim(scrolling && i == 0);
    }
    bench_support::measureFrames(state, 10);

    lumora::LMRLoadingScreen::GetInstance()->Reset();
    lumora::EngineUtils::GetInstance()->screenManager->RemoveAllScreens();
    lumora::LMRSpriteFrameCache::GetInstance()->PurgeCachedData();
    lumora::LMRTextureCache::GetInstance()->forceRemoveAllTextures();
    director.end();
    lumora::EngineUtils::GetInstance()->rootLayer = nullptr;
    oxb::GameData::GetInstance()->setMachineConfig(nullptr);
    oxb::MachineAssetJobs::SetForTesting(nullptr);
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::instance().removeAllTextures();
    engine::ShaderCache::instance().purge();
    director.setRenderContext(nullptr);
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
