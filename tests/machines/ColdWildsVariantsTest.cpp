// The cold-wilds machine's variants by name: THEBATTLE joins the tournament and feeds its board,
// RUVIROZUV feeds its jackpot meter and starts the jackpot on five diamonds.
#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/competition/JackpotInfoPopUp.h"
#include "game/competition/JackpotMiniGame.h"
#include "game/competition/JackpotWinnerScreen.h"
#include "game/competition/ProgressiveJackpot.h"
#include "game/competition/TournamentLeaderBoard.h"
#include "game/competition/TournamentsManager.h"
#include "tests/machines/ColdWildsTestSupport.h"

namespace machines_test {
namespace {

using testing_support::CallJournal;

class ColdWildsVariantsTest : public ColdWildsTest {
protected:
    static std::string lastCall(const std::string& prefix) {
        const std::vector<CallJournal::Call> found = CallJournal::CallsOf(prefix);
        return found.empty() ? std::string() : found.back().what;
    }
    static bool musicCall(const std::string& call) {
        if (engine::RecordingAudioBackend* audio = testing_support::recordingAudio()) {
            const std::vector<std::string>& calls = audio->calls();
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        }
        return false;
    }
    // Frames until the reels rest and the machine is idle.
    static bool spinOnce(ColdMachine* machine, const std::string& window) {
        const std::int32_t stop = windowStop(window);
        stops({stop, stop, stop, stop, stop});
        machine->SpinButtonAction();
        return runUntilIdle(machine);
    }
};

TEST_F(ColdWildsVariantsTest, TheTournamentMachineJoinsReportsAndLeaves) {
    setType(oxb::GameUtils::TypeTheBattle);
    const int defaultBet = oxb::GameData::GetInstance()->GetDefaultBetAmount(user_->getCoins());
    ColdMachine* machine = loadCold("THEBATTLE");
    ASSERT_TRUE(machine->IsTournamentMachine());
    EXPECT_EQ(lastCall("TournamentsManager::JoinTournament"),
              "TournamentsManager::JoinTournament " +
                  kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix() + " " +
                  std::to_string(defaultBet));
    oxb::TournamentLeaderBoard* board = machine->GetTournamentLeaderBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(musicCall("playMusic casino_ambience.mp3 loop"));
    frames(2);
    EXPECT_EQ(board->phase(), 0);

    // Each spin gives the board its win and total bet; no round runs, so nothing is reported.
    ASSERT_TRUE(spinOnce(machine, "threeFours"));
    const std::int64_t win = machine->lastSpinResult->totalWin;
    const std::int64_t bet = machine->data()->GetTotalBet();
    ASSERT_GT(win, 0);
    EXPECT_EQ(board->coinsWon(), win);
    EXPECT_EQ(board->coinsBet(), bet);
    ASSERT_TRUE(spinOnce(machine, "loss"));
    EXPECT_EQ(board->coinsWon(), win);
    EXPECT_EQ(board->coinsBet(), 2 * bet);

    // The winners' popups wait while the machine spins and show once it is idle.
    engine::Array* queue = oxb::GameUtils::GetInstance()->getPopupQueue();
    auto* winners = new oxb::JackpotInfoPopUp();
    queue->addObject(winners);
    winners->release();
    const std::int32_t loss = windowStop("loss");
    stops({loss, loss, loss, loss, loss});
    machine->SpinButtonAction();
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        oxb::TournamentsManager::kWinnersNotification);
    frames(2);
    EXPECT_EQ(queue->count(), 1u);
    ASSERT_TRUE(settle(machine));
    for (int i = 0; i < 300 && machine->spinCycleState != kestrane::Idle; ++i) {
        frames(1);
    }
    // The spin's own completion shows the queue: take the popup back to test the notification.
    while (stack()->GetTopScreen() != machine) {
        stack()->GetTopScreen()->ExitScreen();
        frames(1);
    }
    auto* again = new oxb::JackpotInfoPopUp();
    queue->addObject(again);
    again->release();
    ASSERT_EQ(machine->spinCycleState, kestrane::Idle);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        oxb::TournamentsManager::kWinnersNotification);
    frames(2);
    EXPECT_EQ(queue->count(), 0u);
    EXPECT_EQ(stack()->GetTopScreen(), again);
    again->ExitScreen();
    frames(2);

    machine->ExitScreen();
    frames(2);
    EXPECT_EQ(calls("TournamentsManager::ExitUser"), 1u);
    EXPECT_TRUE(musicCall("stopMusic"));
}

// While the tournament machine is open no big-win share offer is made; afterwards offers are
// possible again, unless one was made before it opened.
TEST_F(ColdWildsVariantsTest, TheTournamentMachineHoldsTheBigWinShareOfferWhileOpen) {
    setType(oxb::GameUtils::TypeTheBattle);
    for (const bool offeredBefore : {false, true}) {
        SCOPED_TRACE(offeredBefore);
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        state->setIsBigWinOGShown(offeredBefore);
        ColdMachine* machine = loadCold("THEBATTLE");
        EXPECT_TRUE(state->getIsBigWinOGShown());
        machine->ExitScreen();
        frames(2);
        EXPECT_EQ(state->getIsBigWinOGShown(), offeredBefore);
    }
}

TEST_F(ColdWildsVariantsTest, TheJackpotMachineFeedsItsMeterAndShowsItsInformationOnce) {
    setType(oxb::GameUtils::TypeRuvirozuv);
    oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(false);
    ColdMachine* machine = loadCold("RUVIROZUV");
    ASSERT_TRUE(machine->IsJackpotMachine());
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getDefaultBetPopupShown());
    oxb::ProgressiveJackpot* meter = machine->meter();
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->GetNeedle(), nullptr) << "laid out from the machine's layout";
    EXPECT_EQ(meter->GetNeedle()->GetCenterX(), 420.0f);
    EXPECT_EQ(meter->GetNeedle()->GetRotation(), oxb::ProgressiveJackpot::kRestAngle);
    frames(1);
    auto* info = dynamic_cast<oxb::JackpotInfoPopUp*>(stack()->GetTopScreen());
    ASSERT_NE(info, nullptr) << "the information popup opens on the first frame";
    info->ExitScreen();
    frames(5);
    EXPECT_EQ(stack()->GetTopScreen(), machine) << "and only once";

    // Bet per line times lines, with the max flag only at the top bet and all 30 lines.
    kestrane::SlotMachineDataManager* data = machine->data();
    const std::int32_t top = data->betAmountOptions.back();
    const std::int32_t low = data->betAmountOptions.front();
    struct Case {
        std::int32_t bet;
        std::int32_t lines;
        int light;  // 0 lit: the maximum bet on 30 lines qualifies
    };
    for (const Case& c : {Case{top, 30, 0}, Case{top, 20, 1}, Case{low, 30, 1}}) {
        data->ForceSetCurrentBet(c.bet);
        data->ForceSetCurrentBetLines(c.lines);
        machine->UpdateBetValues();
        EXPECT_EQ(meter->GetQualifyLight()->GetFrame(), c.light) << c.bet << " x " << c.lines;
        // The tier whose bet limit is first above the total bet (the fixture's limits grow tenfold).
        const std::int64_t total = static_cast<std::int64_t>(c.bet) * c.lines;
        const int tier = total < 1000 ? 0 : total < 10000 ? 1 : total < 100000 ? 2 : 3;
        EXPECT_EQ(meter->GetTierIndex(), tier) << total;
    }
    data->ForceSetCurrentBet(low);
    data->ForceSetCurrentBetLines(30);
    machine->UpdateBetValues();
    ASSERT_TRUE(spinOnce(machine, "loss"));
    // The machine passes the spin's total bet.
    EXPECT_EQ(meter->GetNeedleTarget(), oxb::ProgressiveJackpot::NeedleTargetFor(data->GetTotalBet()));
}

// Five diamonds on a line: the jackpot is hit and started, its winner screen shown at once with the
// mini-game queued behind it, and the spin's level-up popup left out.
TEST_F(ColdWildsVariantsTest, FiveDiamondsStartTheJackpotWithoutALevelUp) {
    setType(oxb::GameUtils::TypeRuvirozuv);
    ColdMachine* machine = loadCold("RUVIROZUV");
    frames(1);
    stack()->GetTopScreen()->ExitScreen();  // the information popup
    frames(2);
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    auto* result = new kestrane::ResultObject();
    engine::assignRetained(machine->lastSpinResult, result);
    result->release();
    state->setFiveDiamondWin(true);
    machine->OnSpinCompletion();
    EXPECT_TRUE(state->getJackpotHit());
    EXPECT_FALSE(state->getFiveDiamondWin());
    EXPECT_EQ(machine->meter()->GetNeedleTarget(), -80);
    engine::Array* queue = state->getPopupQueue();
    ASSERT_EQ(queue->count(), 1u);
    EXPECT_NE(dynamic_cast<oxb::JackpotMiniGame*>(queue->objectAt(0)), nullptr);
    frames(1);
    EXPECT_NE(dynamic_cast<oxb::JackpotWinnerScreen*>(stack()->GetTopScreen()), nullptr);
    queue->removeAllObjects();
}

// A bonus machine, as its class tells, never takes the registration of the machine that started it.
class BonusMachine : public oxb::ZivaDurudMachine {
public:
    explicit BonusMachine(const std::string& name) : ZivaDurudMachine(name, true) {}
};

// The machine registered as current is the one that started; it goes with it.
TEST_F(ColdWildsVariantsTest, TheCurrentMachineRegistrationGoesWithItsMachine) {
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    ColdMachine* machine = loadCold("ICEAGE");
    EXPECT_EQ(state->getMachineInstance(), machine);
    ASSERT_FALSE(state->fireBonusPending || state->iceBonusPending);
    auto* bonus = new BonusMachine("ICEAGE");
    EXPECT_EQ(state->getMachineInstance(), machine);
    bonus->release();
    EXPECT_EQ(state->getMachineInstance(), machine);
    machine->ExitScreen();
    frames(3);
    EXPECT_EQ(state->getMachineInstance(), nullptr);
}

// Opened through the loading transition, as the lobby opens them: the variant's sheet, laid out
// while the machine is made, is held once while it plays and given back when it goes.
TEST_F(ColdWildsVariantsTest, AVariantsSheetIsHeldOnceThroughTheLoadingTransition) {
    const struct {
        const char* machine;
        oxb::GameUtils::machineTypes type;
        const char* sheet;
    } variants[] = {
        {"THEBATTLE", oxb::GameUtils::TypeTheBattle, "TournamentLeaderBoard_00"},
        {"RUVIROZUV", oxb::GameUtils::TypeRuvirozuv, "ProgressiveJackpot_00"},
    };
    const lumora::LMRTextureCache* cache = lumora::LMRTextureCache::GetInstance();
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.machine);
        setType(variant.type);
        auto* machine = new ColdMachine(variant.machine);
        lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
        transition->LoadScreen(machine);
        for (int i = 0; i < 600 && (!testing_support::isStacked(machine) || transition->IsLoadingSomething());
             ++i) {
            frames(1);
        }
        ASSERT_TRUE(testing_support::isStacked(machine));
        ASSERT_FALSE(transition->IsLoadingSomething());
        EXPECT_EQ(cache->referenceCountForName(variant.sheet), 1);
        machine->ExitScreen();
        frames(3);
        EXPECT_LE(cache->referenceCountForName(variant.sheet), 0);
    }
}

}  // namespace
}  // namespace machines_test
