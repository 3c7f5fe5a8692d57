// The machine played over many spins: coin conservation, auto-spin by touches, the spin history
// and the test mode.
#include <algorithm>
#include <regex>
#include <sstream>

#include "LMREngine/Text/LMRTTFLabel.h"
#include "studio/slots/SlotsButton.h"
#include "studio/slots/SpinGenerator.h"
#include "studio/slots/SpinRecordStore.h"
#include "tests/slots/ReferenceEvaluator.h"
#include "tests/slots_gl/MachineTestSupport.h"

using machine_test::MachineTest;
using machine_test::RecordingMachine;

namespace {

// Adds touch input and journal counting to the shared machine fixture. The tests drive the machine
// frame by frame and judge it by the hook names it journals, its public counters and the files it
// writes.
class MachinePlayTest : public MachineTest {
protected:
    // Touch events reach the machine as the stack hands them on: design points, y up.
    void touch(char kind, engine::Point point) {
        // Coordinates are cut to whole points. The event goes to whichever screen is on top, so
        // the machine must be there. Kind 'd' presses and 'u' lifts; anything else does nothing.
        const int x = static_cast<int>(point.x);
        const int y = static_cast<int>(point.y);
        lumora::LMRGameScreen* top = stack()->GetTopScreen();
        if (kind == 'd') {
            top->HandleTouchAtX(x, y);
        } else if (kind == 'u') {
            top->HandleTouchEndAtX(x, y);
        }
    }
    static engine::Point spinButtonCentre(RecordingMachine* machine) {
        return {machine->getSpinButton()->GetCenterX(), machine->getSpinButton()->GetCenterY()};
    }
    static int count(const std::vector<std::string>& journal, const std::string& hook) {
        // Matches whole entries, so a hook whose name merely contains the searched one is not
        // counted.
        return static_cast<int>(std::count(journal.begin(), journal.end(), hook));
    }
};

// Adds up in 64 bits, as coin totals are kept, and returns 0 for an empty list.
std::int64_t sum(const std::vector<std::int64_t>& values) {
    std::int64_t total = 0;
    for (std::int64_t value : values) {
        total += value;
    }
    return total;
}

}  // namespace

// Keeps a ledger beside the machine's own: bets are added up as spins are paid for, and the final
// balance must equal the start minus the bets plus the journalled wins. The frame limit ends the
// run if the machine stops returning to idle, and the check on paid then fails.
TEST_F(MachinePlayTest, CoinsAreConservedOverFiveHundredSeededSpinsWithFreeSpins) {
    const std::int64_t start = 1000000;
    RecordingMachine* machine = pushFixture(start);
    int paid = 0;
    std::int64_t charged = 0;
    int freeSpins = 0;
    for (int frames = 0; paid < 500 && frames < 200000; ++frames) {
        // A press while idle buys a spin and is charged. A press while the reels move buys
        // nothing, so it is left out of both totals.
        if (machine->spinCycleState == kestrane::Idle) {
            machine->SpinButtonAction();
            ++paid;
            charged += machine->slotMachineDataManager->GetTotalBet();
        } else if (machine->spinCycleState == kestrane::Spinning) {
            machine->SpinButtonAction();  // a quick stop keeps the run short
        }
        frame();
        freeSpins = std::max(freeSpins, machine->freeSpinsAwarded);
    }
    ASSERT_EQ(paid, 500);
    // The loop ends with the 500th spin still under way. It has to finish, and its win has to be
    // counted into the displayed coins, before the balances can be compared.
    ASSERT_TRUE(runUntilIdle(machine));
    frame(181);
    const std::vector<std::string> journal = machine->take();
    // One balance update per paid spin: the free spins reached on the way must add none.
    EXPECT_EQ(count(journal, "UpdateUserCoinBalance"), 500);
    EXPECT_GT(count(journal, "FreeSpinStartAction"), 0) << "the seed should reach free spins";
    // If every bet were 200, 500 spins would charge 100000, leaving 900000 plus the wins. The wins
    // of free spins belong in the sum, although those spins were never charged.
    EXPECT_EQ(machine->userCoins, start - charged + sum(machine->wins));
    EXPECT_EQ(machine->coinsDisplayed, machine->userCoins);
    EXPECT_EQ(machine->record, machine->userCoins);
}

// The hold is counted in frames. For 61 of them the machine must stay idle, and the 62nd starts
// both the spin and auto-spin without waiting for the lift.
TEST_F(MachinePlayTest, HoldingTheSpinButtonStartsAutoSpinOnTheSixtySecondFrameAndATapStopsIt) {
    RecordingMachine* machine = pushFixture(1000000);
    const engine::Point button = spinButtonCentre(machine);
    touch('d', button);
    for (int held = 1; held <= 61; ++held) {
        frame();
        ASSERT_EQ(machine->spinCycleState, kestrane::Idle) << "frame " << held;
    }
    frame();  // the 62nd frame seen pressed
    EXPECT_EQ(machine->spinCycleState, kestrane::Spinning);
    EXPECT_TRUE(machine->isAutoSpinOn);
    // Armed means that a long press is waiting for its spin. Here the spin began at once, so the
    // flag is already cleared.
    EXPECT_FALSE(machine->isAutoSpinArmed);
    EXPECT_EQ(machine->getSpinButton()->getCurrentState(), kestrane::ButtonEnabled);
    touch('u', button);  // the lift starts no second spin
    // The journal is read after the lift, so a count of 1 covers the hold and the lift together.
    // Taking it also empties it, and the next count starts from zero.
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 1);

    // Auto-spin goes on by itself.
    for (int i = 0; i < 3000 && count(machine->journal, "PreSpinGeneration") < 3; ++i) {
        frame();
    }
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 3);
    // No count was set for this run, so the win field must not show the remaining spins as a
    // counted run does.
    EXPECT_EQ(machine->getWinField()->getText().find("Spins"), std::string::npos);

    // A tap: the press stops auto-spin, the lift spins once more or asks for a quick stop.
    touch('d', button);
    // The press needs a frame to take effect. Lifting straight away would leave the machine no
    // frame in which to see the button held.
    frame();
    EXPECT_FALSE(machine->isAutoSpinOn);
    touch('u', button);
    ASSERT_TRUE(runUntilIdle(machine));
    // The lift may have started one last spin, so its entries are thrown away once it has
    // finished. The 300 frames that follow must then start none.
    machine->take();
    frame(300);
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 0);
}

// Follows the armed flag through a whole busy cycle: set by a long press during the spin, kept
// through a press while the result shows, and spent by the first press once idle.
TEST_F(MachinePlayTest, ThePressesOfABusyMachineAskForAQuickStopAndALongPressStaysArmed) {
    RecordingMachine* machine = pushFixture(1000000);
    const engine::Point button = spinButtonCentre(machine);
    machine->SpinButtonAction();
    // Drops the entries of the spin just started, so the zero expected below speaks for the long
    // press alone.
    machine->take();
    frame(5);
    // A long press while the reels move: the lift it forces asks for a quick stop, no spin.
    touch('d', button);
    // The same 62 frames that start auto-spin from idle. With the reels moving they arm it instead
    // of turning it on.
    frame(62);
    EXPECT_TRUE(machine->isAutoSpinArmed);
    EXPECT_FALSE(machine->isAutoSpinOn);
    EXPECT_TRUE(machine->getReelStripSimulator()->getIsQuickStop());
    touch('u', button);
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 0);
    // A press while the result shows starts nothing either.
    for (int i = 0; i < 600 && machine->spinCycleState != kestrane::ShowingResult; ++i) {
        frame();
    }
    // Tells a result that never showed from one that did: the loop above also ends when its 600
    // frames run out.
    ASSERT_EQ(machine->spinCycleState, kestrane::ShowingResult);
    machine->SpinButtonAction();
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 0);
    EXPECT_TRUE(machine->isAutoSpinArmed);
    // The next press once idle starts auto-spin with a spin.
    ASSERT_TRUE(runUntilIdle(machine));
    touch('d', button);
    // One frame of pressing is enough here because auto-spin is already armed. The lift must not
    // add a spin of its own, hence the count of 1.
    frame();
    touch('u', button);
    EXPECT_TRUE(machine->isAutoSpinOn);
    EXPECT_FALSE(machine->isAutoSpinArmed);
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 1);
}

TEST_F(MachinePlayTest, ACountedAutoSpinRunsThatManySpinsAndShowsTheCount) {
    RecordingMachine* machine = pushFixture(1000000);
    // The count and the flag are set directly, with no button involved. The count goes first, so
    // the first frame with auto-spin on already sees it.
    machine->autoSpinCount = 3;
    machine->isAutoSpinOn = true;
    std::vector<std::string> winTexts;
    for (int i = 0; i < 4000 && machine->isAutoSpinOn; ++i) {
        const int spinsBefore = count(machine->journal, "PreSpinGeneration");
        frame();
        // A rise in the count marks the frame in which a spin began, and the text is read right
        // after that frame. It still includes the spin just started: the first of three shows "3
        // Spins" and the second "2 Spins".
        if (count(machine->journal, "PreSpinGeneration") > spinsBefore) {
            winTexts.push_back(machine->getWinField()->getText());
        }
    }
    ASSERT_TRUE(runUntilIdle(machine));
    // Auto-spin has ended by now. The extra frames would let a fourth spin start if the count did
    // not stop it.
    frame(300);
    EXPECT_EQ(count(machine->take(), "PreSpinGeneration"), 3);
    ASSERT_EQ(winTexts.size(), 3u);
    EXPECT_EQ(winTexts[0], "3 Spins");
    EXPECT_EQ(winTexts[1], "2 Spins");
    EXPECT_FALSE(machine->isAutoSpinOn);
    EXPECT_EQ(machine->autoSpinCount, 0);
}

TEST_F(MachinePlayTest, TheHistoryHoldsTheSessionAndEachGridRowByRow) {
    RecordingMachine* machine = pushFixture(10000);
    for (int spin = 0; spin < 2; ++spin) {
        machine->SpinButtonAction();
        ASSERT_TRUE(runUntilIdle(machine));
    }
    // Builds a regular expression, since the times vary. The parentheses only group, so the log
    // itself has none and starts with a line such as "12:34:56:Starting Session : Fixture".
    std::string expected = "\n(\\d\\d:\\d\\d:\\d\\d):Starting Session : Fixture";
    for (const std::vector<int>& grid : machine->drawnGrids) {
        expected += "\n\\d\\d:\\d\\d:\\d\\d:";
        for (std::size_t cell = 0; cell < grid.size(); ++cell) {
            // A line break goes before cells 0, 5 and 10, which gives one text line per row of
            // five. Every number, the last included, is followed by a comma and a space.
            expected += (cell % 5 == 0 ? "\n" : "") + std::to_string(grid[cell]) + ", ";
        }
    }
    EXPECT_EQ(machine->drawnGrids.size(), 2u);
    // The pattern has to match the whole log, so an extra entry or a trailing line break fails the
    // test too.
    EXPECT_TRUE(std::regex_match(documents_.read("GAME_LOG"), std::regex(expected)))
        << documents_.read("GAME_LOG");
}

TEST_F(MachinePlayTest, TestModeWritesItsStatisticsEveryThousandSpinsAndLeavesTheSettingsAlone) {
    std::vector<std::string> files;
    for (int run = 0; run < 2; ++run) {
        // Both runs start from the same seed and without an old file, so equal files show that the
        // statistics depend on the seed alone.
        kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
        std::filesystem::remove(documents_.file("Fixture.csv"));
        auto* machine = new RecordingMachine("Fixture");
        // Test mode and the number of spins are chosen before the machine joins the stack, so they
        // are in place when it is loaded.
        machine->RequestTestMode(true);
        machine->testSpinTotal = 5000;
        machine->recording = false;
        stack()->AddScreen(machine);
        ASSERT_TRUE(machine->IsTestMode());
        kestrane::SlotEngineConstants::symFreeSpin = 10;
        kestrane::SlotEngineConstants::symBonus = 11;
        // At most 100 frames for 5000 spins: test mode has to play many spins in one frame, at
        // least 50 on average.
        for (int i = 0; i < 100 && machine->testSpinsRemaining > 0; ++i) {
            frame();
        }
        EXPECT_EQ(machine->testSpinsRemaining, 0);
        EXPECT_EQ(machine->getReelStripSimulator()->getIsSpinning(), false);
        // The file is read before the stack is reset, and the reset clears this machine away
        // before the next run adds its own.
        files.push_back(documents_.read("Fixture.csv"));
        testing_support::ScreenStackScope::reset();
    }
    EXPECT_EQ(files[0], files[1]);
    std::istringstream lines(files[0]);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "Spins Elapsed, Coins Spent, Coins Won, RTP, Base RTP, Freespins Won, Freespin Payout, "
              "Freespin RTP, FreeSpin Bonus, FreeSpin Bonus RTP, Total Freespin RTP, Bonus Games Won, "
              "Bonus Game Payout, Bonus RTP, Normal Spins, Zero Win Spins, Disguised Losses");
    std::vector<std::string> elapsed;
    while (std::getline(lines, line)) {
        elapsed.push_back(line.substr(0, line.find(',')));
        // One group per stretch of the 17 columns: whole numbers for counts and coins, six
        // decimals for the RTP columns. Normal Spins and Zero Win Spins are plain zeros in every
        // row.
        EXPECT_TRUE(std::regex_match(
            line, std::regex("(-?\\d+, ){3}(\\d+\\.\\d{6}, ){2}\\d+, \\d+, \\d+\\.\\d{6}, \\d+, "
                             "(\\d+\\.\\d{6}, ){2}\\d+, \\d+, \\d+\\.\\d{6}, 0, 0, \\d+")))
            << line;
    }
    // One row per thousand paid spins, and again where a free spin was played at a multiple.
    ASSERT_GE(elapsed.size(), 5u);
    EXPECT_EQ(elapsed.front(), "1000");
    EXPECT_EQ(elapsed.back(), "5000");
    // The log may exist, but without a session start. Neither a settings file nor a stored
    // coins-won value may appear, since test spins are not the player's.
    EXPECT_FALSE(documents_.exists("GAME_LOG") &&
                 documents_.read("GAME_LOG").find("Starting") != std::string::npos);
    EXPECT_FALSE(documents_.exists(lumora::LMRUserDefaults::kFileName));
    EXPECT_FALSE(
        lumora::LMRUserDefaults::standardUserDefaults()->haveString(kestrane::SpinRecordStore::kCoinsWon));
}

// Plays 3000 test spins, then seeds again, draws the same grids and scores them with a separate
// evaluator. The totals agree only while both sides consume the random stream in the same way.
TEST_F(MachinePlayTest, TestModeCoinsWonMatchAnIndependentEvaluationOfTheSameDraws) {
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
    auto* machine = new RecordingMachine("Plain");
    machine->RequestTestMode(true);
    machine->testSpinTotal = 3000;
    machine->recording = false;
    stack()->AddScreen(machine);
    for (int i = 0; i < 100 && machine->testSpinsRemaining > 0; ++i) {
        frame();
    }
    ASSERT_EQ(machine->testSpinsRemaining, 0);
    const std::int64_t coinsWon = machine->testCoinsWon;
    const int lines = machine->slotMachineDataManager->GetBetLines();
    const std::int64_t bet = machine->slotMachineDataManager->GetBetAmountPerLine();
    EXPECT_EQ(lines, 30);
    EXPECT_EQ(bet, 1);
    // 30 lines at 1 coin make 30 a spin, so 3000 spins cost 90000.
    EXPECT_EQ(machine->testCoinsSpent, 3000 * 30);
    // The replay below makes exactly one normal draw per paid spin. A free spin or a bonus game
    // would bring winnings that it does not reproduce.
    EXPECT_EQ(machine->testFreeSpinsWon, 0);
    EXPECT_EQ(machine->testBonusGamesWon, 0);

    // The same seed, the same strips: the grids the machine drew, scored by the reference.
    slots_test::ReferenceMachine reference;
    reference.freeSpin = kestrane::SlotEngineConstants::symFreeSpin;
    reference.bonus = kestrane::SlotEngineConstants::symBonus;
    reference.jackpot = kestrane::SlotEngineConstants::symJackpot;
    for (const auto& rows : machine_test::lineRows()) {
        std::vector<int> cells;
        for (int reel = 0; reel < 5; ++reel) {
            // Turns a row per reel into a cell number: row 1 on reel 3 is 1 * 5 + 3 = 8.
            cells.push_back(rows[static_cast<std::size_t>(reel)] * 5 + reel);
        }
        reference.lines.push_back(cells);
    }
    reference.pays.assign(32, std::vector<int>(5, 0));
    for (int symbol = 0; symbol < 32; ++symbol) {
        for (int column = 0; column < 5; ++column) {
            // The pays come from the machine's own table. A disagreement therefore points at the
            // evaluation or the draws, not at the table.
            reference.pays[static_cast<std::size_t>(symbol)][static_cast<std::size_t>(column)] =
                kestrane::SlotMachineUtils::GetInstance()->GetPayTableValue(symbol, column);
        }
    }
    // Puts the streams back to where the machine's run began. Nothing may draw from them between
    // here and the loop, or every later grid would shift.
    kestrane::SlotMachineUtils::GetInstance()->SeedStreams(seed);
    auto* grid = engine::Array::create();
    std::int64_t expected = 0;
    for (int spin = 0; spin < 3000; ++spin) {
        kestrane::SpinGenerator::GenerateSpin(machine->slotMachineDataManager->getReelValues(),
                                              kestrane::SpinGenerator::NormalSpin, grid);
        std::vector<int> cells;
        for (engine::Object* cell : *grid) {
            cells.push_back(static_cast<lumora::BoxedNumber<int>*>(cell)->getValue());
        }
        expected += slots_test::referenceEvaluate(reference, cells, lines, bet).totalWin;
    }
    // Guards against an empty agreement, in which both totals are zero.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(coinsWon, expected);
}
