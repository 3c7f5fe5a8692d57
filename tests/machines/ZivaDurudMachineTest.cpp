// The cold-wilds machine on the machine fixture (no bonus symbols can land on it): the held fire
// wild and its free respins, the wild birds, one completion per spin, and test mode playing by the
// same rules.
#include "game/machines/CustomEvaluator.h"
#include "tests/machines/ColdWildsTestSupport.h"

namespace machines_test {
namespace {

class ZivaDurudMachineTest : public ColdWildsTest {};

// Scores every grid as nothing.
class NothingPays : public oxb::CustomEvaluator {
public:
    kestrane::ResultObject* EvaluateState(const engine::Array* grid, int lines,
                                          std::int64_t betPerLine) override {
        kestrane::ResultObject* result = CustomEvaluator::EvaluateState(grid, lines, betPerLine);
        result->totalWin = 0;
        result->numWinningLines = 0;
        return result;
    }
};

// A losing spin with the ice wild on reel 4: the bear, its change to fire, then birds one at a
// time, each on a cell that was neither wild nor expanded, until the spin pays or twelve have flown.
TEST_F(ZivaDurudMachineTest, BirdsFlyOneAtATimeAfterTheBearUntilTheSpinPays) {
    const std::int32_t loss = windowStop("loss");
    bool sawWin = false;
    bool sawTwelve = false;
    // The second run scores nothing whatever the birds do, so all twelve fly.
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE(seed);
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        ColdMachine* machine = loadCold();
        const long long before = user_->getCoins();
        stops({loss, loss, loss, kWildInRow0, loss});
        machine->SpinButtonAction();
        ASSERT_TRUE(machine->columnMarked(3));
        ASSERT_EQ(machine->lastSpinResult->totalWin, 0);
        if (seed == 2) {
            machine->SetCustomEvaluator(new NothingPays());
        }
        const long long charged = before - user_->getCoins();
        oxb::GHExpandingWildsAnimation* bear = machine->GetIceWildAnimation();
        oxb::WildFireBirdsController* birds = machine->GetWildBirds();
        std::vector<int> grid = cellsOf(machine->evaluated());
        int bearFrame = -1, changeFrame = -1;
        std::size_t launched = 0;
        for (int frame = 0; frame < 4000 && !machine->AreBirdsDone(); ++frame) {
            frames(1);
            if (bearFrame < 0 && bear->GetAnimationInitiated())
                bearFrame = frame;
            if (changeFrame < 0 && bear->IsChanged())
                changeFrame = frame;
            if (birds->GetBirdCount() == launched) {
                if (launched > 0 && machine->IsBirdInFlight()) {
                    EXPECT_EQ(machine->spinCycleState, kestrane::Spinning) << frame;
                    EXPECT_EQ(machine->getSpinButton()->getCurrentState(), kestrane::ButtonDisabled) << frame;
                }
                continue;
            }
            ASSERT_EQ(birds->GetBirdCount(), launched + 1) << "one bird a frame at most";
            ASSERT_GE(changeFrame, 0) << "no bird before the change";
            if (launched > 0) {
                EXPECT_TRUE(birds->GetBird(launched - 1)->IsAnimationCompleted())
                    << "the last bird landed first";
            }
            ++launched;
            const int reel = machine->GetBirdTargetReel();
            const int row = machine->GetBirdTargetRow();
            const auto cell = static_cast<std::size_t>(row * 5 + reel);
            EXPECT_NE(reel, 3);
            EXPECT_NE(grid[cell], kWild);
            grid[cell] = kWild;
            EXPECT_EQ(cellsOf(machine->evaluated()), grid);
            // The result is a fresh score of the changed grid at the bet and lines played.
            kestrane::ResultObject* fresh = machine->slotStateEvaluator->EvaluateState(
                machine->evaluated(), machine->data()->GetBetLines(), machine->data()->GetBetAmountPerLine());
            EXPECT_EQ(machine->lastSpinResult->totalWin, fresh->totalWin);
            fresh->release();
        }
        ASSERT_TRUE(machine->AreBirdsDone());
        EXPECT_GT(changeFrame, bearFrame);
        EXPECT_TRUE(bear->IsChanged());
        const std::int64_t win = machine->lastSpinResult->totalWin;
        if (win > 0) {
            sawWin = true;
            EXPECT_LE(launched, 12u);
        } else {
            sawTwelve = true;
            EXPECT_EQ(launched, 12u);
        }
        EXPECT_TRUE(unlocked("ach_028"));
        const auto launches =
            std::count_if(machine->history.begin(), machine->history.end(),
                          [](const std::string& t) { return t.rfind("Launching bird to row : ", 0) == 0; });
        EXPECT_EQ(static_cast<std::size_t>(launches), launched);
        EXPECT_NE(
            std::find(machine->history.begin(), machine->history.end(), "Ice Wild Transformation to Fire"),
            machine->history.end());
        // The birds' win reaches the player once, before any popup of the spin.
        for (int frame = 0;
             frame < 600 && machine->spinCycleState != kestrane::Idle && stack()->GetTopScreen() == machine;
             ++frame) {
            frames(1);
        }
        EXPECT_EQ(user_->getCoins(), before - charged + win);
        EXPECT_EQ(machine->userCoins, user_->getCoins());
        ASSERT_TRUE(runUntilIdle(machine));
        machine->ExitScreen();
        frames(2);
    }
    EXPECT_TRUE(sawWin);
    EXPECT_TRUE(sawTwelve);
}

TEST_F(ZivaDurudMachineTest, AWinningSpinWithTheIceWildSendsNoBird) {
    ColdMachine* machine = loadCold();
    const std::int32_t fours = windowStop("threeFours");
    // Three 4s on the top line; reel 4's wild sits in its top row.
    stops({fours, fours, fours, kWildInRow0, fours});
    machine->SpinButtonAction();
    ASSERT_TRUE(machine->columnMarked(3));
    ASSERT_GT(machine->lastSpinResult->totalWin, 0);
    ASSERT_TRUE(runUntilIdle(machine));
    EXPECT_EQ(machine->GetWildBirds()->GetBirdCount(), 0u);
    EXPECT_FALSE(machine->GetIceWildAnimation()->IsChanged());
}

// Every cell outside the expanded columns already wild: no bird can fly, and the birds end at once.
TEST_F(ZivaDurudMachineTest, NoCellForABirdEndsTheBirdsAtOnce) {
    ColdMachine* machine = loadCold();
    const std::int32_t loss = windowStop("loss");
    stops({loss, loss, loss, kWildInRow0, loss});
    machine->SpinButtonAction();
    ASSERT_EQ(machine->lastSpinResult->totalWin, 0);
    for (std::size_t cell = 0; cell < machine->evaluated()->count(); ++cell) {
        machine->evaluated()->replaceObjectAt(cell, lumora::BoxedNumber<int>::numberWithValue(kWild));
    }
    ASSERT_TRUE(settle(machine));
    int frame = 0;
    for (; frame < 400 && !machine->AreBirdsDone(); ++frame) {
        frames(1);
    }
    EXPECT_TRUE(machine->AreBirdsDone());
    EXPECT_EQ(machine->GetWildBirds()->GetBirdCount(), 0u);
    EXPECT_TRUE(runUntilIdle(machine, 600));
}

// A losing spin with the fire wild on reel 2: it changes to ice, and the machine respins on its
// own, free, with reel 2 wild in every respin, until one wins; that releases the hold.
TEST_F(ZivaDurudMachineTest, TheHeldFireWildRespinsForFreeUntilAWin) {
    ColdMachine* machine = loadCold();
    const std::int32_t loss = windowStop("loss");
    stops({loss, kWildInRow0, loss, loss, loss});
    const long long before = user_->getCoins();
    machine->SpinButtonAction();
    const long long charged = before - user_->getCoins();
    ASSERT_GT(charged, 0);
    ASSERT_TRUE(settle(machine));
    frames(1);
    ASSERT_TRUE(machine->IsFireWildHeld());
    oxb::GHExpandingWildsAnimation* fire = machine->GetFireWildAnimation();
    int respins = 0;
    bool wasSpinning = true;
    long long coinsLastFrame = user_->getCoins();
    for (int frame = 0; frame < 6000 && (respins == 0 || machine->IsFireWildHeld()); ++frame) {
        frames(1);
        const bool spinning = machine->reels()->getIsSpinning();
        if (spinning && !wasSpinning) {
            ++respins;
            SCOPED_TRACE(respins);
            EXPECT_TRUE(fire->IsChanged()) << "the wild turned to ice before the respin";
            EXPECT_TRUE(machine->columnMarked(1));
            EXPECT_TRUE(machine->isFreeSpinMode);
            EXPECT_GE(user_->getCoins(), coinsLastFrame) << "a respin is not charged";
        }
        wasSpinning = spinning;
        dismissCelebration(machine);
        coinsLastFrame = user_->getCoins();
    }
    ASSERT_FALSE(machine->IsFireWildHeld()) << respins << " respins";
    EXPECT_GE(respins, 1);
    ASSERT_TRUE(runUntilIdle(machine));
    EXPECT_EQ(machine->userCoins, user_->getCoins());
    EXPECT_EQ(machine->getSpinButton()->getCurrentState(), kestrane::ButtonEnabled);
    EXPECT_NE(std::find(machine->history.begin(), machine->history.end(), "Fire Wild Transformation to Ice"),
              machine->history.end());
    // The next paid spin starts afresh: the wild is gone.
    stops({loss, loss, loss, loss, loss});
    machine->SpinButtonAction();
    EXPECT_FALSE(machine->columnMarked(1));
    EXPECT_FALSE(fire->GetAnimationInitiated());
}

// Both wilds in a losing spin: the birds fly first, the respin waits for them, and a win made by
// the birds does not release the hold their spin started.
TEST_F(ZivaDurudMachineTest, TheSpinThatStartsAHoldNeverReleasesItEvenWhenItsBirdsWin) {
    const std::int32_t loss = windowStop("loss");
    bool birdsWon = false;
    for (std::uint32_t seed = 1; seed <= 20 && !birdsWon; ++seed) {
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        ColdMachine* machine = loadCold();
        stops({loss, kWildInRow0, loss, kWildInRow0, loss});
        machine->SpinButtonAction();
        ASSERT_EQ(machine->lastSpinResult->totalWin, 0);
        ASSERT_TRUE(settle(machine));
        frames(1);
        ASSERT_TRUE(machine->IsFireWildHeld());
        bool respunDuringBirds = false;
        for (int frame = 0; frame < 4000 && !machine->AreBirdsDone(); ++frame) {
            frames(1);
            respunDuringBirds |= machine->reels()->getIsSpinning();
        }
        ASSERT_TRUE(machine->AreBirdsDone());
        EXPECT_FALSE(respunDuringBirds);
        EXPECT_TRUE(machine->IsFireWildHeld());
        if (machine->lastSpinResult->totalWin > 0) {
            birdsWon = true;
            // The respin follows once the birds' result has shown.
            bool respun = false;
            for (int frame = 0; frame < 600 && !respun; ++frame) {
                frames(1);
                dismissCelebration(machine);
                respun = machine->reels()->getIsSpinning();
            }
            EXPECT_TRUE(respun);
        }
        machine->ExitScreen();
        frames(2);
    }
    EXPECT_TRUE(birdsWon);
}

// A losing respin whose birds win counts as one completed free spin, not two or three.
TEST_F(ZivaDurudMachineTest, ALosingRespinWhoseBirdsWinCompletesOnce) {
    const std::int32_t loss = windowStop("loss");
    bool checked = false;
    for (std::uint32_t seed = 1; seed <= 40 && !checked; ++seed) {
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        ColdMachine* machine = loadCold();
        // A fire hold, then respins until one with the ice wild loses and sends birds.
        stops({loss, kWildInRow0, loss, loss, loss, loss, loss, loss, kWildInRow0, loss});
        machine->SpinButtonAction();
        ASSERT_TRUE(settle(machine));
        frames(1);
        ASSERT_TRUE(machine->IsFireWildHeld());
        bool respun = false;
        for (int frame = 0; frame < 3000 && !respun; ++frame) {
            frames(1);
            respun = machine->reels()->getIsSpinning() && machine->isFreeSpinMode;
        }
        ASSERT_TRUE(respun);
        if (!machine->columnMarked(3) || machine->lastSpinResult->totalWin != 0) {
            machine->ExitScreen();
            frames(2);
            continue;
        }
        const long long freeSpins = user_->getTotalFreeSpins();
        for (int frame = 0; frame < 4000 && !machine->AreBirdsDone(); ++frame) {
            frames(1);
        }
        ASSERT_TRUE(machine->AreBirdsDone());
        if (machine->lastSpinResult->totalWin == 0) {
            machine->ExitScreen();
            frames(2);
            continue;
        }
        // The hold is released by this respin: it is not the one that started it.
        for (int frame = 0; frame < 600 && machine->isFreeSpinMode; ++frame) {
            frames(1);
            dismissCelebration(machine);
        }
        EXPECT_FALSE(machine->IsFireWildHeld());
        EXPECT_EQ(user_->getTotalFreeSpins(), freeSpins + 1);
        checked = true;
        machine->ExitScreen();
        frames(2);
    }
    EXPECT_TRUE(checked);
}

TEST_F(ZivaDurudMachineTest, TheLastBirdAloneTellsWhetherTheBirdsAreDone) {
    ColdMachine* machine = loadCold();
    oxb::WildFireBirdsController* birds = machine->GetWildBirds();
    EXPECT_TRUE(birds->IsLastBirdAnimationComplete());
    birds->FlyBirdTo({100.0f, 100.0f});
    for (int i = 0; i < 60 && !birds->GetBird(0)->IsAnimationCompleted(); ++i) {
        birds->Update();
        birds->Draw();
    }
    ASSERT_TRUE(birds->GetBird(0)->IsAnimationCompleted())
        << birds->GetBird(0)->GetBird()->GetFrame() << " of " << birds->GetBird(0)->GetBird()->GetMaxFrames();
    birds->FlyBirdTo({200.0f, 100.0f});
    EXPECT_FALSE(birds->IsLastBirdAnimationComplete());
    birds->ResetBirdAnimations();
    birds->FlyBirdTo({100.0f, 100.0f});
    birds->FlyBirdTo({200.0f, 100.0f});
    for (int i = 0; i < 60 && !birds->GetBird(1)->IsAnimationCompleted(); ++i) {
        birds->GetBird(1)->Update();
        birds->GetBird(1)->Draw();
    }
    // The first bird is still in the air.
    EXPECT_FALSE(birds->GetBird(0)->IsAnimationCompleted());
    EXPECT_TRUE(birds->IsLastBirdAnimationComplete());
    birds->ResetBirdAnimations();
    for (int i = 1; i <= 13; ++i) {
        birds->FlyBirdTo({100.0f, 100.0f});
        EXPECT_EQ(birds->AllBirdsLaunched(1), i == 12) << i;
    }
    EXPECT_TRUE(unlocked("ach_028"));
}

// Test mode simulates the machine's return: over a thousand seeded spins its birds follow the rules
// of play (eligible cells only, at most twelve, a fresh score each time) and a held fire wild's
// respins are free spins.
class TestModeMachine : public ColdMachine {
public:
    using ColdMachine::ColdMachine;
    int maxBirds = 0;
    int badCells = 0;
    int staleScores = 0;
    int freeRespins = 0;
    std::vector<int> before;
    int birdsThisSpin = 0;
    void PreEvaluation() override {
        before.clear();  // the expansion's own call below is not a bird
        ColdMachine::PreEvaluation();
        before = cellsOf(evaluatedGrid);
        birdsThisSpin = 0;
    }
    void SetMultiplierForEvaluation() override {
        const std::vector<int> now = cellsOf(evaluatedGrid);
        if (now.size() != before.size() || now == before) {
            return;  // the expansion's own call
        }
        ++birdsThisSpin;
        int changed = 0;
        for (std::size_t cell = 0; cell < now.size(); ++cell) {
            if (now[cell] != before[cell]) {
                ++changed;
                if (before[cell] == kWild || wildColumns[cell % 5] || now[cell] != kWild) {
                    ++badCells;
                }
            }
        }
        badCells += changed != 1;
        before = now;
        maxBirds = std::max(maxBirds, birdsThisSpin);
    }
    void HandleTestSpinResult() override {
        kestrane::ResultObject* fresh =
            slotStateEvaluator->EvaluateState(evaluatedGrid, slotMachineDataManager->GetBetLines(),
                                              slotMachineDataManager->GetBetAmountPerLine());
        staleScores += fresh->totalWin != lastSpinResult->totalWin;
        fresh->release();
        freeRespins += IsFireWildHeld() && isFreeSpinMode;
        ColdMachine::HandleTestSpinResult();
    }
};

TEST_F(ZivaDurudMachineTest, TestModeBirdsAndRespinsPlayByTheRulesOfPlay) {
    auto* machine = new TestModeMachine("ICEAGE");
    machine->RequestTestMode(true);
    machine->testSpinTotal = 1000;
    push(machine);
    frames(3);
    EXPECT_EQ(machine->testSpinsRemaining, 0);
    EXPECT_EQ(machine->badCells, 0);
    EXPECT_EQ(machine->staleScores, 0);
    EXPECT_GT(machine->maxBirds, 0);
    EXPECT_LE(machine->maxBirds, 12);
    EXPECT_GT(machine->freeRespins, 0);
    // Respins are not charged: what was spent is the paid spins' bets alone.
    EXPECT_EQ(machine->testCoinsSpent, 1000 * machine->data()->GetTotalBet());
}

}  // namespace
}  // namespace machines_test
