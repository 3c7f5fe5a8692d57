// A new player's climb on the sheets the server hands out: a spin earns its total bet in
// experience (more with experience symbols), so the level table's steps must be wide next to the
// bets a new player is given, or one spin runs through many levels and their bonuses and tokens.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/popups/LevelUpScreen.h"
#include "tests/machines/GameMachineTestSupport.h"

namespace machines_test {
namespace {

class LevelClimb : public ServedMachineTest {
protected:
    // No pixels are read back: a small surface keeps the frame-stepped spins cheap.
    LevelClimb() : ServedMachineTest(testing_support::kShellWidth / 10, testing_support::kShellHeight / 10) {}
    void SetUp() override {
        ServedMachineTest::SetUp();
        useServedSheets();
    }
};

// CREATION played frame by frame at the bet it picks for the welcome coins (put back before every
// spin, so each is a new player's bet), the experience symbols of its served strips counted: the
// level rises by at most one a spin, each level-up popup names the next level, and it does rise.
TEST_F(LevelClimb, ANewPlayerClimbsOneLevelAtATime) {
    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCreation);
    const long long welcome = oxb::GameData::GetInstance()->GetWelcomeBonusAmount();
    ASSERT_GT(welcome, 0);
    user_->AddCoins(welcome - user_->getCoins());
    oxb::HUD::GetInstance()->RefreshUserData();
    TestMachine* machine = load("CREATION");
    machine->skipLevelUpPopup = false;
    quicken(machine);
    const int start = user_->getLevel();
    std::vector<int> shown;
    for (int spin = 0; spin < 30; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin + 1));
        user_->AddCoins(welcome - user_->getCoins());
        const int before = user_->getLevel();
        machine->SpinButtonAction();
        ASSERT_NE(machine->spinCycleState, kestrane::Idle) << "the spin did not start";
        bool idle = false;
        for (int frame = 0; frame < 3000 && !idle; ++frame) {
            machine->reels()->QuickStopRequested();
            frames(1);
            if (auto* levelUp = dynamic_cast<oxb::LevelUpScreen*>(stack()->GetTopScreen())) {
                if (!levelUp->IsTweening() && (shown.empty() || shown.back() != levelUp->level())) {
                    shown.push_back(levelUp->level());
                }
            }
            dismissCelebration(machine);
            idle = machine->spinCycleState == kestrane::Idle && machine->reels()->getIsSettled() &&
                   stack()->GetTopScreen() == machine;
        }
        ASSERT_TRUE(idle);
        EXPECT_LE(user_->getLevel() - before, 1) << "from level " << before;
    }
    EXPECT_GT(user_->getLevel(), start) << "thirty spins without a level";
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), start + 1);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], shown[i - 1] + 1);
    }
}

}  // namespace
}  // namespace machines_test
