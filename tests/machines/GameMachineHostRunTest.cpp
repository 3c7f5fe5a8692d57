// The game machine played by the host headless from a script: pushed through the loading
// transition, ten swipes and taps, and the last screenshot, at rest, against the grid the machine
// evaluated last.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/SlotEngineConstants.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace machines_test {
namespace {

// What the machine showed last, kept past the run: its grid and each reel's key for it, and where
// each cell sits.
struct LastRest {
    std::vector<int> grid;
    std::vector<std::string> keys;
    std::vector<engine::Point> places;
    int spins = 0;
    // Swipes that ended on an idle machine: each must spin it.
    int idleSwipes = 0;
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

class GameMachineHostRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        lastRest = LastRest{};
        kestrane::KEGameDataManager::GetInstance()->setGameData(
            testing_support::parseObject(readText(fs::path(GLH_FIXTURES_DIR) / "gamedata" / "content.json")));
        oxb::GameData::DropInstanceForTesting();
    }
    void TearDown() override {
        kestrane::KEUserDataManager::GetInstance()->Reset();
        oxb::GameData::DropInstanceForTesting();
        ShellHostTest::TearDown();
    }
    slots_test::SlotStateGuard engineState_;
};

TEST_F(GameMachineHostRunTest, TenSwipesAndTapsEndAtRestOnTheEvaluatedGrid) {
    testing_support::ShellHostRun run("GameMachine");
    // Swipes down the screen (up in design points) every 420 frames (a result on show ignores them), a Bet tap between two.
    std::string script;
    for (int i = 0; i < 10; ++i) {
        const int frame = 40 + i * 420;
        script += std::to_string(frame) + " down 0 600 150\n" + std::to_string(frame + 4) + " move 0 600 300\n" +
                  std::to_string(frame + 8) + " up 0 600 420\n";
        script += std::to_string(frame + 150) + " down 0 120 570\n" + std::to_string(frame + 151) + " up 0 120 570\n";
    }
    // Seeded, so that the last spin is the same every run (a celebration on it would dim the shot).
    run.frames(4300).screenshotEvery(1075).script(script).arguments({"--seed", "7"});
    run.start([] {
        const fs::path documents = lumora::LMRFileSaverAdapter::GetFilePathInDocuments("");
        for (const char* folder : {"Game", "SymbolsAndAnimations"}) {
            fs::copy(fixtureDir() / folder, documents / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        user->AddCoins(100000000);  // enough for every bet the taps choose
        oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new RecordedMachine("Game"));
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    // Each swipe that found the machine idle spun it (free spins add results of their own).
    EXPECT_GE(lastRest.idleSwipes, 1);
    EXPECT_GE(lastRest.spins, lastRest.idleSwipes);
    const testing_support::HostShot shot = run.shot(4300);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(lastRest.grid.size(), 20u);
    for (std::size_t cell = 0; cell < 20; ++cell) {
        const auto look = symbolLooks().find(lastRest.keys[cell]);
        ASSERT_NE(look, symbolLooks().end()) << lastRest.keys[cell];
        const engine::Point at = lastRest.places[cell];
        const testing_support::Rgba pixel = shot.atDesign(at.x + 9.0f, at.y + 9.0f);
        EXPECT_TRUE(testing_support::rgbNear(pixel, look->second[0], look->second[1], look->second[2], 8))
            << "cell " << cell << " key " << lastRest.keys[cell] << " shows " << testing_support::describe(pixel);
    }
}

}  // namespace
}  // namespace machines_test
