// The lobby's machines played by a new player, in this process so the test can set the cheat type
// before chosen spins: the game's package and the host headless, seeded and strict, against the
// real local server on the built data, with fresh documents and a fresh server state. The player
// buys tokens and coins in the sandbox store once the tutorial is over, opens each machine from its
// tile (the unlock, the download, the machine loading screen), plays its features, pages its pay
// table and goes home. Each run checks the screens met, a spot of each stop, that nothing was
// missing, the texture cache back in the lobby, and the server's record against the player's.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/tour/MachineTourDriver.h"
#include "tests/tour/TourRun.h"
#include "tests/tour/TourSpots.h"

namespace tour_test {
namespace {

using oxb::GameUtils;
using testing_support::PackManifest;

// The machines of a run. Every run starts with the tutorial's first machine (CREATION) and its one
// spin; the runs are split so that each stays well inside the test time-out under the sanitizers.
struct TourGroup {
    const char* name;
    std::vector<MachineVisit> visits;
    // The screens of the whole run once celebrations, level-ups and the lobby's offers are left
    // out (they follow the outcomes and the offers' timing, not the road).
    std::vector<std::string> road;
    int bonusRounds;  // the bonus games played: the cold-wilds machines' and the Transformation bonus
};

std::ostream& operator<<(std::ostream& out, const TourGroup& group) {
    return out << group.name;
}

// Every run: the new player's start, the tutorial's cover over the lobby and over CREATION, its
// first spin by the tutorial's spin button.
const std::vector<std::string> kStart = {"SplashScreen",           "KELoadingScreen",       "FBLoginScreen",
                                         "MachineSelectionScreen", "WelcomeScreen",         "TutorialScreen",
                                         "MachineSelectionScreen", "ExpandingWildsMachine", "TutorialScreen",
                                         "ExpandingWildsMachine"};

std::vector<std::string> road(std::vector<std::vector<std::string>> visits) {
    std::vector<std::string> all = kStart;
    for (const auto& visit : visits) all.insert(all.end(), visit.begin(), visit.end());
    return all;
}

// CREATION left after the tutorial's spin, when the run has no more for it.
const std::vector<std::string> kTutorialOnly = {"MachineSelectionScreen"};

// A machine opened from a locked tile: the unlock popup, the machine, the screens its features
// bring (each back to the machine as it ends), its pay table, home.
std::vector<std::string> unlocked(const std::string& machine, std::vector<std::string> features = {}) {
    std::vector<std::string> screens = {"MachineUnlockScreen", "MachineSelectionScreen", machine};
    screens.insert(screens.end(), features.begin(), features.end());
    const char* table = machine == "TransformationMachine" ? "TransformationPayTable" : "PayTableScreen";
    screens.insert(screens.end(), {table, machine, "MachineSelectionScreen"});
    return screens;
}

const std::vector<TourGroup>& groups() {
    static const std::vector<TourGroup> all = {
        {"ExpandingAndColdWilds",
         {{"CREATION", 0, {GameUtils::CheatFireWild, GameUtils::CheatNone}},
          {"COOLDOWN", 1, {GameUtils::CheatFireWild, GameUtils::CheatIceWild}},
          {"THEBATTLE", 2, {GameUtils::CheatFireWild, GameUtils::CheatIceWild}}},
         road({{"PayTableScreen", "ExpandingWildsMachine", "MachineSelectionScreen"},
               unlocked("ExpandingWildsMachine"),
               unlocked("ZivaDurudMachine", {"YouWonPopUp", "ZivaDurudMachine"})}),
         0},
        {"FireAndIceBonuses",
         {{"ICEAGE", 4, {GameUtils::CheatFireBonus, GameUtils::CheatIceBonus}}},
         road({kTutorialOnly,
               unlocked("ZivaDurudMachine",
                        {"BonusGameIntro", "FireBonusMachine", "YouWonPopUp", "FireBonusMachine",
                         "ZivaDurudMachine", "BonusGameIntro", "IceBonusMachine", "YouWonPopUp",
                         "IceBonusMachine", "ZivaDurudMachine"})}),
         2},
        {"DiamondsPickAndTransformation",
         {{"RUVIROZUV", 3, {GameUtils::CheatJackpotWin}},
          {"HARMONY", 5, {}, true},
          {"TRANSFORMATION", 6, {GameUtils::CheatScatterBonus}}},
         road({kTutorialOnly,
               // The jackpot's information on the first visit, then the five diamonds' jackpot.
               unlocked("ZivaDurudMachine", {"JackpotInfoPopUp", "ZivaDurudMachine", "JackpotWinnerScreen",
                                             "JackpotMiniGame", "JackpotWinPopUp", "ZivaDurudMachine"}),
               unlocked("ZivaDurudMachine", {"InstantMoneyScreen", "ZivaDurudMachine"}),
               unlocked("TransformationMachine", {"YouWonPopUp", "TransformationMachine"})}),
         1},
    };
    return all;
}

// The screens but those that follow the outcomes or the offers.
std::vector<std::string> roadOf(const std::vector<std::string>& screens) {
    std::vector<std::string> kept;
    for (const std::string& screen : screens) {
        if (screen == "LevelUpScreen" || screen == "BigWinPopUp" || screen == "NPSPopUp" ||
            screen == "CrossPromoPopUp" || screen == "AchievementScreen" ||
            screen == "PurchaseConfirmationScreen") {
            continue;
        }
        if (!kept.empty() && kept.back() == screen)
            continue;  // a closed popup between two of the same
        kept.push_back(screen);
    }
    return kept;
}

// The road's screens in its order, and no screen of another class. The machine under a bonus game
// or a popup may come on top for a moment on the way (a frame between two screens).
testing::AssertionResult followsTheRoad(const std::vector<std::string>& screens,
                                        const std::vector<std::string>& road) {
    std::size_t next = 0;
    for (const std::string& screen : screens) {
        if (std::find(road.begin(), road.end(), screen) == road.end()) {
            return testing::AssertionFailure() << screen << " is off the road";
        }
        if (next < road.size() && screen == road[next])
            ++next;
    }
    if (next == road.size())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the road stops before " << road[next] << " (step " << next << ")";
}

std::vector<std::string> screenClasses(const std::string& log) {
    std::vector<std::string> names;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            names.push_back(line.substr(line.find(' ') + 1));
    }
    return names;
}

class MachineTour : public testing_support::ShellHostTest, public testing::WithParamInterface<TourGroup> {};

TEST_P(MachineTour, EachMachineFromItsTileWithItsFeaturesAndHomeAgainstTheServer) {
    const TourGroup& group = GetParam();
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.running());
    server.freezeClock(kTourClock);
    setenv("GLH_SERVER_URL", server.baseUrl().c_str(), 1);
    setenv("GLH_RECEIPT_KEY_FILE", server.receiptKeyFile().c_str(), 1);
    struct UnsetServer {
        ~UnsetServer() {
            unsetenv("GLH_SERVER_URL");
            unsetenv("GLH_RECEIPT_KEY_FILE");
        }
    } unsetServer;

    testing_support::ShellHostRun run(std::string("MachineTour-") + group.name);
    run.documents().write("desktop-vendor-id", kDeviceId);
    MachineTourDriver driver(group.visits, {"tokens_4", "tokens_3", "coins_4"});
    run.game()
        .package(GLH_GAME_PACKAGE)
        .frames(60000)
        // Only the stops' frames are drawn, the others step the game as drawn ones do.
        .screenshotEvery(100000)
        .arguments({"--seed", "1", "--clock-start", std::to_string(kTourClock), "--strict-assets",
                    "--screen-log", run.documents().file("screens.txt")})
        .hostFrameHook([&driver](std::uint64_t frame, host::GameHost& host) { driver(frame, host); });
    const int code = run.run();
    const std::vector<std::string> screens = screenClasses(run.document("screens.txt"));
    ASSERT_EQ(code, 0) << run.output();
    EXPECT_EQ(run.output().find("missing assets"), std::string::npos) << run.output();
    ASSERT_TRUE(driver.done()) << driver.failure;
    EXPECT_TRUE(driver.failure.empty()) << driver.failure;
    EXPECT_TRUE(followsTheRoad(roadOf(screens), group.road)) << run.document("screens.txt");

    // Each stop shows its screen at a spot the pack's description gives it.
    const PackManifest pack(GLH_GAME_PACK_DIR);
    const PackManifest served(GLH_SERVED_PACK_DIR);
    ASSERT_TRUE(pack.ok() && served.ok());
    const std::string docs = run.documents().path();
    for (const MachineTourDriver::Stop& stop : driver.stops) {
        SCOPED_TRACE(stop.name);
        const testing_support::HostShot shot(run.documents().file("shots/" + stop.name + ".png"));
        if (stop.kind == "rest") {
            EXPECT_TRUE(shows(shot, titleSpot(served, docs, stop.machine)));
        } else if (stop.kind.rfind("paytable ", 0) == 0) {
            // The jackpot machine's pay table opens on its jackpot page.
            EXPECT_TRUE(shows(shot, layoutSpot(pack, stop.kind.substr(9),
                                               stop.machine == "RUVIROZUV" ? "JackpotArt" : "PageArt")));
        } else if (stop.kind == "lobby") {
            EXPECT_TRUE(shows(shot, layoutPoint(pack, "MachineSelectionScreen", "MoreGames", 8, 19)));
        } else if (stop.kind.rfind("bonus ", 0) == 0) {
            // The bar's pip of the multiplier in play, at full size.
            std::istringstream words(stop.kind.substr(6));
            std::string element;
            int multiplier = 0;
            words >> element >> multiplier;
            const testing_support::ManifestFrame art =
                pack.frame("MultiplierBar/" + element + "/" + std::to_string(multiplier) + "x");
            ASSERT_TRUE(art.found) << stop.kind;
            float x = 0;
            float y = 0;
            PackManifest::probeInDesign(art, stop.x, stop.y, stop.width, stop.height, x, y);
            EXPECT_TRUE(shows(shot, {static_cast<int>(2 * x), static_cast<int>(640 - 2 * y), art.r, art.g,
                                     art.b, stop.kind + " pip"}));
        } else {
            EXPECT_TRUE(shot.ok());
        }
    }

    // Back in the lobby the machine's textures are gone and the lobby's are as they were.
    ASSERT_FALSE(driver.countsBefore.empty());
    for (std::size_t i = 0; i < driver.countsBack.size(); ++i) {
        EXPECT_EQ(driver.countsBack[i], driver.countsBefore) << "back in the lobby, time " << i + 1;
    }

    // The server holds the player's coins, tokens and experience, and counts the bonuses played.
    Json::Value settings;
    std::istringstream(readText(docs + "/" + lumora::LMRUserDefaults::kFileName)) >> settings;
    const Json::Value local = settings["USER_LOCAL_DATA_KEY"];
    ASSERT_TRUE(local.isObject());
    const Json::Value asked = server.paramsOf("User.getData");
    ASSERT_FALSE(asked.empty());
    ASSERT_TRUE(server.useKeyOf(docs));  // the direct read is the player's
    Json::Value params(Json::arrayValue);
    params.append(asked[0][0]);
    const Json::Value record = server.call("User.getData", params)["result"]["data"];
    for (const char* field : {"coins", "tokens", "xp", "bonusRounds"}) {
        EXPECT_EQ(record[field]["N"].asString(), local[field].asString()) << field;
    }
    EXPECT_EQ(record["bonusRounds"]["N"].asString(), std::to_string(group.bonusRounds));
    // Every cold-wilds bonus game the road met was shot at its bar.
    int bonuses = 0;
    for (const auto& seen : driver.bonusesSeen) bonuses += seen.second;
    EXPECT_EQ(bonuses, std::count_if(group.road.begin(), group.road.end(),
                                     [](const std::string& screen) { return screen == "BonusGameIntro"; }));
}

INSTANTIATE_TEST_SUITE_P(Lobby, MachineTour, testing::ValuesIn(groups()),
                         [](const testing::TestParamInfo<TourGroup>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tour_test
