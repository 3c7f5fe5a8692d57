// Seeded play frame by frame, landings and bonus sessions with their holds and birds included, on
// RUVIROZUV, ICEAGE and HARMONY (no instant money, no level table): the coins are conserved, each
// bonus pays what it shows, and the test mode from the same seed spends and wins the same coins,
// spin by spin and bonus by bonus.
#include <algorithm>

#include "tests/machines/BonusGamesTestSupport.h"

namespace machines_test {
namespace {

using oxb::ColdWildsBonusMachine;

// Each spin's charge and final win (after its birds, with the bonus games it landed), and each
// bonus game's total, in order.
struct Ledger {
    std::vector<std::int64_t> charges;
    std::vector<std::int64_t> wins;
    std::vector<std::int64_t> bonuses;
};

class LedgerLanding : public ColdMachine {
public:
    using ColdMachine::ColdMachine;
    Ledger ledger;
    void Spin() override {
        if (isTestMode) {
            ColdMachine::Spin();
            const oxb::GameUtils* state = oxb::GameUtils::GetInstance();
            landed_[0] = state->fireBonusPending;
            landed_[1] = state->iceBonusPending;
            return;
        }
        CloseLastSpin();
        CreditPendingWinnings();
        const long long before = oxb::User::GetInstance()->getCoins();
        ColdMachine::Spin();
        ledger.charges.push_back(before - oxb::User::GetInstance()->getCoins());
        open_ = true;
    }
    void TestModeUpdate() override {
        landed_[0] = landed_[1] = false;
        const std::int64_t spent = testCoinsSpent;
        const std::int64_t won = testCoinsWon;
        const std::int64_t remaining = testSpinsRemaining;
        const bool free = freeSpinsRemaining > 0;
        ColdMachine::TestModeUpdate();
        if (remaining == testSpinsRemaining && !free) {
            return;
        }
        ledger.charges.push_back(testCoinsSpent - spent);
        ledger.wins.push_back(testCoinsWon - won);
        for (const bool ice : {false, true}) {
            if (landed_[ice ? 1 : 0]) {
                ledger.bonuses.push_back(GetPreloadedBonusMachine(ice)->GetBonusTotalWin());
            }
        }
    }
    // A bonus game of the spin on show is over.
    void AddBonus(std::int64_t total) {
        ledger.bonuses.push_back(total);
        bonusWins_ += total;
    }
    // The final win of the spin on show; its birds may still change it until the next spin.
    void CloseLastSpin() {
        if (open_ && lastSpinResult != nullptr) {
            ledger.wins.push_back(lastSpinResult->totalWin + bonusWins_);
        }
        open_ = false;
        bonusWins_ = 0;
    }

private:
    bool open_ = false;
    bool landed_[2] = {};
    std::int64_t bonusWins_ = 0;
};

class BonusGamesAgreementTest : public BonusGamesTest {
protected:
    // Nothing here reads pixels back: frames without draws.
    void SetUp() override {
        BonusGamesTest::SetUp();
        withoutDraws();
    }
    // Plays paid spins until `bonuses` bonus games are over and the machine rests, closing the
    // celebrations as a player would; false if that never comes. Checks each bonus game against the
    // coins the player record received while it was open.
    bool play(LedgerLanding* machine, std::size_t bonuses) {
        ColdWildsBonusMachine* open = nullptr;
        bool recorded = false;
        long long coinsAtOpen = 0;
        for (int frame = 0; frame < 400000; ++frame) {
            lumora::LMRGameScreen* top = stack()->GetTopScreen();
            auto* bonus = dynamic_cast<ColdWildsBonusMachine*>(top);
            // A bonus machine stays on the stack for a while after its end popup.
            if (open != nullptr && !testing_support::isStacked(open)) {
                open = nullptr;
            }
            if (bonus != nullptr && open == nullptr) {
                open = bonus;
                recorded = false;
                coinsAtOpen = user_->getCoins();
                quicken(bonus);
                // Its waits scaled down: the first free spin at once, the return a frame after the end.
                bonus->stateCountdown = 1;
                bonus->endFrames = 1;
            }
            if (open != nullptr && open->IsBonusEnded() && !recorded) {
                recorded = true;
                EXPECT_EQ(user_->getCoins() - coinsAtOpen, open->GetBonusTotalWin())
                    << "bonus " << machine->ledger.bonuses.size();
                machine->AddBonus(open->GetBonusTotalWin());
            }
            const bool idle = top == machine && machine->spinCycleState == kestrane::Idle &&
                              !machine->isFreeSpinMode && !machine->IsFireWildHeld() &&
                              machine->IsBonusReady();
            if (idle && machine->reels()->getIsSettled()) {
                if (machine->ledger.bonuses.size() >= bonuses) {
                    machine->CloseLastSpin();
                    return true;
                }
                machine->SpinButtonAction();
            } else if (auto* reels =
                           dynamic_cast<kestrane::GenericSlotMachine*>(top) != nullptr
                               ? static_cast<kestrane::GenericSlotMachine*>(top)->getReelStripSimulator()
                               : nullptr;
                       reels != nullptr && reels->getIsSpinning()) {
                reels->QuickStopRequested();
            }
            frames(1);
            if (auto* popup = dynamic_cast<oxb::PopUp*>(stack()->GetTopScreen())) {
                if (!popup->IsTweening()) {
                    popup->ClosePopUp();
                }
            }
        }
        return false;
    }

    void agree(const char* name, oxb::GameUtils::machineTypes type, std::uint32_t seed) {
        setType(type);
        // Frame-stepped bonus games are slow under the sanitizers (birds fly 50 frames each inside
        // them): three a machine.
        constexpr std::size_t kBonuses = 3;
        user_->AddCoins(100000000);
        const long long start = user_->getCoins();
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        auto* played = push(new LedgerLanding(name));
        frames(1);
        quicken(played);
        ASSERT_TRUE(play(played, kBonuses));
        const Ledger inPlay = played->ledger;
        ASSERT_EQ(inPlay.wins.size(), inPlay.charges.size());
        std::int64_t charged = 0;
        std::int64_t won = 0;
        for (std::size_t i = 0; i < inPlay.charges.size(); ++i) {
            charged += inPlay.charges[i];
            won += inPlay.wins[i];
        }
        EXPECT_EQ(user_->getCoins(), start - charged + won) << "coins are conserved";
        EXPECT_GT(std::count(inPlay.charges.begin(), inPlay.charges.end(), 0), 0) << "no free spin or respin";
        played->ExitScreen();
        frames(2);

        agreeInTestMode<LedgerLanding>(name, seed, inPlay, [&inPlay](const Ledger& inTest) {
            ASSERT_GE(inTest.bonuses.size(), inPlay.bonuses.size());
            for (std::size_t bonus = 0; bonus < inPlay.bonuses.size(); ++bonus) {
                EXPECT_EQ(inTest.bonuses[bonus], inPlay.bonuses[bonus]) << "bonus " << bonus;
            }
        });
    }
};

TEST_F(BonusGamesAgreementTest, RuvirozuvPlayAndTestModeAgreeThroughItsBonuses) {
    agree("RUVIROZUV", oxb::GameUtils::TypeRuvirozuv, 2601);
}

TEST_F(BonusGamesAgreementTest, IceAgePlayAndTestModeAgreeThroughItsBonuses) {
    agree("ICEAGE", oxb::GameUtils::TypeIceAge, 2602);
}

TEST_F(BonusGamesAgreementTest, HarmonyPlayAndTestModeAgreeThroughItsBonuses) {
    agree("HARMONY", oxb::GameUtils::TypeHarmony, 2603);
}

}  // namespace
}  // namespace machines_test
