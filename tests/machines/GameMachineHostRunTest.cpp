// The game machine played by the host headless from a script: pushed through the loading
// transition, ten swipes and taps, and the last screenshot, at rest, against the grid the machine
// evaluated last.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Clock.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/machines/popups/BigWinPopUp.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineUtils.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

// What the machine showed last, kept past the run: its grid and each reel's key for it, and where
// each cell sits.
constexpr int kSwipes = 10;
constexpr int kSwipeEvery = 420;
constexpr int kLastSwipeFrame = 40 + (kSwipes - 1) * kSwipeEvery;
std::int64_t runStartMs = 0;

// The host's frame: headless, its clock moves 1/60 s a frame from the run's start.
int hostFrame() {
    return static_cast<int>((engine::Clock::nowMilliseconds() - runStartMs) * 60 / 1000);
}

// In the host, before the machine loads: the run's start, the fixture's machine folders in its
// documents, a player with `coins` who has seen the default-bet popup.
void startPlayer(const fs::path& documents, std::int64_t coins) {
    runStartMs = engine::Clock::nowMilliseconds();
    for (const char* folder : {"Game", "SymbolsAndAnimations"}) {
        fs::copy(fixtureDir() / folder, documents / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
    user->AddCoins(coins);
    oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
}

struct LastRest {
    std::vector<int> grid;
    std::vector<std::string> keys;
    std::vector<engine::Point> places;
    int spins = 0;
    // Swipes that ended on an idle machine: each must spin it.
    int idleSwipes = 0;
    // Whether the last swipe found the machine idle and its spin was given the losing window.
    bool lastSpinScripted = false;
};
LastRest lastRest;

class RecordedMachine : public TestMachine {
public:
    using TestMachine::TestMachine;
    // A level-up popup left open would dim the last screenshot; its bonus is not under test.
    void LoadContent() override {
        TestMachine::LoadContent();
        skipLevelUpPopup = true;
    }
    void HandleTouchEndAtX(int x, int y) override {
        const bool swipe = touchStartPoint.y - static_cast<float>(y) >= 100.0f;
        if (swipe && spinCycleState == kestrane::Idle) {
            ++lastRest.idleSwipes;
            // The last two spins lose, whatever the stream gave before: a celebration would
            // dim the last screenshot, and a win on the ninth could keep the tenth from spinning.
            const int frame = hostFrame();
            lastRest.lastSpinScripted = frame >= kLastSwipeFrame;
            if (frame >= kLastSwipeFrame - kSwipeEvery) {
                kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(
                    std::vector<std::int32_t>(5, windowStop("loss")));
            }
        }
        TestMachine::HandleTouchEndAtX(x, y);
    }
    void SpinCompleted() override {
        TestMachine::SpinCompleted();
        ++lastRest.spins;
        lastRest.grid.clear();
        lastRest.keys.clear();
        lastRest.places.clear();
        for (int cell = 0; cell < 20; ++cell) {
            const int id = static_cast<lumora::BoxedNumber<int>*>(spinResultGrid->objectAt(cell))->getValue();
            lastRest.grid.push_back(id);
            lastRest.keys.push_back(reels()->GetSymbolKeyForReel(cell % 5, id, 0));
            lastRest.places.push_back(reels()->GetPositionOfSymbol(cell));
        }
    }
};

class GameMachineHostRunTest : public machines_test::MachineHostRunTest {
protected:
    void SetUp() override {
        MachineHostRunTest::SetUp();
        lastRest = LastRest{};
    }
};

TEST_F(GameMachineHostRunTest, TenSwipesAndTapsEndAtRestOnTheEvaluatedGrid) {
    testing_support::ShellHostRun run("GameMachine");
    // Swipes down the screen (up in design points) every 420 frames (a result on show ignores them), a Bet
    // tap between two.
    std::string script;
    for (int i = 0; i < kSwipes; ++i) {
        const int frame = 40 + i * kSwipeEvery;
        script += std::to_string(frame) + " down 0 600 150\n" + std::to_string(frame + 4) +
                  " move 0 600 300\n" + std::to_string(frame + 8) + " up 0 600 420\n";
        script += std::to_string(frame + 150) + " down 0 120 570\n" + std::to_string(frame + 151) +
                  " up 0 120 570\n";
    }
    run.frames(4300).screenshotEvery(1075).script(script).arguments({"--seed", "7"});
    const fs::path documents = run.documents().path();
    run.start([documents] {
        startPlayer(documents, 100000000);  // enough for every bet the taps choose
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new RecordedMachine("Game"));
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    // Each swipe that found the machine idle spun it (free spins add results of their own).
    EXPECT_GE(lastRest.idleSwipes, 1);
    EXPECT_GE(lastRest.spins, lastRest.idleSwipes);
    ASSERT_TRUE(lastRest.lastSpinScripted) << "the last swipe found the machine busy";
    // The losing window, top row first.
    const std::vector<int> loss = {6, 7, 12, 8, 11, 7, 8, 13, 6, 6, 8, 11, 14, 7, 8, 11, 6, 12, 11, 7};
    EXPECT_EQ(lastRest.grid, loss);
    const testing_support::HostShot shot = run.shot(4300);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(lastRest.grid.size(), 20u);
    for (std::size_t cell = 0; cell < 20; ++cell) {
        const auto look = symbolLooks().find(lastRest.keys[cell]);
        ASSERT_NE(look, symbolLooks().end()) << lastRest.keys[cell];
        const engine::Point at = lastRest.places[cell];
        const testing_support::Rgba pixel = shot.atDesign(at.x + 9.0f, at.y + 9.0f);
        EXPECT_TRUE(testing_support::rgbNear(pixel, look->second[0], look->second[1], look->second[2], 8))
            << "cell " << cell << " key " << lastRest.keys[cell] << " shows "
            << testing_support::describe(pixel);
    }
}

// A spin's celebration as the host shows it: when it was judged (in host frames), what it won,
// the player's coins then, and the popup that came over the machine.
struct SeenCelebration {
    int frame = 0;
    std::int64_t win = 0;
    std::int64_t totalBet = 0;
    std::int64_t coins = 0;
    std::string popup;
};
std::vector<SeenCelebration> celebrations;

class CelebratingMachine : public TestMachine {
public:
    using TestMachine::TestMachine;
    void LoadContent() override {
        TestMachine::LoadContent();
        skipLevelUpPopup = true;
    }
    void OnSpinCompletion() override {
        TestMachine::OnSpinCompletion();
        SeenCelebration seen;
        seen.frame = hostFrame();
        seen.win = lastSpinResult != nullptr ? lastSpinResult->totalWin : 0;
        seen.totalBet = data()->GetTotalBet();
        seen.coins = oxb::User::GetInstance()->getCoins();
        celebrations.push_back(seen);
    }
    void Draw() override {
        TestMachine::Draw();
        // The popup that covers the machine after its celebration, by class.
        if (!celebrations.empty() && celebrations.back().popup.empty()) {
            lumora::LMRGameScreen* top = lumora::EngineUtils::GetInstance()->screenManager->GetTopScreen();
            if (dynamic_cast<oxb::BigWinPopUp*>(top) != nullptr) {
                celebrations.back().popup = "big win";
            } else if (dynamic_cast<oxb::YouWonPopUp*>(top) != nullptr) {
                celebrations.back().popup = "you won";
            }
        }
    }
};

// Two swipes on the machine: the first lands four reels of fives (25 times the total bet on all
// thirty lines), the second a grid whose lines pay 10 times the bet. The big win grows over the
// dimmed reels and closes by itself; the you-won popup slides up and closes by itself; the
// player's coins rise by each win once.
TEST_F(GameMachineHostRunTest, ABigWinThenAYouWonWinCelebrateOverTheMachine) {
    constexpr std::int64_t kStart = 100000;
    // A swipe once the loading transition is over; a spin is judged about 250 frames after it.
    constexpr int kFrames = 1600;
    constexpr int kShotEvery = 10;
    // Stops of reels 0 to 4: "fives" on four reels, then a mix that pays ten times on every line.
    std::vector<std::int32_t> stops(4, windowStop("fives"));
    stops.push_back(windowStop("loss"));
    for (std::int32_t stop : {2, 4, 5, 4, 0}) {
        stops.push_back(stop);
    }
    testing_support::ShellHostRun run("GameMachineCelebrations");
    const std::string script =
        "200 down 0 600 150\n204 move 0 600 300\n208 up 0 600 420\n"
        "900 down 0 600 150\n904 move 0 600 300\n908 up 0 600 420\n";
    run.frames(kFrames).screenshotEvery(kShotEvery).script(script).arguments({"--seed", "7"});
    const fs::path documents = run.documents().path();
    run.start([&stops, documents] {
        celebrations.clear();
        startPlayer(documents, kStart);
        kestrane::SlotMachineUtils::GetInstance()->getReelStopGenerator().ScriptDraws(stops);
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new CelebratingMachine("Game"));
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    ASSERT_EQ(celebrations.size(), 2u);
    const SeenCelebration& big = celebrations[0];
    const SeenCelebration& won = celebrations[1];
    ASSERT_GT(big.totalBet, 0);
    EXPECT_EQ(big.win, 25 * big.totalBet);
    EXPECT_EQ(big.popup, "big win");
    EXPECT_EQ(won.win, 10 * won.totalBet);
    EXPECT_EQ(won.popup, "you won");
    // Each win credited once: the coins after each spin are the start less the bets plus the wins.
    EXPECT_EQ(big.coins, kStart - big.totalBet + big.win);
    EXPECT_EQ(won.coins, big.coins - won.totalBet + won.win);
    EXPECT_EQ(oxb::User::GetInstance()->getCoins(), won.coins);
    ASSERT_LT(won.frame + 320, kFrames) << "the second spin came late";

    // The shot nearest after that many frames from the celebration's judgement.
    auto after = [&run](const SeenCelebration& at, int frames) {
        return run.shot((at.frame + frames + kShotEvery - 1) / kShotEvery * kShotEvery);
    };
    // Reel 0, row 1 (a five) beside the popups' text; the coins fall over it, so most of five
    // points of it must show the colour.
    auto shows = [](const testing_support::HostShot& shot, int r, int g, int b, int tolerance) {
        int matching = 0;
        std::string seen;
        for (const auto& at : {std::pair{159.0f, 211.0f},
                               {152.0f, 204.0f},
                               {166.0f, 204.0f},
                               {152.0f, 218.0f},
                               {166.0f, 218.0f}}) {
            const testing_support::Rgba pixel = shot.atDesign(at.first, at.second);
            matching +=
                testing_support::rgbNear(pixel, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                         static_cast<std::uint8_t>(b), tolerance)
                    ? 1
                    : 0;
            seen += testing_support::describe(pixel) + " ";
        }
        return matching >= 4 ? testing::AssertionSuccess() : testing::AssertionFailure() << seen;
    };
    const testing_support::HostShot before = after(big, -20);
    const testing_support::HostShot growing = after(big, 12);
    const testing_support::HostShot grown = after(big, 90);
    const testing_support::HostShot closed = after(big, 320);
    ASSERT_TRUE(before.ok() && growing.ok() && grown.ok() && closed.ok());
    EXPECT_TRUE(shows(before, 0, 200, 200, 8));
    // Dimmed to 60 % at full size, less while growing, and back once the popup closed itself.
    EXPECT_TRUE(shows(grown, 0, 120, 120, 3));
    EXPECT_TRUE(shows(growing, 0, 160, 160, 30));
    EXPECT_TRUE(shows(closed, 0, 200, 200, 8));

    // The second grid's reel 0, row 1 is an 11 (brown), dimmed under the you-won popup, whose
    // bar stands 17 points lower while it slides up than once it is up.
    const testing_support::HostShot sliding = after(won, 12);
    const testing_support::HostShot slid = after(won, 90);
    const testing_support::HostShot gone = after(won, 320);
    ASSERT_TRUE(sliding.ok() && slid.ok() && gone.ok());
    EXPECT_TRUE(shows(slid, 26, 13, 0, 3));
    EXPECT_TRUE(testing_support::rgbNear(slid.atDesign(240, 200), 0, 200, 120, 30))
        << testing_support::describe(slid.atDesign(240, 200));
    EXPECT_FALSE(testing_support::rgbNear(sliding.atDesign(240, 200), 0, 200, 120, 30));
    EXPECT_TRUE(testing_support::rgbNear(sliding.atDesign(240, 183), 0, 200, 120, 30))
        << testing_support::describe(sliding.atDesign(240, 183));
    EXPECT_TRUE(shows(gone, 128, 64, 0, 8));
}

}  // namespace
}  // namespace machines_test
