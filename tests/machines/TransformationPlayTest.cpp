// The hold-and-respin machine's timing and its test mode: the intro holds the result, the prize
// comes 75 frames after the last respin's result with the collect flag set, respins give no
// experience; the test mode prices a bonus by step id and pays a full trigger's last step; a seeded
// played run and the test mode from the same seed spend and win the same coins spin by spin; and
// the paid spins' line wins of a long test-mode run meet the exact line return of the strips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/machines/transformation/TransformationEvaluator.h"
#include "game/machines/transformation/TransformationReelTweener.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotMachineUtils.h"
#include "tests/machines/TransformationTestSupport.h"

namespace machines_test {
namespace {

// Coins spent and won by each spin, respins included; a bonus's prize counts with its last respin.
struct SpinCoins {
    std::int64_t spent = 0;
    std::int64_t won = 0;
    bool operator==(const SpinCoins& other) const { return spent == other.spent && won == other.won; }
};

class RecordedTransformation : public TestTransformation {
public:
    using TestTransformation::TestTransformation;
    void Spin() override {
        if (!isTestMode) {
            CreditPendingWinnings();  // the last result's win, so that the charge is measured alone
        }
        const std::int64_t spentBefore = testCoinsSpent;
        const std::int64_t wonBefore = testCoinsWon;
        const long long coinsBefore = oxb::User::GetInstance()->getCoins();
        TestTransformation::Spin();
        if (isTestMode) {
            spins.push_back({testCoinsSpent - spentBefore, testCoinsWon - wonBefore});
            paidLineWins.push_back(isFreeSpinMode ? -1 : lastSpinResult->totalWin);
        } else {
            spins.push_back({coinsBefore - oxb::User::GetInstance()->getCoins(), lastSpinResult->totalWin});
        }
    }
    void OnBonusSpinsComplete() override {
        spins.back().won += GetBonusTable()->GetCurrentBonus();
        ++bonuses;
        TestTransformation::OnBonusSpinsComplete();
    }
    std::vector<SpinCoins> spins;
    std::vector<std::int64_t> paidLineWins;  // -1 for respins
    int bonuses = 0;
};

class TransformationPlayTest : public TransformationTest {
protected:
    // Nothing here reads pixels back: frames without draws.
    void SetUp() override {
        TransformationTest::SetUp();
        withoutDraws();
    }
    RecordedTransformation* loadRecorded(bool testMode) {
        auto* machine = new RecordedTransformation("TRANSFORMATION");
        for (const engine::Object* name : *machine->GetTextureNameList()) {
            lumora::LMRTextureCache::LoadTexture(static_cast<const engine::String*>(name)->text(), false,
                                                 "png");
        }
        machine->RequestTestMode(testMode);
        machine->testSpinTotal = 0;  // the test drives the simulated spins itself
        push(machine);
        frames(1);
        machine->skipLevelUpPopup = true;
        machine->data()->ForceSetCurrentBet(10);
        machine->data()->ForceSetCurrentBetLines(40);
        return machine;
    }
    // Simulated spins until that many paid ones (and their bonus rounds) have been played.
    static void simulate(RecordedTransformation* machine, std::int64_t paid) {
        // One more than asked: the engine lets the last paid spin of a run keep a respin's mode.
        machine->testSpinsRemaining = paid + 1;
        while (machine->testSpinsRemaining > 1 || machine->freeSpinsRemaining > 0 ||
               machine->_respinsrunning) {
            machine->TestModeUpdate();
        }
    }
};

TEST_F(TransformationPlayTest, TheIntroHoldsTheResultAndThePrizeFollowsTheLastResultBy75Frames) {
    TestTransformation* machine = loadTransformation();
    scriptGrids({bonusOn(firstReels(5)), {"loss"}});
    machine->SpinButtonAction();
    ASSERT_TRUE(untilReelsStop(machine));
    frames(2);  // the result step
    ASSERT_TRUE(machine->_introhold);
    const int held = machine->stateCountdown;
    const long long xp = user_->getXP();
    frames(30);
    EXPECT_TRUE(machine->_introhold);
    EXPECT_EQ(machine->stateCountdown, held);
    // The respin, its result, then the prize.
    int decided = -1;
    int paid = -1;
    const long long before = user_->getCoins();
    for (int frame = 0; frame < 3000 && paid < 0; ++frame) {
        frames(1);
        if (decided < 0 && machine->_bonusendcountdown > 0) {
            decided = frame;
        }
        if (user_->getCoins() != before) {
            paid = frame;
            EXPECT_TRUE(oxb::HUD::GetInstance()->getIsCollectButtonActive());
            EXPECT_FALSE(machine->_bonusactive);
        }
    }
    ASSERT_GE(decided, 0);
    // 75 steps of the countdown, the first in the frame that decides the bonus over.
    EXPECT_EQ(paid - decided, 74);
    EXPECT_EQ(user_->getCoins(), before + machine->data()->GetTotalBet() * kPrizeMultipliers[0]);
    EXPECT_EQ(user_->getXP(), xp);  // the respin gave none
    EXPECT_TRUE(untilIdle(machine));
}

TEST_F(TransformationPlayTest, TheTestModePricesByStepIdAndPaysAFullTriggersLastStep) {
    // The sheet's rows in reverse order: the prize still follows each row's id.
    engine::Array* rows = kestrane::KEGameDataManager::GetInstance()->getSheetData("TransformationBonus");
    std::vector<engine::Object*> reversed(rows->begin(), rows->end());
    for (engine::Object* row : reversed) {
        row->retain();
    }
    rows->removeAllObjects();
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
        rows->addObject(*it);
        (*it)->release();
    }
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> grids;
        int step;
    } cases[] = {
        {"sixteen on the trigger", {{"bonus"}}, 11},
        {"five, then none new", {bonusOn(firstReels(5)), {"loss"}}, 0},
        {"seven, two new, then none", {bonusOn(firstReels(7)), bonusOn({10, 11}), {"loss"}}, 4},
        {"five, then the grid filled", {bonusOn(firstReels(5)), {"bonus"}}, 11},
    };
    RecordedTransformation* machine = loadRecorded(true);
    const std::int64_t bet = machine->data()->GetTotalBet();
    for (const Case& c : cases) {
        scriptGrids(c.grids);
        const std::int64_t wonBefore = machine->testCoinsWon;
        simulate(machine, 1);
        EXPECT_EQ(machine->testCoinsWon - wonBefore, bet * kPrizeMultipliers[c.step]) << c.what;
        EXPECT_FALSE(machine->_bonusactive) << c.what;
        for (int reel = 0; reel < 16; ++reel) {
            EXPECT_FALSE(machine->IsReelHeld(reel)) << c.what;
        }
    }
}

TEST_F(TransformationPlayTest, PlayAndTheTestModeSpendAndWinTheSameCoinsSpinBySpin) {
    constexpr std::uint32_t kSeed = 424242;
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(kSeed);
    RecordedTransformation* played = loadRecorded(false);
    // Faster reels and shorter result displays: the outcomes do not depend on them.
    played->reels()->setTweenFactorVelocityMax(60.0f);
    quicken(played);
    int paid = 0;
    while (played->bonuses < 20 && paid < 400) {
        ASSERT_TRUE(untilIdle(played)) << "spin " << paid;
        kestrane::SlotEngineConstants::winAnimDuration = 2;
        played->SpinButtonAction();
        ++paid;
    }
    ASSERT_TRUE(untilIdle(played));
    ASSERT_EQ(played->bonuses, 20);
    const std::vector<SpinCoins> playedSpins = played->spins;
    testing_support::ScreenStackScope::reset();

    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(kSeed);
    RecordedTransformation* simulated = loadRecorded(true);
    simulate(simulated, paid);
    ASSERT_GE(simulated->spins.size(), playedSpins.size());
    for (std::size_t i = 0; i < playedSpins.size(); ++i) {
        ASSERT_EQ(simulated->spins[i].spent, playedSpins[i].spent) << "spin " << i;
        ASSERT_EQ(simulated->spins[i].won, playedSpins[i].won) << "spin " << i;
    }
}

TEST_F(TransformationPlayTest, PaidSpinsMeetTheExactLineReturnOfTheStrips) {
    RecordedTransformation* machine = loadRecorded(true);
    const std::int64_t perLine = machine->data()->GetBetAmountPerLine();
    // The exact mean line win of a paid spin: each line over every combination of its four strips.
    const engine::Array* reels =
        static_cast<engine::Array*>(machine->reels()->getParsedData()->objectForKey("Reels"));
    const auto strip = [&](int reel) {
        std::vector<int> ids;
        for (const engine::Object* id :
             *static_cast<const engine::Array*>(reels->objectAt(static_cast<std::size_t>(reel)))) {
            ids.push_back(static_cast<const engine::String*>(id)->intValue());
        }
        return ids;
    };
    const kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
    double exact = 0.0;
    for (int line = 0; line < 40; ++line) {
        std::vector<std::vector<int>> cells;
        for (int k = 0; k < 4; ++k) {
            cells.push_back(strip(oxb::TransformationEvaluator::kWinLines[line][k]));
        }
        double sum = 0.0;
        for (int a : cells[0]) {
            for (int b : cells[1]) {
                for (int c : cells[2]) {
                    for (int d : cells[3]) {
                        const std::int32_t symbols[4] = {a, b, c, d};
                        const int paying = oxb::TransformationEvaluator::PayingSymbol(symbols);
                        sum += paying < 0 ? 0.0 : static_cast<double>(utils->GetPayTableValue(paying, 3));
                    }
                }
            }
        }
        exact +=
            sum / static_cast<double>(cells[0].size() * cells[1].size() * cells[2].size() * cells[3].size());
    }
    exact *= static_cast<double>(perLine);
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(99);
    simulate(machine, 20000);
    double total = 0.0;
    double squares = 0.0;
    int n = 0;
    for (std::int64_t win : machine->paidLineWins) {
        if (win >= 0) {
            total += static_cast<double>(win);
            squares += static_cast<double>(win) * static_cast<double>(win);
            ++n;
        }
    }
    ASSERT_GE(n, 20000);
    const double mean = total / n;
    const double deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    const double standardError = deviation / std::sqrt(static_cast<double>(n));
    EXPECT_GT(exact, 0.0);
    EXPECT_NEAR(mean, exact, 4.0 * standardError) << "exact " << exact << " simulated " << mean;
}

}  // namespace
}  // namespace machines_test
