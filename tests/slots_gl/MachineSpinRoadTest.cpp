// The spin road of the machine screen on the fixture machine: hooks, charges, free spins, the
// win-rate assist, the coin counter and the texts.
#include <algorithm>
#include <map>

#include "LMREngine/Text/LMRTTFLabel.h"
#include "studio/slots/SpinRecordStore.h"
#include "tests/slots_gl/MachineTestSupport.h"
#include "tests/support/LogCapture.h"

using kestrane::SpinRecordStore;
using machine_test::MachineTest;
using machine_test::RecordingMachine;

namespace {

// Cells row by row (row * 5 + reel). No line of the losing grid starts with two equal symbols.
const std::vector<int> kLosing = {0, 3, 6, 2, 5, 1, 4, 0, 3, 6, 2, 5, 1, 4, 0};
// Three 10s stand in the top row, which meets the fixture's minSymbolsForFreespin of 3. The two
// lower rows are those of the losing grid.
const std::vector<int> kScatter = {10, 10, 10, 2, 5, 1, 4, 0, 3, 6, 2, 5, 1, 4, 0};  // 5 free spins
// Three 11s in the top row meet numSymbolsForBonus, which the fixture also sets to 3.
const std::vector<int> kBonus = {11, 11, 11, 2, 5, 1, 4, 0, 3, 6, 2, 5, 1, 4, 0};
// The middle row is 0 on all five reels, so the straight middle line pays in full. The line with
// rows 1, 1, 1, 0, 2 also starts with three 0s, which gives the line text test a second line to
// wait for.
const std::vector<int> kWinning = {0, 3, 6, 2, 5, 0, 0, 0, 0, 0, 2, 5, 1, 4, 0};

class MachineSpinRoadTest : public MachineTest {
protected:
    // Frames until idle and at rest; the machine's state after each frame, consecutive repeats
    // folded, and the frames each state lasted.
    struct Trace {
        std::vector<int> states;
        // Runs parallel to states: lengths[i] is the number of frames spent in states[i].
        std::vector<int> lengths;
    };
    // Steps one frame at a time and samples the state after it, so a state entered and left within
    // a single frame does not appear. Idle alone does not end the run, because the reels must have
    // settled too. If the limit runs out, the test is marked failed and the partial trace is still
    // returned.
    Trace runTracing(RecordingMachine* machine, int limit = 6000) {
        Trace trace;
        for (int i = 0; i < limit; ++i) {
            frame();
            if (trace.states.empty() || trace.states.back() != machine->spinCycleState) {
                trace.states.push_back(machine->spinCycleState);
                trace.lengths.push_back(0);
            }
            ++trace.lengths.back();
            if (machine->spinCycleState == kestrane::Idle &&
                machine->getReelStripSimulator()->getIsSettled()) {
                return trace;
            }
        }
        ADD_FAILURE() << "the machine never came to rest";
        return trace;
    }
    // Matches whole entries, so a hook journalled with an argument has to be given with it, as in
    // "ReelStopAction 0".
    static int count(const std::vector<std::string>& journal, const std::string& hook) {
        return static_cast<int>(std::count(journal.begin(), journal.end(), hook));
    }
};

// Takes the journal by value, so the caller's copy keeps the removed lines for later checks. A
// line goes when it starts with the prefix.
std::vector<std::string> without(std::vector<std::string> journal, const std::string& prefix) {
    journal.erase(std::remove_if(journal.begin(), journal.end(),
                                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }),
                  journal.end());
    return journal;
}

}  // namespace

TEST_F(MachineSpinRoadTest, ASpinRunsItsHooksInOrderAndPaysWhenTheReelsStop) {
    for (const auto& [grid, won] : {std::pair{kLosing, false}, std::pair{kWinning, true}}) {
        SCOPED_TRACE(won ? "winning" : "losing");
        RecordingMachine* machine = pushFixture();
        machine->forcedGrids = {grid};
        machine->SpinButtonAction();
        // These hooks all run inside the button call, before any frame. Since take() empties the
        // journal, the later take() holds only what the frames added.
        EXPECT_EQ(machine->take(), (std::vector<std::string>{"UpdateUserCoinBalance", "PreSpinGeneration",
                                                             "PostSpinGeneration", "PreEvaluation",
                                                             "PostEvaluation", "NormalSpinStartAction"}));
        EXPECT_EQ(machine->userCoins, 10000 - 200);
        EXPECT_EQ(machine->spinCycleState, kestrane::Spinning);
        EXPECT_FALSE(machine->touchState);
        runTracing(machine);
        const std::int64_t win = machine->lastSpinResult->totalWin;
        EXPECT_EQ(win > 0, won);
        std::vector<std::string> expected = {"ReelStopAction 0", "ReelStopAction 1", "ReelStopAction 2",
                                             "ReelStopAction 3", "ReelStopAction 4", "SpinCompleted"};
        // A losing spin journals one more button texture change, between SpinCompleted and
        // OnSpinCompletion.
        if (!won) {
            expected.push_back("HandleSpinButtonTextureChanges");
        }
        expected.insert(expected.end(), {"OnSpinCompletion", "HandleSpinButtonTextureChanges"});
        const std::vector<std::string> journal = machine->take();
        // The line change entries are left out of the ordered comparison and checked separately: a
        // winning spin must have at least one and a losing spin none.
        EXPECT_EQ(without(journal, "OnWinLineChange"), expected);
        EXPECT_EQ(count(journal, "OnWinLineChange -651") == 0, true);
        EXPECT_EQ(won, std::find_if(journal.begin(), journal.end(), [](const std::string& line) {
                           return line.rfind("OnWinLineChange ", 0) == 0;
                       }) != journal.end());
        EXPECT_EQ(machine->userCoins, 10000 - 200 + win);
        EXPECT_TRUE(machine->touchState);
        EXPECT_EQ(machine->getWinField()->getText(), won ? "Spin Pays " + std::to_string(win) : "Good Luck!");
        // Clears the screen stack so that the second grid starts on a fresh machine. The pointer
        // must not be used after this, as the stack holds the machine.
        testing_support::ScreenStackScope::reset();
    }
}

// The default bet costs 200, so 199 is one coin short and 200 is the smallest balance that spins.
TEST_F(MachineSpinRoadTest, AShortBalanceUndoesTheChargeWhileAChargeToExactlyZeroSpins) {
    RecordingMachine* machine = pushFixture(199);
    // Switched on only so that the refused spin can be seen to switch it off.
    machine->isAutoSpinOn = true;
    machine->SpinButtonAction();
    // UpdateUserCoinBalance is absent from the journal, so the player record is not charged for a
    // refused spin.
    EXPECT_EQ(machine->take(), (std::vector<std::string>{"HandleOutOfCoinsFlow"}));
    EXPECT_EQ(machine->userCoins, 199);
    EXPECT_FALSE(machine->isAutoSpinOn);
    EXPECT_EQ(machine->spinCycleState, kestrane::Idle);
    EXPECT_TRUE(machine->touchState);
    // A few frames show that the refused press does not start the reels later either.
    frame(3);
    EXPECT_FALSE(machine->getReelStripSimulator()->getIsSpinning());
    EXPECT_TRUE(machine->take().empty());

    machine->userCoins = 200;
    machine->SpinButtonAction();
    EXPECT_EQ(machine->userCoins, 0);
    EXPECT_EQ(machine->spinCycleState, kestrane::Spinning);
    EXPECT_EQ(count(machine->take(), "HandleOutOfCoinsFlow"), 0);
}

TEST_F(MachineSpinRoadTest, FreeSpinsChainThroughTheirStatesWithoutCharges) {
    // Differs from the start value of 1 that resetEngineConstants sets. TearDown calls that
    // function again, so the change does not reach other tests.
    kestrane::SlotEngineConstants::winAnimDuration = 3;
    RecordingMachine* machine = pushFixture();
    // A trigger, a winning free spin, a retrigger of five more, then losing free spins.
    machine->forcedGrids = {kScatter, kWinning, kScatter};
    // Eight losing grids bring the queue to eleven: the paid trigger and ten free spins, five from
    // the trigger and five from the retrigger. The queue must be empty at the end, which shows
    // that each spin took one grid.
    machine->forcedGrids.insert(machine->forcedGrids.end(), 8, kLosing);
    machine->SpinButtonAction();
    const Trace trace = runTracing(machine);
    const std::vector<std::string> journal = machine->take();
    EXPECT_EQ(count(journal, "UpdateUserCoinBalance"), 1);
    EXPECT_EQ(count(journal, "NormalSpinStartAction"), 1);
    EXPECT_EQ(count(journal, "FreeSpinStartAction"), 10);
    EXPECT_EQ(count(journal, "OnFreeSpinCompletion"), 11);  // every free spin, and the trigger's result
    EXPECT_EQ(count(journal, "OnSpinCompletion"), 0);
    EXPECT_TRUE(machine->forcedGrids.empty());
    std::int64_t wins = 0;
    // SpinCompleted adds one entry to wins for each result, so the sum covers the trigger as well
    // as the free spins.
    for (std::int64_t win : machine->wins) {
        wins += win;
    }
    EXPECT_EQ(machine->userCoins, 10000 - 200 + wins);
    // The record is kept by the hooks alone, charged in UpdateUserCoinBalance and paid in
    // SpinCompleted. Its match with userCoins shows that the hooks and the machine's own
    // bookkeeping agree over the whole chain.
    EXPECT_EQ(machine->record, machine->userCoins);
    EXPECT_FALSE(machine->isFreeSpinMode);
    EXPECT_TRUE(machine->touchState);
    EXPECT_EQ(machine->freeSpinWinnings, 0);
    EXPECT_EQ(machine->freeSpinsAwarded, 0);
    EXPECT_EQ(machine->freeSpinsRemaining, 0);

    // Trigger and winning free spins: ShowingResult, then FreeSpinResult for one frame, and the next
    // free spin starts on the following frame; losing free spins go straight to FreeSpinResult.
    using kestrane::FreeSpinResult;
    using kestrane::ShowingResult;
    using kestrane::Spinning;
    // Three groups of three states for the trigger, the win and the retrigger, then eight pairs
    // for the losing spins, then Idle: 9 + 16 + 1 = 26 entries.
    const std::vector<int> expected = {
        Spinning,       ShowingResult, FreeSpinResult, Spinning, ShowingResult,  FreeSpinResult,
        Spinning,       ShowingResult, FreeSpinResult, Spinning, FreeSpinResult, Spinning,
        FreeSpinResult, Spinning,      FreeSpinResult, Spinning, FreeSpinResult, Spinning,
        FreeSpinResult, Spinning,      FreeSpinResult, Spinning, FreeSpinResult, Spinning,
        FreeSpinResult, kestrane::Idle};
    // Asserted rather than expected, because the loop below indexes lengths by positions that
    // exist only if the states match.
    ASSERT_EQ(trace.states, expected);
    for (std::size_t i : {2u, 5u, 8u}) {
        EXPECT_EQ(trace.lengths[i], 1) << "state " << i;
    }
}

// The arguments 95, 7 and 3 are the target return in percent, the limit and the period. The period
// is tested against the stored count before the spin, so counts 0, 3 and 6 are due; 3 is skipped
// for its bonus, which leaves spins 0 and 6.
TEST_F(MachineSpinRoadTest, TheAssistRigsEveryPeriodBelowItsTargetUntilItsLimit) {
    RecordingMachine* machine = pushFixture(1000000);
    SpinRecordStore& records = machine->Records();
    records.Set(SpinRecordStore::kCoinsSpent, 1000000000);  // keeps the running return far below 95
    records.Set(SpinRecordStore::kCoinsWon, 5);
    machine->RigSpinResult(95.0f, 7, 3);
    // 4 is neither the wild, the scatter nor the bonus symbol, so a rigged grid pays on its lines
    // without starting free spins or a bonus.
    machine->riggedSymbol = 4;
    // The spin at stored count 3 lands a bonus and is left alone.
    machine->forcedGrids = {kLosing, kLosing, kLosing, kBonus, kLosing, kLosing, kLosing, kLosing, kLosing};
    std::vector<int> rigged;
    // Starts at the 5 coins already stored as won, so that it can be compared with the store
    // directly.
    std::int64_t won = 5;
    for (int spin = 0; spin < 9; ++spin) {
        machine->SpinButtonAction();
        const std::vector<std::string> journal = machine->take();
        if (count(journal, "GenerateRiggedReels") == 1) {
            rigged.push_back(spin);
            // A rigged spin is evaluated twice, first with the queued grid and then with the
            // rigged one. The queued grid is used up all the same, so grid i still belongs to spin
            // i.
            EXPECT_EQ(count(journal, "PostEvaluation"), 2);
            EXPECT_EQ(machine->grid(), std::vector<int>(15, 4));
        } else {
            EXPECT_EQ(count(journal, "PostEvaluation"), 1);
        }
        won += machine->lastSpinResult->totalWin;
        // The machine has to come to rest before the next press can start a spin.
        ASSERT_TRUE(runTracing(machine).states.size() > 0);
    }
    EXPECT_EQ(rigged, (std::vector<int>{0, 6}));
    EXPECT_FALSE(machine->isRigActive);  // switched itself off at stored count 7
    // Nine spins ran but eight are stored: the last adds neither to the count nor to the coins
    // spent. It is a losing spin, so the total won is unaffected.
    EXPECT_EQ(records.Get(SpinRecordStore::kSpinCount), 8);
    EXPECT_EQ(records.Get(SpinRecordStore::kCoinsSpent), 1000000000 + 8 * 200);
    EXPECT_EQ(records.Get(SpinRecordStore::kCoinsWon), won);
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString(SpinRecordStore::kSpinCount), "8");

    testing_support::LogCapture log;
    machine->RigSpinResult(95.0f, 7, 0);
    EXPECT_FALSE(machine->isRigActive);
    EXPECT_TRUE(log.contains("below 1"));
    machine->SpinButtonAction();  // no modulo by zero
    EXPECT_EQ(count(machine->take(), "GenerateRiggedReels"), 0);
}

TEST_F(MachineSpinRoadTest, TheShownBalanceCountsTowardsTheBalanceIn180Steps) {
    struct Case {
        std::int64_t shown, balance, firstStep;
        int frames;
    };
    // The step is the difference divided by 180, cut towards zero but at least one coin in size.
    // 179 / 180 gives 0, so the step is 1 and takes 179 frames. -1801 / 180 gives -10; after 180
    // frames one coin is left, and frame 181 covers just that.
    for (const Case& c : {Case{0, 179, 1, 179}, Case{0, 1800, 10, 180}, Case{1000, 1000 - 1801, -10, 181},
                          Case{5, 5, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.balance - c.shown));
        auto* machine = engine::autoreleased(new RecordingMachine("Fixture"));
        machine->coinsDisplayed = c.shown;
        machine->userCoins = c.balance;
        machine->UpdateCoinCounterRate();
        EXPECT_EQ(machine->coinCounterStep, c.firstStep);
        int frames = 0;
        // The frame cap keeps a counter that steps past its goal from looping forever.
        while (machine->coinsDisplayed != c.balance && frames < 1000) {
            machine->UpdateCoinsDisplayed();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        // A further update after arrival must leave the shown balance where it is.
        machine->UpdateCoinsDisplayed();
        EXPECT_EQ(machine->coinsDisplayed, c.balance);
    }
}

TEST_F(MachineSpinRoadTest, TheLineTextNamesTheLineOnShowWithItsMultiplierAndPay) {
    for (int multiplier : {1, 6}) {
        SCOPED_TRACE(multiplier);
        RecordingMachine* machine = pushFixture();
        machine->forcedGrids = {kWinning};
        // Runs from the PreEvaluation hook, after the grid is in place and before it is evaluated,
        // so the multipliers apply to this spin.
        machine->onPreEvaluation = [multiplier](RecordingMachine& m) {
            // Fifty entries cover the thirty lines. Line multiplier 2 times symbol multiplier 3
            // gives the 6 that the text must name.
            std::vector<std::int32_t> lines(50, multiplier == 1 ? 1 : 2);
            std::vector<std::int32_t> symbols(50, multiplier == 1 ? 1 : 3);
            m.slotStateEvaluator->SetLineMultipliers(lines.data());
            m.slotStateEvaluator->SetSymbolMultipliers(symbols.data());
        };
        machine->slotMachineDataManager->ForceSetCurrentBet(1 << 28);  // pays past 32 bits
        // Covers the charge even on thirty lines: 30 * 2^28 is about 8 * 10^9, while 2^40 is about
        // 1.1 * 10^12.
        machine->userCoins = std::int64_t{1} << 40;
        machine->SpinButtonAction();
        std::map<int, std::string> texts;
        for (int i = 0; i < 600 && texts.size() < 2; ++i) {
            frame();
            const int line = machine->getReelStripSimulator()->GetCurrentLine();
            // A negative value means that no line is on show, so the text is not sampled on that
            // frame.
            if (line >= 0) {
                texts[line] = machine->getLineWinField()->getText();
            }
        }
        const kestrane::ResultObject& result = *machine->lastSpinResult;
        ASSERT_GE(result.numWinningLines, 2);
        for (const auto& [line, text] : texts) {
            // The key is the position in winningLines, not the line's id. The id counts from 0 and
            // the text from 1.
            const kestrane::WinningLine& shown = result.winningLines[line];
            EXPECT_GT(shown.win, std::int64_t{1} << 32);
            const std::string pay = std::to_string(shown.win);
            const std::string number = std::to_string(shown.lineId + 1);
            EXPECT_EQ(text, multiplier == 1 ? "Line " + number + ", pays " + pay
                                            : "Line " + number + " with a multiplier of 6, pays " + pay);
        }
        EXPECT_EQ(texts.size(), 2u);
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(MachineSpinRoadTest, BetButtonsStepTheBetOnlyWhileTouchIsOnAndBetMaxSpins) {
    RecordingMachine* machine = pushFixture();
    auto* data = machine->slotMachineDataManager;
    machine->BetUpButtonAction();
    EXPECT_EQ(data->GetBetAmountPerLine(), 25);
    machine->BetDownButtonAction();
    machine->BetDownButtonAction();
    EXPECT_EQ(data->GetBetAmountPerLine(), 5);
    machine->LineButtonAction();
    EXPECT_EQ(data->GetBetLines(), 25);
    EXPECT_EQ(machine->selectedLinesCountdown, 120);
    EXPECT_EQ(machine->getBetAmountField()->getText(), "125");
    machine->setTouchState(false);
    machine->BetUpButtonAction();
    EXPECT_EQ(data->GetBetAmountPerLine(), 5);
    machine->setTouchState(true);
    // Both actions are expected to raise the bet to all thirty lines and start a spin at once.
    for (void (RecordingMachine::*action)() :
         {&RecordingMachine::BetMaxButtonAction, &RecordingMachine::MaxLineButtonAction}) {
        // Puts the lines back to 5 before each action; otherwise the second would start at 30 and
        // its check would prove nothing.
        data->ForceSetCurrentBetLines(5);
        (machine->*action)();
        EXPECT_EQ(data->GetBetLines(), 30);
        EXPECT_EQ(machine->spinCycleState, kestrane::Spinning);
        // The second action can only spin once the first spin is over, so a machine that stays
        // busy ends the test here.
        ASSERT_TRUE(runUntilIdle(machine));
    }
}
