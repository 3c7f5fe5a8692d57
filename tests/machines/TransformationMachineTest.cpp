// The hold-and-respin machine on scripted grids: its loading, the holds, the bonus from its trigger
// to the prize, the coins over whole bonus rounds, and the test mode.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/machines/popups/YouWonPopUp.h"
#include "game/machines/transformation/BonusAnimation.h"
#include "game/machines/transformation/TransformationEvaluator.h"
#include "tests/machines/TransformationTestSupport.h"

namespace machines_test {
namespace {

using Machine = TestTransformation;

TEST_F(TransformationTest, LoadsSixteenOneCellReelsOnFortyLines) {
    Machine* machine = loadTransformation();
    // A machine that refused to load is reported with its reason, and the test stops before
    // reading parts that may not exist.
    ASSERT_FALSE(machine->IsRefused()) << machine->GetRefusal();
    using namespace kestrane::SlotEngineConstants;
    // Each of the sixteen cells is a reel of its own with one row. This is what lets a single cell
    // be held while the others spin again.
    EXPECT_EQ(numRows, 1);
    EXPECT_EQ(numCols, 16);
    EXPECT_EQ(symFreeSpin, 0);
    EXPECT_EQ(symBonus, kestrane::SlotSentinels::kNoSuchSymbol);
    EXPECT_EQ(symJackpot, kestrane::SlotSentinels::kNoSuchSymbol);
    // The trigger count is five, which the panel's twelve steps rest on: five to sixteen bonus
    // symbols give steps 0 to 11.
    EXPECT_EQ(minSymbolsForFreespin, 5);
    EXPECT_EQ(numSymbolsForBonus, 4);
    EXPECT_EQ(winAnimDuration, 70);
    EXPECT_EQ(machine->data()->GetBetLines(), 40);
    EXPECT_EQ(machine->data()->betLineOptions, (std::vector<std::int32_t>{1, 5, 10, 15, 20, 25, 30, 35, 40}));
    EXPECT_NE(dynamic_cast<oxb::TransformationEvaluator*>(machine->slotStateEvaluator), nullptr);
    ASSERT_NE(machine->reels(), nullptr);
    oxb::TransformationBonusTable* table = machine->table();
    ASSERT_NE(table, nullptr);
    for (int step = 0; step < 12; ++step) {
        EXPECT_NE(table->GetLabel(step), nullptr) << step;
        EXPECT_NE(table->GetOverlay(step), nullptr) << step;
        EXPECT_EQ(table->GetMultiplier(step), kPrizeMultipliers[step]) << step;
    }
    EXPECT_NE(table->GetBox(), nullptr);
    EXPECT_NE(table->GetParticle(), nullptr);
    for (int reel = 0; reel < 16; ++reel) {
        oxb::BonusAnimation* animation = machine->reels()->GetBonusAnimation(reel);
        // Ends the test on a missing animation, as the next lines use the pointer.
        ASSERT_NE(animation, nullptr);
        EXPECT_FALSE(animation->IsActive());
        // The animation has to sit over its own reel's symbol, so a mix-up in the reel order would
        // show as a different x.
        EXPECT_EQ(animation->GetCenterX(), machine->reels()->GetPositionOfSymbol(reel).x);
    }
}

}  // namespace
}  // namespace machines_test

namespace machines_test {
namespace {

// Each row: the trigger grid, then each respin's grid, and what the machine must come to.
struct BonusRound {
    const char* what;
    // The grids are used up in order, the trigger first. A grid that names a single stop uses it
    // for every reel.
    std::vector<std::vector<std::string>> grids;
    bool bonus;                   // the trigger starts the bonus
    // Bonus symbols on the trigger less five: eight of them start at step 3. It is 0 and goes
    // unchecked where no bonus starts.
    int firstStep;                // the panel's step right after the trigger
    // The triggering spin isn't included. Sixteen on the trigger leaves no cell free, so that
    // round has 0.
    int respins;                  // respins played
    // Follows the symbols held at the end: five and then two new make seven, so step 2 is paid.
    int prizeStep;                // the step paid, -1 for none
    // Sums the trigger and the respins. In the last round two lines pay 30 on each of two results,
    // 2 * 30 * 2 = 120.
    std::int64_t lineWinsPerBet;  // line wins as multiples of the bet per line
};

// A respin that lands nothing new ends the round, and so does a full grid, which is why the filled
// round has no "loss" grid after it.
std::vector<BonusRound> bonusRounds() {
    return {
        {"four bonus symbols", {bonusOn({0, 5, 10, 15})}, false, 0, 0, -1, 0},
        {"five, then a respin with none new", {bonusOn(firstReels(5)), {"loss"}}, true, 0, 1, 0, 0},
        {"eight, then none new", {bonusOn(firstReels(8)), {"loss"}}, true, 3, 1, 3, 0},
        {"five, two new, then none", {bonusOn(firstReels(5)), bonusOn({9, 12}), {"loss"}}, true, 0, 2, 2, 0},
        {"five, then the grid filled", {bonusOn(firstReels(5)), {"bonus"}}, true, 0, 1, 11, 0},
        {"sixteen on the trigger", {{"bonus"}}, true, 11, 0, 11, 0},
        {"six, then a respin whose free cells pay two lines of 2s",
         {bonusOn({10, 11, 13, 14, 15, 9}, "twoLines"), {"twoLines"}},
         true,
         1,
         1,
         1,
         2 * 30 * 2},
    };
}

class TransformationBonusRoundTest : public TransformationTest,
                                     public testing::WithParamInterface<BonusRound> {};

TEST_P(TransformationBonusRoundTest, PlaysTheRoundAndPaysItsPrizeOnce) {
    const BonusRound& round = GetParam();
    Machine* machine = loadTransformation();
    ASSERT_FALSE(machine->IsRefused());
    scriptGrids(round.grids);
    // Read before the spin, so the bet charged for the trigger shows in the totals below.
    const long long start = user_->getCoins();
    const std::int64_t bet = machine->data()->GetTotalBet();
    const std::int64_t perLine = machine->data()->GetBetAmountPerLine();
    const long long freeSpinsBefore = user_->getTotalFreeSpins();
    const long long roundsBefore = user_->getBonusRounds();
    machine->SpinButtonAction();
    ASSERT_TRUE(untilReelsStop(machine));
    EXPECT_EQ(machine->_bonusactive, round.bonus) << round.what;
    if (round.bonus) {
        EXPECT_EQ(machine->table()->GetCurrentStep(), round.firstStep) << round.what;
        EXPECT_TRUE(oxb::HUD::GetInstance()->IsDisabled()) << round.what;
        EXPECT_EQ(user_->getBonusRounds(), roundsBefore + 1) << round.what;
    } else {
        // Four bonus symbols are one short, so no reel may be left held for the next spin.
        for (int reel = 0; reel < 16; ++reel) {
            EXPECT_FALSE(machine->IsReelHeld(reel)) << round.what << " reel " << reel;
        }
    }
    int respins = 0;
    std::int64_t paidAt = -1;
    bool hudAlwaysOff = true;
    long long coinsBeforePopup = -1;
    // Runs frame by frame until the machine is idle, the bonus is over, no popup covers it and the
    // reels have settled. The limit of 8000 frames keeps a stuck round from hanging the test.
    for (int i = 0; i < 8000 &&
                    !(machine->spinCycleState == kestrane::Idle && !machine->_bonusactive &&
                      stack()->GetTopScreen() == machine && machine->getReelStripSimulator()->getIsSettled());
         ++i) {
        // Taken before the frame so that the change from still to spinning can be seen. Each
        // respin is counted once, at its start; the trigger has already stopped by now.
        const bool wasSpinning = machine->getReelStripSimulator()->getIsSpinning();
        const long long before = user_->getCoins();
        frames(1);
        if (!wasSpinning && machine->getReelStripSimulator()->getIsSpinning()) {
            ++respins;
            EXPECT_EQ(user_->getCoins(), before) << round.what << ": a respin charged";
        }
        // One frame with the HUD enabled during the bonus is enough to fail. It is noted in a flag
        // and reported once after the loop.
        if (machine->_bonusactive && !oxb::HUD::GetInstance()->IsDisabled()) {
            hudAlwaysOff = false;
        }
        auto* popup = dynamic_cast<oxb::YouWonPopUp*>(stack()->GetTopScreen());
        // The -1 marks that no popup has been seen yet, so the coins and the amount are taken on
        // the popup's first frame only.
        if (popup != nullptr && coinsBeforePopup < 0) {
            coinsBeforePopup = user_->getCoins();
            EXPECT_EQ(popup->getStyle(), oxb::YouWonTransformation) << round.what;
            paidAt = popup->getAmount();
        }
        // Comes after the readings above, since closing the popup takes away what they look at.
        // Until it closes, the machine isn't the top screen and the loop can't end.
        closePopUpOver(machine);
    }
    EXPECT_EQ(respins, round.respins) << round.what;
    EXPECT_TRUE(hudAlwaysOff) << round.what;
    EXPECT_EQ(machine->freeSpinsRemaining, 0) << round.what;
    EXPECT_FALSE(machine->isFreeSpinMode) << round.what;
    // The prize is a multiple of the total bet, while line wins are multiples of the bet per line;
    // mixing the two would throw both sums off.
    const std::int64_t prize = round.prizeStep < 0 ? 0 : bet * kPrizeMultipliers[round.prizeStep];
    if (round.prizeStep >= 0) {
        EXPECT_EQ(paidAt, prize) << round.what;
        // The prize is on the record before its popup shows.
        EXPECT_EQ(coinsBeforePopup, start - bet + prize + round.lineWinsPerBet * perLine) << round.what;
    }
    // The same sum as before the popup: closing it must not pay the prize a second time. For the
    // round without a prize this is the only check on the coins.
    EXPECT_EQ(user_->getCoins(), start - bet + prize + round.lineWinsPerBet * perLine) << round.what;
    // Each respin is recorded as one free spin, though it is part of the bonus.
    EXPECT_EQ(user_->getTotalFreeSpins(), freeSpinsBefore + round.respins) << round.what;
    // Holds are kept by the machine and by its reels separately, and both must be clear once the
    // round is over.
    for (int reel = 0; reel < 16; ++reel) {
        EXPECT_FALSE(machine->IsReelHeld(reel)) << round.what << " reel " << reel;
        EXPECT_FALSE(machine->reels()->IsReelHeld(reel)) << round.what << " reel " << reel;
    }
}

INSTANTIATE_TEST_SUITE_P(ScriptedGrids, TransformationBonusRoundTest, testing::ValuesIn(bonusRounds()),
                         [](const testing::TestParamInfo<BonusRound>& info) {
                             // Test names may hold only letters, digits and underscores, so spaces
                             // and commas are dropped: "four bonus symbols" becomes
                             // "fourbonussymbols". Two rounds whose names differ only in
                             // punctuation would clash.
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace machines_test
