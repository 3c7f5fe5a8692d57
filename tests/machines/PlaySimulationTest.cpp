// The expanding-wilds machines played frame by frame agree with their test mode from the same seed,
// spin by spin (free spins included), and the player's coins are exactly the start less the paid
// bets plus the wins; a spin the balance cannot pay changes nothing.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/machines/ExpandingWildsMachine.h"
#include "studio/slots/ResultObject.h"
#include "tests/machines/GameMachineTestSupport.h"

namespace machines_test {
namespace {

using oxb::GameUtils;

// Each spin's kind (free or paid) and win, in the order the machine played them.
struct SpinRecord {
    bool free;
    std::int64_t win;
    bool operator==(const SpinRecord& other) const { return free == other.free && win == other.win; }
};

void PrintTo(const SpinRecord& spin, std::ostream* out) {
    *out << (spin.free ? "free " : "paid ") << spin.win;
}

class RecordingWilds : public oxb::ExpandingWildsMachine {
public:
    using ExpandingWildsMachine::ExpandingWildsMachine;
    void SpinCompleted() override {
        spins.push_back({isFreeSpinMode, lastSpinResult->totalWin});
        ExpandingWildsMachine::SpinCompleted();
    }
    void HandleTestSpinResult() override {
        spins.push_back({isFreeSpinMode, lastSpinResult->totalWin});
        ExpandingWildsMachine::HandleTestSpinResult();
    }
    using ExpandingWildsMachine::CreditPendingWinnings;
    kestrane::SlotMachineDataManager* data() const { return slotMachineDataManager; }
    std::vector<SpinRecord> spins;
    int expansions = 0;
    void PostEvaluation() override {
        expansions += IsColumnExpanded(1) || IsColumnExpanded(3) ? 1 : 0;
        ExpandingWildsMachine::PostEvaluation();
    }
};

class PlaySimulationTest : public GameMachineTest,
                           public testing::WithParamInterface<GameUtils::machineTypes> {
protected:
    static constexpr int kPaidSpins = 30;
    // Its fifth paid spin starts five free spins.
    static constexpr std::uint32_t kSeed = 12;
    static constexpr long long kCoins = 5000000;

    void SetUp() override {
        GameMachineTest::SetUp();
        fs::copy(fixtureDir() / "WildAnimation", fs::path(documents_.path()) / "WildAnimation",
                 fs::copy_options::recursive);
        GameUtils::GetInstance()->setCurrentMachineType(GetParam());
        withoutDraws();  // nothing here reads pixels back
    }
    void TearDown() override {
        GameUtils::GetInstance()->setCurrentMachineType(GameUtils::TypeCreation);
        GameMachineTest::TearDown();
    }
    // A player past the new-player assist with the same balance for both runs.
    void freshRecord() {
        user_->AddCoins(kCoins - user_->getCoins());
        user_->setTotalSpin(30);
    }
};

TEST_P(PlaySimulationTest, PlayedSpinsAreTheTestModesAndTheCoinsAddUp) {
    // Test mode first: the same paid spins simulated, free spins played as they come.
    freshRecord();
    auto* simulated = new RecordingWilds("Game");
    simulated->RequestTestMode(true);
    simulated->testSpinTotal = kPaidSpins;
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(kSeed);
    push(simulated);
    for (int i = 0; i < 20 && simulated->testSpinsRemaining > 0; ++i) {
        frames(1);
    }
    const std::vector<SpinRecord> expected = simulated->spins;
    int simulatedPaid = 0;
    for (const SpinRecord& spin : expected) {
        simulatedPaid += spin.free ? 0 : 1;
    }
    EXPECT_EQ(simulatedPaid, kPaidSpins);
    const std::int64_t spent = simulated->testCoinsSpent;
    EXPECT_EQ(user_->getCoins(), kCoins);  // a simulation pays nothing
    testing_support::ScreenStackScope::reset();

    freshRecord();
    auto* played = new RecordingWilds("Game");
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(kSeed);
    push(played);
    frames(1);
    played->skipLevelUpPopup = true;
    const std::int64_t bet = played->data()->GetTotalBet();
    ASSERT_GT(bet, 0);
    for (int spin = 0; spin < kPaidSpins; ++spin) {
        played->SpinButtonAction();
        played->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(played, 20000))
            << spin << " state " << played->spinCycleState << " free " << played->freeSpinsRemaining
            << " expansion " << played->IsExpansionShowing() << " top "
            << (stack()->GetTopScreen() == played);
    }
    played->CreditPendingWinnings();
    ASSERT_EQ(played->spins.size(), expected.size());
    EXPECT_EQ(played->spins, expected);
    EXPECT_GT(played->expansions, 0) << "no expansion was played";
    EXPECT_GT(played->spins.size(), static_cast<std::size_t>(kPaidSpins)) << "no free spins were played";
    int paid = 0;
    std::int64_t won = 0;
    for (const SpinRecord& spin : played->spins) {
        paid += spin.free ? 0 : 1;
        won += spin.win;
    }
    EXPECT_EQ(paid, kPaidSpins);
    EXPECT_EQ(spent, paid * bet);
    EXPECT_EQ(user_->getCoins(), kCoins - paid * bet + won);
    EXPECT_EQ(user_->getTotalSpin(), 30 + kPaidSpins);

    // A balance short of the bet: the spin is undone and the record keeps its coins and count.
    user_->AddCoins(bet - 1 - user_->getCoins());
    played->userCoins = user_->getCoins();
    played->SpinButtonAction();
    EXPECT_EQ(played->spinCycleState, kestrane::Idle);
    EXPECT_EQ(user_->getCoins(), bet - 1);
    EXPECT_EQ(user_->getTotalSpin(), 30 + kPaidSpins);
    EXPECT_EQ(played->spins.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Machines, PlaySimulationTest,
                         testing::Values(GameUtils::TypeCreation, GameUtils::TypeCooldown),
                         [](const testing::TestParamInfo<GameUtils::machineTypes>& info) {
                             return info.param == GameUtils::TypeCreation ? std::string("CREATION")
                                                                          : std::string("COOLDOWN");
                         });

}  // namespace
}  // namespace machines_test
