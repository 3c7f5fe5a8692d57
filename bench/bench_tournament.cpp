// The tournament machine's leader board and the lobby's tournament tile, each updated and drawn every
// frame headless at 960x640 from the game's pack: the board in a running round with its rows filled
// and the countdown ticking, and the tile turning its lines. The warm-up covers a whole turn of the
// tile's lines, so every text has been shown once. Reports the times and the heap allocations per
// frame (goal: none; labels are set only when their texts change).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <json/json.h>

#include "LMREngine/Screens/LMRGameScreen.h"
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
#include "game/competition/TournamentButton.h"
#include "game/competition/TournamentLeaderBoard.h"
#include "game/competition/TournamentsManager.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace {

constexpr long long kNow = 1700000280;
// The sheets the machine's and the lobby's layouts load before they lay the board and the tile out
// (the scene's close drops them).
constexpr const char* kSheets[] = {"TournamentLeaderBoard_00", "MachineSelectionScreen_00"};
// Two turns of the tile's 9-second lines at 60 frames a second.
constexpr int kWarmupFrames = 2 * 9 * 60 + 60;

// The machine's part of the frame: the board's step and drawing, or the lobby's for the tile.
class TournamentStage : public lumora::LMRGameScreen {
public:
    TournamentStage(oxb::TournamentLeaderBoard* board, oxb::TournamentButton* tile)
        : board_(board), tile_(tile) {}
    void Update(std::int64_t) override {
        // The clocks move on a second every 60 frames, so the countdowns change as they do in play.
        engine::Clock::setFixedMilliseconds(kNow * 1000 + static_cast<long long>(++frames_) * 1000 / 60);
        if (board_)
            board_->Update();
        if (tile_)
            tile_->Update();
    }
    void Draw() override {
        if (board_)
            board_->Draw();
        if (tile_)
            tile_->Draw();
    }

private:
    oxb::TournamentLeaderBoard* board_;
    oxb::TournamentButton* tile_;
    int frames_ = 0;
};

void setUp() {
    engine::FileUtils::setAssetFolders({GLH_BENCH_GAME_PACK});
    engine::Clock::setFixedMilliseconds(kNow * 1000);
    auto* sheets = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(R"({
        "tournamentSegmentation": [{"id": "seg_1", "balLowerBound": 0, "balHigherBound": 1000000000}],
        "tournamentConfig": [{"id": "seg_1", "minDuration": 5, "maxDuration": 20, "maxUsers": 50, "minBet": 100,
                              "maxBet": 1000, "gap": 2, "firstPrize": 50, "secondPrize": 30, "thirdPrize": 20}],
        "botUsers": [{"id": "bot_001", "botName": "Ava", "profileImage": "bots/bot_001.png"}]})"));
    kestrane::KEGameDataManager::GetInstance()->setGameData(sheets);
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
}

oxb::TournamentLeaderBoard* makeBoard() {
    auto* board = new oxb::TournamentLeaderBoard();
    std::ifstream in(std::string(GLH_BENCH_ASSETS) + "/screens/TournamentLeaderBoard.json");
    std::string line, json;
    while (std::getline(in, line)) {
        if (line.rfind("//", 0) != 0)
            json += line + "\n";
    }
    Json::Value source;
    Json::Reader().parse(json, source);
    for (const Json::Value& object : source["objects"]) {
        board->CreateCustomObject("TournamentLeaderBoard_00/" + object["name"].asString(),
                                  object["type"].asString(), object["centre"][0].asInt(),
                                  object["centre"][1].asInt(), object["size"][0].asInt(),
                                  object["size"][1].asInt());
    }
    oxb::TournamentsManager* manager = oxb::TournamentsManager::GetInstance();
    manager->setTournamentEndTime(static_cast<long>(kNow + 1200));
    manager->setTournamentPrizePool("25000");
    manager->setUserPos("2");
    board->UpdateDetails(lumora::LMRJSONParser::ParseData(R"([
        {"userId": "glh_bot_001", "firstName": "Ava", "place": "1", "coins": "125000"},
        {"userId": "KE_1001", "firstName": "Guest", "place": "2", "coins": "98000"},
        {"userId": "KE_7", "firstName": "Guest", "place": "3", "coins": "41000"}])"));
    return board;
}

void run(benchmark::State& state, bool board, bool tile) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    auto javaPart = desktop::installDesktopJavaPart();
    setUp();
    bench_support::openGameScene(context.get());
    for (const char* sheet : kSheets) {
        lumora::LMRTextureCache::LoadTexture(sheet, false, "png");
        lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheet, false);
    }
    oxb::TournamentLeaderBoard* leaderBoard = board ? makeBoard() : nullptr;
    oxb::TournamentButton* button = nullptr;
    if (tile) {
        button = new oxb::TournamentButton();
        for (const char* part :
             {"TournamentButton", "TournamentHeader", "TournamentIcon", "TournamentText"}) {
            button->LoadObjects(engine::String::create(std::string("MachineSelectionScreen_00/") + part), 60,
                                30, 140, 14);
        }
        oxb::TournamentsManager* manager = oxb::TournamentsManager::GetInstance();
        manager->setTournamentLobbyStatus(1);
        manager->setTournamentEndTime(static_cast<long>(kNow + 1200));
        manager->PostLobbyDataNotification();
    }
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new TournamentStage(leaderBoard, button));
    bench_support::drawFrames(2);
    bench_support::measureFrames(state, kWarmupFrames);
    bench_support::closeGameScene([&] {
        if (leaderBoard)
            leaderBoard->release();
        if (button)
            button->release();
        oxb::TournamentsManager::GetInstance()->Reset();
    });
}

void BM_LeaderBoardFrame(benchmark::State& state) {
    run(state, true, false);
}

void BM_TournamentTileFrame(benchmark::State& state) {
    run(state, false, true);
}

}  // namespace

BENCHMARK(BM_LeaderBoardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TournamentTileFrame)->Unit(benchmark::kMicrosecond);
