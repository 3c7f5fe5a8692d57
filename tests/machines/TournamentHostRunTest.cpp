// A tournament round in the tournament machine, played by the host headless with the game's own
// package against the local server, in strict-asset mode: the board joins the running round with
// its bots, spins move the player, the clock runs past the end, the winners show and, with a round
// of the test's own that has room for three players only, the player's place pays through the win
// popup, which the Collect button flies home. Each stop is read off the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/platform/Clock.h"
#include "game/competition/TournamentLeaderBoard.h"
#include "game/competition/TournamentWinPopUp.h"
#include "game/competition/TournamentsManager.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/base/PopUp.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/served/ServedDataSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

namespace fs = std::filesystem;

// A round of the served segments starts every 1320 s from the epoch; the run starts 10 s into one.
constexpr long long kStart = 1287879LL * 1320;
constexpr long long kEnd = kStart + 1200;

// What the run met, by the host's frame numbers.
struct Stops {
    int joined = 0;
    int spins = 0;
    int reported = 0;
    int winners = 0;
    int popup = 0;
    int collected = 0;
    int closed = 0;
    std::string placeAfterSpins;
    long long coinsBeforePopup = -1;
    long long prize = 0;
};

class TournamentHostRunTest : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        unsetenv("GLH_SERVER_URL");
        unsetenv("GLH_PICTURE_HOST");
        ShellHostTest::TearDown();
    }
    static oxb::ZivaDurudMachine* machine() {
        return dynamic_cast<oxb::ZivaDurudMachine*>(
            lumora::EngineUtils::GetInstance()->screenManager->GetTopScreen());
    }
    static lumora::LMRGameScreen* top() {
        return lumora::EngineUtils::GetInstance()->screenManager->GetTopScreen();
    }
};

TEST_F(TournamentHostRunTest, ARoundWithBotsEndsInTheWinnersAndAPaidPlace) {
    // The served data with rounds of three places: two bots and the player, so every place pays.
    testing_support::TempDocuments data;
    const std::string dataDir = data.file("data");
    fs::copy(served_test::kDataDir, dataDir, fs::copy_options::recursive);
    Json::Value config = served_test::readJson(dataDir + "/sheets/tournamentConfig.json");
    for (Json::Value& row : config) {
        row["maxUsers"] = 3;
        row["minBet"] = 1;
    }
    data.write("data/sheets/tournamentConfig.json", config.toStyledString());
    testing_support::LocalGameServer server(dataDir);
    server.freezeClock(kStart + 10);
    setenv("GLH_SERVER_URL", server.baseUrl().c_str(), 1);
    setenv("GLH_PICTURE_HOST", server.baseUrl().c_str(), 1);

    testing_support::ShellHostRun run("TournamentRound");
    for (const served_test::Archive& archive : served_test::archivesOf(served_test::machineConfig())) {
        // Unpacked as the game unpacks them (the framework's extractor needs the host's Java part).
        const std::string command = "python3 -m zipfile -e '" + served_test::kFilesDir + "/" + archive.path +
                                    "' '" + run.documents().file(archive.folder) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << archive.row;
    }
    run.machineFactory([&server](const std::string& name, int type, std::int64_t coins,
                                 const std::string& sheets) {
        // A guest with a game id and its key, as the loading leaves them.
        lumora::LMRUserDefaults::standardUserDefaults()->setString(server.newPlayerOfTheGame(), "KE_ID_KEY");
        kestrane::KEUserDataManager::GetInstance()->Reset();
        oxb::GenericGlimmerhallMachine* made =
            oxb::GameMachineFactory::CreateForHost(name, type, coins, sheets);
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        return made;
    });

    Stops stops;
    long long synced = kStart + 10;
    oxb::TournamentLeaderBoard* board = nullptr;
    run.frameHook([&](std::uint64_t frameNumber) {
        const int frame = static_cast<int>(frameNumber);
        // The server's clock follows the game's.
        if (engine::Clock::nowSeconds() != synced) {
            synced = engine::Clock::nowSeconds();
            server.freezeClock(synced);
        }
        oxb::TournamentsManager* tournaments = oxb::TournamentsManager::GetInstance();
        // The board lives as long as the machine, also while a popup covers it.
        oxb::ZivaDurudMachine* playing = machine();
        if (playing) {
            board = playing->GetTournamentLeaderBoard();
        }
        if (board && !stops.joined && board->phase() == 1) {
            stops.joined = frame;
        }
        // A level gained or a big win: its popup is closed once grown.
        auto* other = dynamic_cast<oxb::PopUp*>(top());
        if (other && !dynamic_cast<oxb::TournamentWinPopUp*>(other) && !other->IsTweening()) {
            other->ClosePopUp();
        }
        // Three spins once joined, each from rest.
        if (playing && stops.joined && stops.spins < 3 && playing->spinCycleState == kestrane::Idle &&
            frame > stops.joined + 30) {
            playing->SpinButtonAction();
            ++stops.spins;
        }
        if (board && stops.spins == 3 && !stops.reported && board->phase() == 1 &&
            server.requests("Tournaments.updateTournamentData").size() > 0 &&
            !tournaments->isRequestInFlight()) {
            stops.reported = frame;
            stops.placeAfterSpins = tournaments->getUserPos();
        }
        if (board && !stops.winners && board->phase() == 3) {
            stops.winners = frame;
        }
        if (auto* popup = dynamic_cast<oxb::TournamentWinPopUp*>(top())) {
            if (!stops.popup) {
                stops.popup = frame;
                stops.prize = popup->prize();
            }
            // Grown, it takes the Collect button's tap (sent by the script at that frame).
        } else if (stops.popup && !stops.closed) {
            stops.closed = frame;
        }
    });
    // The spins are made by the hook. A little after they went out, time runs on to the next report
    // and then to the round's end; the win popup's Collect is tapped once it stands.
    run.frames(1500)
        .screenshotEvery(10)
        .package(GLH_GAME_PACKAGE)
        .arguments({"--machine", "THEBATTLE", "--coins", "1000000", "--sheets", dataDir + "/sheets",
                    "--strict-assets", "--seed", "1", "--clock-start", std::to_string(kStart + 10)})
        .script("700 clock +20\n900 clock +" + std::to_string(kEnd - (kStart + 10) - 20 + 2) + "\n" +
                "1300 down 0 480 450\n1302 up 0 480 450\n");
    const int code = run.run();
    ASSERT_EQ(code, 0) << run.output();
    EXPECT_EQ(run.output().find("missing assets"), std::string::npos) << run.output();

    EXPECT_GT(stops.joined, 0);
    EXPECT_EQ(stops.spins, 3);
    EXPECT_GT(stops.reported, 0);
    EXPECT_GT(stops.winners, stops.reported);
    EXPECT_GE(stops.popup, stops.winners);
    EXPECT_GT(stops.closed, stops.popup);
    std::cerr << "stops: joined " << stops.joined << " reported " << stops.reported << " place "
              << stops.placeAfterSpins << " winners " << stops.winners << " popup " << stops.popup
              << " closed " << stops.closed << " prize " << stops.prize << "\n";

    // Each stop on its screenshot, by a probe square of the art the board or the popup shows there.
    const testing_support::PackManifest manifest(GLH_GAME_PACK_DIR);
    ASSERT_TRUE(manifest.ok());
    // Where the pack's layout puts the first object of the name and type given.
    auto shown = [&](int frame, const char* artName, const char* layout, const char* object,
                     const char* type) {
        const testing_support::HostShot shot = run.shot((frame + 9) / 10 * 10);
        const testing_support::ManifestFrame art = manifest.frame(artName);
        if (!shot.ok() || !art.found) {
            return std::string("no shot or art for ") + artName;
        }
        const Json::Value* placed = nullptr;
        for (const Json::Value& entry : manifest.root()["layouts"][layout]["objects"]) {
            if (!placed && entry["name"].asString() == object && entry["type"].asString() == type) {
                placed = &entry;
            }
        }
        if (placed == nullptr) {
            return std::string(layout) + " lays out no " + object + " of type " + type;
        }
        float px = 0, py = 0;
        testing_support::PackManifest::probeInDesign(art, (*placed)["x"].asFloat(), (*placed)["y"].asFloat(),
                                                     (*placed)["w"].asFloat(), (*placed)["h"].asFloat(), px,
                                                     py);
        const testing_support::Rgba pixel = shot.atDesign(px, py);
        return testing_support::rgbNear(pixel, static_cast<std::uint8_t>(art.r),
                                        static_cast<std::uint8_t>(art.g), static_cast<std::uint8_t>(art.b), 8)
                   ? std::string()
                   : std::string(artName) + " shows " + testing_support::describe(pixel);
    };
    // The running rows with their highlight, the winners' boxes once the round is over, the popup's
    // banner once grown, and the winners again once the popup has gone.
    EXPECT_EQ(shown(stops.reported + 10, "TournamentLeaderBoard_00/OverLay/00", "TournamentLeaderBoard",
                    "OverLay", "user1"),
              "");
    EXPECT_EQ(shown(stops.popup + 60, "TournamentWinPopUp_00/Banner", "TournamentWinPopUp", "Banner", "bo"),
              "");
    EXPECT_EQ(shown(stops.closed + 20, "TournamentLeaderBoard_00/WinnerBox/01", "TournamentLeaderBoard",
                    "WinnerBox", "winner1"),
              "");

    // The server saw the player's round: a join, the reports, the winners.
    EXPECT_GE(server.requests("Tournaments.joinTournament").size(), 1u);
    EXPECT_EQ(server.requests("Tournaments.getTournamentWinners").size(), 1u);
    EXPECT_GT(stops.prize, 0);
    EXPECT_EQ(stops.placeAfterSpins.empty(), false);
}

}  // namespace
}  // namespace machines_test
