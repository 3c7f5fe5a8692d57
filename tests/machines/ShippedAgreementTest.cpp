// The shipped machines (the folders and sheets the server hands out) played frame by frame without
// draws and run in test mode from the same seed spend and win the same coins over a thousand paid
// spins each, spin by spin: free spins, respins, birds and bonus games (the cold-wilds bonus
// machines, the Transformation bonus) included; no instant money, the new player's assist behind.
// What the player gets from outside the machine's maths, which test mode never pays, is kept out of
// the played run's count: the levels' bonuses are put at nothing (a rich player's level-up credits
// them without a popup), a jackpot's or a tournament's prize is taken off as its popup closes.
// Once under way, each machine's test-mode spins allocate nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/competition/JackpotMiniGame.h"
#include "game/competition/JackpotWinPopUp.h"
#include "game/competition/TournamentWinPopUp.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/machines/transformation/TransformationReelTweener.h"
#include "tests/machines/GameMachineTestSupport.h"
#include "tests/support/ThreadAllocations.h"

namespace machines_test {
namespace {

using oxb::GameUtils;

// What the machine had spent and won when a paid spin started (and, last, when the run ended).
struct Tally {
    std::int64_t spent = 0;
    std::int64_t won = 0;
    bool operator==(const Tally& other) const { return spent == other.spent && won == other.won; }
};

void PrintTo(const Tally& tally, std::ostream* out) {
    *out << "spent " << tally.spent << " won " << tally.won;
}

// A machine of the shipped class keeping the tally at each paid spin's start: in test mode the
// machine's own counts, in play the coins charged and the balance's gain beyond them, less what
// came from outside the machine (`outside`, kept by the test).
template <class Machine>
class Tallied : public Machine {
public:
    Tallied(const std::string& name, const std::int64_t& outside) : Machine(name), outside_(outside) {}
    void Spin() override {
        if (this->isTestMode) {
            const Tally before{this->testCoinsSpent, this->testCoinsWon};
            Machine::Spin();
            if (this->testCoinsSpent > before.spent)
                tallies.push_back(before);
            return;
        }
        const Tally before = Now();
        const long long coins = oxb::User::GetInstance()->getCoins();
        Machine::Spin();
        const std::int64_t charge = coins - oxb::User::GetInstance()->getCoins();
        if (charge > 0) {
            tallies.push_back(before);
            spent_ += charge;
        }
    }
    // Counts the allocations of each simulated spin (the statistics row written every thousand
    // spins is the frame's, not a spin's).
    void TestModeUpdate() override {
        const std::uint64_t before = testing_support::ThreadAllocations::count();
        Machine::TestModeUpdate();
        testModeAllocations += testing_support::ThreadAllocations::count() - before;
    }
    std::uint64_t testModeAllocations = 0;
    // The played tally now, the last result's win credited.
    Tally Now() {
        this->CreditPendingWinnings();
        if (start_ < 0)
            start_ = oxb::User::GetInstance()->getCoins();
        return {spent_, oxb::User::GetInstance()->getCoins() - start_ + spent_ - outside_};
    }
    std::vector<Tally> tallies;

private:
    const std::int64_t& outside_;
    long long start_ = -1;
    std::int64_t spent_ = 0;
};

struct ShippedMachine {
    const char* name;
    GameUtils::machineTypes type;
    std::uint32_t seed;
};

std::ostream& operator<<(std::ostream& out, const ShippedMachine& machine) {
    return out << machine.name;
}

class ShippedAgreementTest : public ServedMachineTest, public testing::WithParamInterface<ShippedMachine> {
protected:
    static constexpr int kPaidSpins = 1000;
    // Nothing here reads pixels back: a tenth of the shell's surface each way, frames without draws.
    ShippedAgreementTest()
        : ServedMachineTest(testing_support::kShellWidth / 10, testing_support::kShellHeight / 10) {}

    void SetUp() override {
        ServedMachineTest::SetUp();
        if (HasFatalFailure())
            return;
        // The shipped sheets with the instant money off (its pick is the player's, not the maths')
        // and the levels' coins at nothing.
        useServedSheets([](Json::Value& sheets) {
            for (Json::Value& row : sheets["mobileDefaults"]) row["instantMoneyRounds"] = 0;
            for (Json::Value& row : sheets["ruinRate"]) row["levelUpBonus"] = 0;
        });
        GameUtils::GetInstance()->setCurrentMachineType(GetParam().type);
        withoutDraws();
    }
    void TearDown() override {
        GameUtils* state = GameUtils::GetInstance();
        state->fireBonusPending = state->iceBonusPending = false;
        state->fireBonusFreeSpins = state->iceBonusFreeSpins = 0;
        state->setCurrentMachineType(GameUtils::TypeCreation);
        ServedMachineTest::TearDown();
    }
    // The same player for both runs: coins enough, past the new player's assist.
    void freshPlayer() {
        user_->AddCoins(1000000000LL - user_->getCoins());
        user_->setTotalSpin(30);
    }

    // The machine of the shipped class, its screen's textures loaded as the loading transition does.
    template <class Machine>
    Tallied<Machine>* open(bool testMode) {
        auto* machine = new Tallied<Machine>(GetParam().name, outside_);
        for (const engine::Object* name : *machine->GetTextureNameList()) {
            lumora::LMRTextureCache::LoadTexture(static_cast<const engine::String*>(name)->text(), false,
                                                 "png");
        }
        machine->RequestTestMode(testMode);
        machine->testSpinTotal = kPaidSpins + 1;
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(GetParam().seed);
        machine->retain();  // a refused machine leaves the stack at once
        push(machine);
        frames(1);
        EXPECT_FALSE(machine->IsRefused()) << machine->GetRefusal();
        machine->release();
        return machine;
    }

    // The machine rests, ready for the player's next paid spin.
    template <class Machine>
    static bool ready(Tallied<Machine>* machine) {
        if (stack()->GetTopScreen() != machine || machine->spinCycleState != kestrane::Idle ||
            machine->isFreeSpinMode || !machine->getReelStripSimulator()->getIsSettled()) {
            return false;
        }
        if (const auto* cold = dynamic_cast<const oxb::ZivaDurudMachine*>(machine)) {
            return !cold->IsFireWildHeld() && cold->IsBonusReady() && !cold->IsBonusIntroPending() &&
                   !cold->IsBirdInFlight();
        }
        if (const auto* transformation = dynamic_cast<const oxb::TransformationMachine*>(machine)) {
            return !transformation->_bonusactive && !transformation->_respinsrunning;
        }
        return true;
    }
    // Whatever covers the machine, answered as a player would: a bonus machine quickened as it
    // opens, the jackpot's blocks picked, popups closed once grown; what a jackpot or a tournament
    // pays goes to `outside_`.
    void answerTop(const kestrane::GenericSlotMachine* machine) {
        lumora::LMRGameScreen* top = stack()->GetTopScreen();
        if (top == machine)
            return;
        if (auto* bonus = dynamic_cast<oxb::ColdWildsBonusMachine*>(top)) {
            if (bonus != openBonus_) {
                openBonus_ = bonus;
                quicken(bonus);
                // Its waits scaled down: the first free spin at once, the return a frame after the end.
                bonus->stateCountdown = 1;
                bonus->endFrames = 1;
            }
            if (bonus->getReelStripSimulator()->getIsSpinning())
                bonus->getReelStripSimulator()->QuickStopRequested();
            return;
        }
        auto* popup = dynamic_cast<oxb::PopUp*>(top);
        if (popup == nullptr || popup->IsTweening())
            return;
        if (auto* blocks = dynamic_cast<oxb::JackpotMiniGame*>(popup)) {
            if (blocks->GetEndCountdown() != 0)
                return;
            for (int i = 0; i < oxb::JackpotMiniGame::kBlocks; ++i) {
                if (!blocks->IsRevealed(i) && blocks->GetBlock(i) != nullptr) {
                    tapDesign(blocks->GetBlock(i)->GetCenterX(), blocks->GetBlock(i)->GetCenterY());
                    return;
                }
            }
            return;
        }
        const bool paysOutside = dynamic_cast<oxb::JackpotWinPopUp*>(popup) != nullptr ||
                                 dynamic_cast<oxb::TournamentWinPopUp*>(popup) != nullptr;
        const long long before = user_->getCoins();
        popup->ClosePopUp();
        if (paysOutside)
            outside_ += user_->getCoins() - before;
    }

    // Paid spins frame by frame until kPaidSpins have been played and the machine rests; the
    // tallies, the last one the run's end.
    template <class Machine>
    std::vector<Tally> play() {
        freshPlayer();
        outside_ = 0;
        Tallied<Machine>* machine = open<Machine>(false);
        quicken(machine);
        if (auto* transformation = dynamic_cast<oxb::TransformationMachine*>(machine)) {
            transformation->GetTransformationReels()->setTweenFactorVelocityMax(60.0f);
        }
        for (int frame = 0; frame < 2000000; ++frame) {
            if (ready(machine)) {
                if (machine->tallies.size() >= static_cast<std::size_t>(kPaidSpins)) {
                    std::vector<Tally> tallies = machine->tallies;
                    tallies.push_back(machine->Now());
                    machine->ExitScreen();
                    frames(2);
                    return tallies;
                }
                kestrane::SlotEngineConstants::winAnimDuration = 2;
                machine->SpinButtonAction();
            } else if (stack()->GetTopScreen() == machine &&
                       machine->getReelStripSimulator()->getIsSpinning()) {
                machine->getReelStripSimulator()->QuickStopRequested();
            }
            frames(1);
            answerTop(machine);
        }
        ADD_FAILURE() << "the machine never came to rest after " << machine->tallies.size() << " paid spins";
        return {};
    }
    // The same paid spins and one more in test mode: its last paid spin keeps the mode of the spin
    // before it, and its start is the tally of the spins before.
    template <class Machine>
    std::vector<Tally> simulate() {
        freshPlayer();
        Tallied<Machine>* machine = open<Machine>(true);
        for (int i = 0; i < 10 && machine->testSpinsRemaining > 0; ++i) frames(1);
        EXPECT_EQ(machine->testSpinsRemaining, 0);
        std::vector<Tally> tallies = machine->tallies;
        machine->ExitScreen();
        frames(2);
        return tallies;
    }
    template <class Machine>
    void agree() {
        const std::vector<Tally> played = play<Machine>();
        ASSERT_EQ(played.size(), static_cast<std::size_t>(kPaidSpins) + 1);
        const std::vector<Tally> simulated = simulate<Machine>();
        ASSERT_GE(simulated.size(), played.size());
        for (std::size_t spin = 0; spin < played.size(); ++spin) {
            ASSERT_EQ(simulated[spin], played[spin]) << "at the start of paid spin " << spin + 1;
        }
        EXPECT_GT(played.back().won, 0);
        EXPECT_EQ(played.back().spent, simulated[kPaidSpins].spent);
    }

    // A thousand test-mode spins after the first few thousand (in which the machine and its bonus
    // machines make what they keep for their spins) allocate nothing.
    template <class Machine>
    void spinWithoutAllocating() {
        if (!testing_support::ThreadAllocations::counting()) {
            GTEST_SKIP() << "allocations are counted in sanitizer builds only";
        }
        constexpr int kWarmFrames = 4;
        freshPlayer();
        Tallied<Machine>* machine = open<Machine>(true);
        machine->testSpinTotal = (kWarmFrames + 2) * kPaidSpins;
        machine->testSpinsRemaining = machine->testSpinTotal;
        machine->tallies.reserve(static_cast<std::size_t>((kWarmFrames + 3) * kPaidSpins));
        frames(kWarmFrames);
        ASSERT_EQ(machine->testSpinsRemaining, 2 * kPaidSpins);
        machine->testModeAllocations = 0;
        frames(1);
        ASSERT_EQ(machine->testSpinsRemaining, kPaidSpins);
        EXPECT_EQ(machine->testModeAllocations, 0u) << "over " << kPaidSpins << " paid spins";
        machine->ExitScreen();
        frames(2);
    }

    std::int64_t outside_ = 0;
    const oxb::ColdWildsBonusMachine* openBonus_ = nullptr;
};

TEST_P(ShippedAgreementTest, PlayAndTestModeSpendAndWinTheSameCoinsOverAThousandPaidSpins) {
    switch (GetParam().type) {
        case GameUtils::TypeCreation:
        case GameUtils::TypeCooldown:
            agree<oxb::ExpandingWildsMachine>();
            break;
        case GameUtils::TypeTransformation:
            agree<oxb::TransformationMachine>();
            break;
        default:
            agree<oxb::ZivaDurudMachine>();
            break;
    }
}

TEST_P(ShippedAgreementTest, TestModeSpinsUnderWayAllocateNothing) {
    switch (GetParam().type) {
        case GameUtils::TypeCreation:
        case GameUtils::TypeCooldown:
            spinWithoutAllocating<oxb::ExpandingWildsMachine>();
            break;
        case GameUtils::TypeTransformation:
            spinWithoutAllocating<oxb::TransformationMachine>();
            break;
        default:
            spinWithoutAllocating<oxb::ZivaDurudMachine>();
            break;
    }
}

// One test a machine, so that each stays well inside the time limit and they run side by side.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedAgreementTest,
    testing::Values(ShippedMachine{"CREATION", GameUtils::TypeCreation, 4701},
                    ShippedMachine{"COOLDOWN", GameUtils::TypeCooldown, 4702},
                    ShippedMachine{"THEBATTLE", GameUtils::TypeTheBattle, 4703},
                    ShippedMachine{"RUVIROZUV", GameUtils::TypeRuvirozuv, 4704},
                    ShippedMachine{"ICEAGE", GameUtils::TypeIceAge, 4705},
                    ShippedMachine{"HARMONY", GameUtils::TypeHarmony, 4706},
                    ShippedMachine{"TRANSFORMATION", GameUtils::TypeTransformation, 4707}),
    [](const testing::TestParamInfo<ShippedMachine>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace machines_test
