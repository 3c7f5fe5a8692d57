// The cold-wilds machine over many spins: coins are conserved through holds, birds and instant
// money, and a frame-stepped run spends and wins what test mode (the return simulator) does, spin
// by spin, from the same seed.
#include "game/machines/popups/Bird.h"
#include "game/machines/popups/InstantMoneyScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "tests/machines/ColdWildsTestSupport.h"

namespace machines_test {
namespace {

// Each spin's charge and final win (after its birds), in order.
struct SpinLedger {
    std::vector<std::int64_t> charges;
    std::vector<std::int64_t> wins;
};

class LedgerMachine : public ColdMachine {
public:
    using ColdMachine::ColdMachine;
    SpinLedger ledger;
    void Spin() override {
        if (isTestMode) {
            const std::int64_t spent = testCoinsSpent;
            const std::int64_t won = testCoinsWon;
            ColdMachine::Spin();
            ledger.charges.push_back(testCoinsSpent - spent);
            ledger.wins.push_back(testCoinsWon - won);
            return;
        }
        CloseLastSpin();
        CreditPendingWinnings();
        const long long before = oxb::User::GetInstance()->getCoins();
        ColdMachine::Spin();
        ledger.charges.push_back(before - oxb::User::GetInstance()->getCoins());
        open_ = true;
    }
    // The final win of the spin on show; its birds may still change it until the next spin.
    void CloseLastSpin() {
        if (open_ && lastSpinResult != nullptr) {
            ledger.wins.push_back(lastSpinResult->totalWin);
        }
        open_ = false;
    }

private:
    bool open_ = false;
};

class ColdWildsPlayTest : public ColdWildsTest {
protected:
    // Nothing here reads pixels back: a tenth of the shell's surface each way, and frames without
    // draws, for the same frames.
    ColdWildsPlayTest()
        : ColdWildsTest(testing_support::kShellWidth / 10, testing_support::kShellHeight / 10) {}
    void SetUp() override {
        ColdWildsTest::SetUp();
        withoutDraws();
    }
    // Plays paid spins frame by frame on a quickened machine (its results show for two frames, so a
    // held wild's respin comes in the frame after its change, before a waiting free spin) until
    // `spins` have been started (respins included), closing popups as a player would and picking
    // the first bird of every instant-money game. Adds the prizes and level-up bonuses paid on the
    // way to `extra`.
    bool play(LedgerMachine* machine, std::size_t spins, std::int64_t& extra) {
        for (int frame = 0; frame < 400000; ++frame) {
            // A held wild respins by itself: the player waits for it.
            const bool idle = stack()->GetTopScreen() == machine &&
                              machine->spinCycleState == kestrane::Idle && !machine->isFreeSpinMode &&
                              !machine->IsFireWildHeld();
            if (machine->ledger.charges.size() >= spins && idle && machine->reels()->getIsSettled()) {
                machine->CloseLastSpin();
                return true;
            }
            if (idle && machine->ledger.charges.size() < spins) {
                machine->SpinButtonAction();
            } else if (stack()->GetTopScreen() == machine && machine->reels()->getIsSpinning()) {
                machine->reels()->QuickStopRequested();
            }
            frames(1);
            extra += closePopups(machine);
        }
        return false;
    }
    // Whatever covers the machine, answered as a player would; the coins it paid.
    std::int64_t closePopups(LedgerMachine* machine) {
        lumora::LMRGameScreen* top = stack()->GetTopScreen();
        if (top == machine) {
            return 0;
        }
        if (auto* pick = dynamic_cast<oxb::InstantMoneyScreen*>(top)) {
            if (pick->IsTweening()) {
                return 0;
            }
            if (!pick->IsPicked()) {
                const oxb::Bird* bird = pick->GetBird(0);
                if (bird->IsSettled()) {
                    const lumora::LMRBasicObject* sprite = bird->GetSprite();
                    pick->HandleTouchAtX(static_cast<int>(sprite->GetCenterX()),
                                         static_cast<int>(sprite->GetCenterY()));
                }
                return 0;
            }
            if (pick->IsPanelShown()) {
                ++picks_;
                pick->CollectButtonAction();
                return pick->GetPrize();
            }
            return 0;
        }
        auto* popup = dynamic_cast<oxb::PopUp*>(top);
        if (popup == nullptr || popup->IsTweening()) {
            return 0;
        }
        const long long before = user_->getCoins();
        const bool levelUp = dynamic_cast<oxb::LevelUpScreen*>(popup) != nullptr;
        if (levelUp) {
            levelUpAfterPick_ = levelUpAfterPick_ || picks_ > 0;
        }
        popup->ClosePopUp();
        for (int i = 0; i < 30 && testing_support::isStacked(popup); ++i) {
            frames(1);
        }
        return user_->getCoins() - before;
    }
    // Frame-stepped spins are slow under the sanitizers: 200 of the machine, then its test mode
    // from the same seed.
    void agree(const char* name, oxb::GameUtils::machineTypes type) {
        setType(type);
        constexpr std::size_t kSpins = 200;
        user_->AddCoins(100000000);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(31337);
        auto* played = push(new LedgerMachine(name));
        frames(1);
        quicken(played);
        std::int64_t extra = 0;
        ASSERT_TRUE(play(played, kSpins, extra));
        const SpinLedger inPlay = played->ledger;
        played->ExitScreen();
        frames(2);

        agreeInTestMode<LedgerMachine>(name, 31337, inPlay, [](const SpinLedger&) {});
    }
    int picks_ = 0;
    bool levelUpAfterPick_ = false;
};

// HARMONY with the pick every second losing spin, over seeded spins with holds and birds: the
// balance is the start less the charges plus the final wins and the prizes (no level table, so no
// level bonus).
TEST_F(ColdWildsPlayTest, CoinsAreConservedThroughHoldsBirdsAndInstantMoney) {
    setType(oxb::GameUtils::TypeHarmony);
    setSheets(2, std::vector<int>(12, 250), false);
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(9090);
    user_->AddCoins(1000000);
    const long long start = user_->getCoins();
    auto* machine = push(new LedgerMachine("HARMONY"));
    frames(1);
    quicken(machine);
    std::int64_t extra = 0;
    ASSERT_TRUE(play(machine, 100, extra));
    const SpinLedger& ledger = machine->ledger;
    ASSERT_EQ(ledger.wins.size(), ledger.charges.size());
    std::int64_t charged = 0;
    std::int64_t won = 0;
    for (std::size_t i = 0; i < ledger.charges.size(); ++i) {
        charged += ledger.charges[i];
        won += ledger.wins[i];
    }
    EXPECT_GT(picks_, 0);
    EXPECT_GT(std::count(ledger.charges.begin(), ledger.charges.end(), 0), 0) << "no free respin";
    EXPECT_EQ(user_->getCoins(), start - charged + won + extra);
}

// The level-up popup that a losing HARMONY spin brings waits for the pick to close.
TEST_F(ColdWildsPlayTest, TheLevelUpPopupFollowsThePick) {
    setType(oxb::GameUtils::TypeHarmony);
    setSheets(1, std::vector<int>(12, 100));
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(77);
    auto* machine = push(new LedgerMachine("HARMONY"));
    frames(1);
    quicken(machine);
    std::int64_t extra = 0;
    for (int spins = 1; spins <= 40 && !levelUpAfterPick_; ++spins) {
        const std::int32_t loss = windowStop("loss");
        stops({loss, loss, loss, loss, loss});
        ASSERT_TRUE(play(machine, static_cast<std::size_t>(spins), extra));
    }
    EXPECT_GT(picks_, 0);
    EXPECT_TRUE(levelUpAfterPick_);
}

// The same seed, frame by frame and in test mode: the same charges and wins, spin by spin. One
// test per machine, so each stays well inside the per-test time limit on a loaded machine.
TEST_F(ColdWildsPlayTest, TheBattlePlaysAsItsTestModeSpinBySpin) {
    agree("THEBATTLE", oxb::GameUtils::TypeTheBattle);
}

TEST_F(ColdWildsPlayTest, IceAgePlaysAsItsTestModeSpinBySpin) {
    agree("ICEAGE", oxb::GameUtils::TypeIceAge);
}

}  // namespace
}  // namespace machines_test
