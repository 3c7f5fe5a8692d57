// Steering stays inert in play, against the real local server and its sheets: a new player through
// the tutorial's machine step and one who meets an on-loss moment get their mode word and steered
// spins saved, and neither those seeded spins nor the spins after a restart ever switch the
// engine's win-rate assist on or replace a drawn grid.
#include <string>
#include <utility>
#include <vector>

#include "game/machines/ExpandingWildsMachine.h"
#include "game/shell/popups/TutorialScreen.h"
#include "tests/machines/GameMachineServerSupport.h"

namespace machines_test {
namespace {

using oxb::GameUtils;

class InertMachine : public oxb::ExpandingWildsMachine {
public:
    using ExpandingWildsMachine::ExpandingWildsMachine;
    void GenerateRiggedReels() override {
        ++riggedCalls;
        ExpandingWildsMachine::GenerateRiggedReels();
    }
    int riggedCalls = 0;
};

class SteeringServerTest : public GameMachineServerTest {
protected:
    void SetUp() override {
        GameMachineServerTest::SetUp();
        const fs::path documents = documents_.path();
        fs::copy(fixtureDir() / "Game", documents / "CREATION", fs::copy_options::recursive);
        fs::copy(fixtureDir() / "WildAnimation", documents / "WildAnimation", fs::copy_options::recursive);
        // The server's own sheets, with its "superChargedReels" rows for CREATION.
        kestrane::KEGameDataManager::GetInstance()->setGameData(nullptr);
        kestrane::KEGameDataManager::GetGameData();
        ASSERT_TRUE(waitFor(
            [] { return kestrane::KEGameDataManager::GetInstance()->getSheetData("superChargedReels"); }));
        oxb::GameData::DropInstanceForTesting();
    }
    void TearDown() override {
        GameUtils::GetInstance()->setActiveRigType(GameUtils::RigNone);
        GameMachineServerTest::TearDown();
    }

    InertMachine* loadCreation() {
        auto* machine = push(new InertMachine("CREATION"));
        frames(1);
        machine->skipLevelUpPopup = true;
        return machine;
    }
    // Seeded spins, each stopped at once: the assist never switches on and no grid is rigged.
    static void playInert(InertMachine* machine, int spins) {
        for (int spin = 0; spin < spins; ++spin) {
            machine->SpinButtonAction();
            machine->SpinButtonAction();
            ASSERT_TRUE(runUntilIdle(machine)) << spin;
            ASSERT_FALSE(machine->isRigActive) << spin;
            ASSERT_FALSE(machine->isRigRunning) << spin;
        }
        EXPECT_EQ(machine->riggedCalls, 0);
    }
    // What the record saves sent of the mode word and the steered spins, in order.
    std::vector<std::pair<std::string, std::string>> steeringSaves() const {
        std::vector<std::pair<std::string, std::string>> saves;
        for (const Json::Value& params : server_.paramsOf("User.setData")) {
            const Json::Value& fields = params[1];
            if (fields.isMember("rigModeActive") || fields.isMember("riggedSpinsLeft")) {
                saves.emplace_back(fields["rigModeActive"]["Value"]["S"].asString(),
                                   fields["riggedSpinsLeft"]["Value"]["N"].asString());
            }
        }
        return saves;
    }
    // The first save of steering fields sent the word and the spins; the record a new run loads
    // has them, and with the run's mode set from the word as the lobby's first login does, seeded
    // spins stay inert.
    void savedAndRestartedInert(const std::string& word, int left, GameUtils::riggingType mode,
                                std::uint32_t seed) {
        ASSERT_TRUE(waitFor([] { return !manager()->isSaving(); }));
        const auto saves = steeringSaves();
        ASSERT_FALSE(saves.empty());
        EXPECT_EQ(saves.front(), (std::pair<std::string, std::string>{word, std::to_string(left)}));
        testing_support::ScreenStackScope::reset();
        testing_support::PlayerRecordServer::resetManager();
        oxb::User* fresh = loadRecord();
        GameUtils::GetInstance()->setActiveRigType(mode);
        EXPECT_EQ(fresh->getRigModeActive(), word);
        EXPECT_EQ(fresh->getRiggedSpinsLeft(), left);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        InertMachine* again = loadCreation();
        playInert(again, 15);
        EXPECT_EQ(fresh->getRigModeActive(), word);
    }
};

TEST_F(SteeringServerTest, ANewPlayerThroughTheTutorialKeepsTheFirstUserWordAndNeverSteers) {
    oxb::User* user = loadRecord();
    user->AddCoins(5000000);
    server_.clearRequests();
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(11);
    GameUtils::GetInstance()->setTutorialActive(true);
    InertMachine* machine = loadCreation();
    // The machine's step put up the tutorial and set the first-user mode with the row's 30 spins.
    EXPECT_EQ(user->getRigModeActive(), "firstUser");
    EXPECT_EQ(GameUtils::GetInstance()->getActiveRigType(), GameUtils::RigFirstUser);
    EXPECT_EQ(user->getRiggedSpinsLeft(), 30);
    // The tutorial's spin action spins the machine.
    auto* tutorial = dynamic_cast<oxb::TutorialScreen*>(stack()->GetTopScreen());
    ASSERT_NE(tutorial, nullptr);
    tutorial->SpinAction();
    ASSERT_TRUE(runUntilIdle(machine));
    EXPECT_EQ(user->getTotalSpin(), 1);
    playInert(machine, 30);
    EXPECT_EQ(user->getRiggedSpinsLeft(), 30);
    savedAndRestartedInert("firstUser", 30, GameUtils::RigFirstUser, 12);
}

// The server's clock says when "now" is: a purchase of 10,000 coins 100 s before it, and the
// balance above the one at the purchase by more than half of them.
TEST_F(SteeringServerTest, APlayerWhoGainsSoonAfterAPurchaseGetsTheOnLossWordAndNeverSteers) {
    const long long now = 1900000000;
    server_.setClock(now);
    manager()->GetServerTime();
    ASSERT_TRUE(waitFor([now] { return manager()->GetCurrentServerTime() >= static_cast<double>(now); }));
    oxb::User* user = loadRecord();
    user->AddCoins(5000000);
    user->setLastPurchasedCoins(10000);
    user->setLastPurchasedTime(static_cast<double>(now - 100));
    user->setCoinBalanceAtPurchaseTime(0);
    server_.clearRequests();
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(21);
    InertMachine* machine = loadCreation();
    EXPECT_EQ(user->getRigModeActive(), "");
    playInert(machine, 1);
    EXPECT_EQ(user->getRigModeActive(), "onLoss");
    EXPECT_EQ(GameUtils::GetInstance()->getActiveRigType(), GameUtils::RigOnLoss);
    EXPECT_EQ(user->getRiggedSpinsLeft(), 15);
    playInert(machine, 30);
    savedAndRestartedInert("onLoss", 15, GameUtils::RigOnLoss, 22);
}

}  // namespace
}  // namespace machines_test
