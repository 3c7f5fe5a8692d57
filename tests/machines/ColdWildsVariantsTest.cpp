// The cold-wilds machine's variants by name: THEBATTLE joins the tournament and feeds its board,
// RUVIROZUV feeds its jackpot meter and starts the jackpot on five diamonds; the stand-ins record
// what they are asked.
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "game/competition/JackpotInfoPopUp.h"
#include "game/competition/TournamentsManager.h"
#include "tests/machines/ColdWildsTestSupport.h"

namespace machines_test {
namespace {

using kestrane::StandInCalls;

class ColdWildsVariantsTest : public ColdWildsTest {
protected:
    static std::string lastCall(const std::string& prefix) {
        const std::vector<StandInCalls::Call> found = StandInCalls::CallsOf(prefix);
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
                  kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix() + " " + std::to_string(defaultBet));
    EXPECT_EQ(lastCall("TournamentLeaderBoard::CreateCustomObject"),
              "TournamentLeaderBoard::CreateCustomObject TournamentLeaderBoard_00/Board board 430 200 80 120");
    EXPECT_TRUE(musicCall("playMusic casino_ambience.mp3 loop"));
    frames(2);
    EXPECT_GE(calls("TournamentLeaderBoard::Update"), 1u);
    EXPECT_GE(calls("TournamentLeaderBoard::Draw"), 1u);

    ASSERT_TRUE(spinOnce(machine, "threeFours"));
    const std::int64_t win = machine->lastSpinResult->totalWin;
    ASSERT_GT(win, 0);
    EXPECT_EQ(lastCall("TournamentLeaderBoard::UpdateSpins"),
              "TournamentLeaderBoard::UpdateSpins " + std::to_string(win) + " " +
                  std::to_string(machine->data()->GetTotalBet()));
    ASSERT_TRUE(spinOnce(machine, "loss"));
    EXPECT_EQ(lastCall("TournamentLeaderBoard::UpdateSpins"),
              "TournamentLeaderBoard::UpdateSpins 0 " + std::to_string(machine->data()->GetTotalBet()));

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
    EXPECT_EQ(lastCall("ProgressiveJackpot::CreateCustomObject"),
              "ProgressiveJackpot::CreateCustomObject ProgressiveJackpot_00/Needle obj 420 250 6 40");
    frames(1);
    auto* info = dynamic_cast<oxb::JackpotInfoPopUp*>(stack()->GetTopScreen());
    ASSERT_NE(info, nullptr) << "the information popup opens on the first frame";
    info->ExitScreen();
    frames(5);
    EXPECT_EQ(stack()->GetTopScreen(), machine);
    EXPECT_EQ(calls("JackpotInfoPopUp::JackpotInfoPopUp"), 1u);

    // Bet per line times lines, with the max flag only at the top bet and all 30 lines.
    kestrane::SlotMachineDataManager* data = machine->data();
    const std::int32_t top = data->betAmountOptions.back();
    const std::int32_t low = data->betAmountOptions.front();
    struct Case {
        std::int32_t bet;
        std::int32_t lines;
        const char* flag;
    };
    for (const Case& c : {Case{top, 30, "max"}, Case{top, 20, "notmax"}, Case{low, 30, "notmax"}}) {
        data->ForceSetCurrentBet(c.bet);
        data->ForceSetCurrentBetLines(c.lines);
        machine->UpdateBetValues();
        EXPECT_EQ(lastCall("ProgressiveJackpot::OnBetAmountChanged"),
                  "ProgressiveJackpot::OnBetAmountChanged " + std::to_string(static_cast<std::int64_t>(c.bet) * c.lines) +
                      " " + c.flag);
    }
    data->ForceSetCurrentBet(low);
    data->ForceSetCurrentBetLines(30);
    machine->UpdateBetValues();
    ASSERT_TRUE(spinOnce(machine, "loss"));
    EXPECT_EQ(lastCall("ProgressiveJackpot::UpdateSpinValue"),
              "ProgressiveJackpot::UpdateSpinValue " + std::to_string(data->GetTotalBet()));
}

// Five diamonds on a line: the jackpot is hit and started, its two screens queued, and the spin's
// level-up popup left out.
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
    EXPECT_EQ(calls("ProgressiveJackpot::ShowJackpot"), 1u);
    engine::Array* queue = state->getPopupQueue();
    ASSERT_EQ(queue->count(), 2u);
    EXPECT_NE(dynamic_cast<oxb::JackpotWinnerScreen*>(queue->objectAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<oxb::JackpotMiniGame*>(queue->objectAt(1)), nullptr);
    EXPECT_EQ(stack()->GetTopScreen(), machine) << "nothing shown by the jackpot itself";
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

}  // namespace
}  // namespace machines_test
