// The jackpot machine's meter and the tiers' information popup, headless at 960x640 from the game's
// pack: each frame the meter steps and draws over the popup, which counts its four tiers. The pots
// hold still (no growth), as between the seconds of play, so the labels keep their texts: reports
// the frame time and the heap allocations per frame (goal: none in this steady state).
#include <benchmark/benchmark.h>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Clock.h"
#include "game/competition/JackpotInfoPopUp.h"
#include "game/competition/ProgressiveJackpot.h"
#include "game/competition/RuvirozuvJackpotManager.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "tests/support/JackpotMeterLayout.h"

namespace {

constexpr long long kNow = 1700000000;

void BM_JackpotMeterOverTheInformationPopup(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::FileUtils::setAssetFolders({GLH_BENCH_GAME_PACK});
    engine::Clock::setFixedMilliseconds(kNow * 1000);
    std::string rows;
    for (int i = 0; i < 4; ++i) {
        rows += std::string(i ? "," : "") + R"({"id": "t)" + std::to_string(i) + R"(", "betMaxRange": )" +
                std::to_string(1000 * (i + 1)) + R"(, "defaultPrize": )" + std::to_string(1234567 * (i + 1)) +
                R"(, "coinsPerSecond": 0, "jackpot5x": 5})";
    }
    kestrane::KEGameDataManager::GetInstance()->setGameData(static_cast<engine::Dictionary*>(
        lumora::LMRJSONParser::ParseData(R"({"progressiveJackpot": [)" + rows + "]}")));
    std::string tiers = "{";
    for (int i = 1; i <= 4; ++i) {
        tiers += std::string(i > 1 ? "," : "") + "\"tier" + std::to_string(i) + R"(": {"startTime": ")" +
                 std::to_string(kNow - 60) + "\"}";
    }
    oxb::RuvirozuvJackpotManager::GetInstance()->UpdateJackpotSuccess(
        lumora::LMRJSONParser::ParseData(tiers + "}"));

    bench_support::openGameScene(context.get());
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->AddScreen(new oxb::JackpotInfoPopUp());
    // The machine's layout loads the meter's sheet before it lays the meter out.
    const std::string sheet = "ProgressiveJackpot_00";
    lumora::LMRTextureCache::LoadTexture(sheet, false, "png");
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheet, false);
    auto* meter = new oxb::ProgressiveJackpot();
    testing_support::layOutJackpotMeter(meter);
    // A spin's sweep, then the tremble at rest.
    meter->UpdateSpinValue(20000);
    bench_support::drawFrames(40);
    bench_support::measureFrames(state, 10, [meter] {
        meter->Update();
        meter->Draw();
    });
    meter->release();
    lumora::LMRTextureCache::UnloadTexture(sheet);
    bench_support::closeGameScene([] { oxb::RuvirozuvJackpotManager::GetInstance()->ResetForTesting(); });
}
BENCHMARK(BM_JackpotMeterOverTheInformationPopup)->Unit(benchmark::kMillisecond);

}  // namespace
