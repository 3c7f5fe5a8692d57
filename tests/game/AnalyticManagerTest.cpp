// The game's analytics facade: the player's numbers and the machine played added to each event,
// bonus machines reported under the machine they were entered from, and the words of the economy,
// rewards-club, store-screen, survey and slot-machine events as the clients receive them; the start
// making every client once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/DesktopAnalyticsVendors.h"
#include "engine/platform/Clock.h"
#include "game/analytics/AdjustAdapter.h"
#include "game/analytics/AnalyticManager.h"
#include "game/state/User.h"
#include "studio/services/analytics/KESlotsAnalyticsManager.h"
#include "studio/services/platform/MiscAdapter.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/game/GameStateFixture.h"

namespace {

using oxb::AnalyticManager;
using Lines = std::vector<std::string>;

// Gives each test a player with fixed numbers, which is why the expected lines look alike.
// In-house lines mostly end in 5000|120|33, which are coins, experience and total spins, while
// many Kontagent lines carry the level, 4. Changing a number in the set-up changes nearly every
// expected line below.
class AnalyticManagerTest : public testing_support::GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        // The test gives up its own reference once the user-data manager has the record. The
        // pointer is still used after this, which relies on the manager holding it.
        user->release();
        // Adding the difference brings the balance to exactly 5000 whatever a new record starts
        // with; the experience is set the same way.
        user->AddCoins(5000 - user->getCoins());
        user->AddXP(120 - user->getXP());
        user->setLevel(4);
        user->setTotalSpin(33);
        // Done last, so that nothing reported while the player was set up shows in a test's lines.
        analytics()->clear();
    }
    // The Kontagent events of the main adapter (without its key) and the in-house events.
    static Lines main() { return analytics()->textsAfter("kontagent LogEvent main|"); }
    static Lines inHouse() { return analytics()->textsAfter("inhouse Track "); }
};

// One case of the parameterised test: a call or group of calls, and the complete list of lines
// each client must then hold. An empty list is a real expectation, namely that this client gets
// nothing. The name becomes part of the test's name, so it must be unique within its suite and
// made of letters, digits or underscores.
struct Row {
    const char* name;
    std::function<void()> act;
    Lines kontagent;
    Lines inHouse;
};

class FacadeWords : public AnalyticManagerTest, public testing::WithParamInterface<Row> {};

// Both lists are compared whole, so a missing, extra or reordered line fails the case, not only a
// wrong word.
TEST_P(FacadeWords, ReachTheClientsWithThePlayersNumbers) {
    GetParam().act();
    EXPECT_EQ(main(), GetParam().kontagent);
    EXPECT_EQ(inHouse(), GetParam().inHouse);
}

INSTANTIATE_TEST_SUITE_P(
    Economy, FacadeWords,
    testing::Values(
        // Kind 2 is the one-time source; every kind but 1 and 2 is free.
        Row{"SourceKinds",
            [] {
                // The kinds run in the order of the expected lines: 2 gives source_free_onetime, 1
                // gives source_paid, and 0, 3 and -1 all give source_free. The in-house line
                // doesn't carry the kind, so the five calls give five equal lines there.
                for (int kind : {2, 1, 0, 3, -1}) AnalyticManager::LogSource("tapjoy_reward", 250, kind);
            },
            {"economy|source_free_onetime|source_coins|tapjoy_reward||250|",
             "economy|source_paid|source_coins|tapjoy_reward||250|",
             "economy|source_free|source_coins|tapjoy_reward||250|",
             "economy|source_free|source_coins|tapjoy_reward||250|",
             "economy|source_free|source_coins|tapjoy_reward||250|"},
            Lines(5, "economy|source_coins|tapjoy_reward|250|||5000|120|33")},
        Row{"ASinkAndAPrizeAboveTwoToTheThirtyOne",
            [] {
                AnalyticManager::LogSink("spin", 300);
                // Three thousand million is above 2147483647, the largest 32-bit int, so the
                // amount has to stay 64 bits wide all the way to both clients to come out with the
                // same digits.
                AnalyticManager::LogSource("tournament_win", 3'000'000'000LL, 0);
            },
            {"economy|sink|sink_coins|spin||300|",
             "economy|source_free|source_coins|tournament_win||3000000000|"},
            {"economy|sink_coins|spin|300|||5000|120|33",
             "economy|source_coins|tournament_win|3000000000|||5000|120|33"}},
        Row{"PurchaseFailure",
            [] { AnalyticManager::LogPurchaseFail("a.b.pack_3", "declined", "1.990000", "dailyscratchers"); },
            {"gui|purchase_cart|pack_3_purchase_fail|declined|||"},
            {"economy|purchase_dailyscratchers|fail|a.b.pack_3||1.990000|5000|120|33"}},
        Row{"NothingForAPurchaseSuccess",
            [] { AnalyticManager::LogPurchaseSuccess("a.b", "1", "2"); },
            {},
            {}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    RewardsClubAndStore, FacadeWords,
    testing::Values(
        Row{"LogIn",
            [] {
                // The flag picks the label, login_complete_fb or login_failed. Kontagent gets the
                // level 4 beside it, while the in-house line has no level and ends in the player's
                // three numbers.
                AnalyticManager::LogKRCInitialize(true);
                AnalyticManager::LogKRCInitialize(false);
            },
            {"kestranerewards|login||login_complete_fb|4||", "kestranerewards|login||login_failed|4||"},
            {"kestranerewards|login|login_complete_fb||||5000|120|33",
             "kestranerewards|login|login_failed||||5000|120|33"}},
        // Tiers outside 1 to 4 are bronze.
        Row{"TierUps",
            [] {
                // Tier 1 is silver, 2 gold, 3 platinum and 4 kestrane. The loop starts at 0 and
                // ends at 5 to step over both ends of that range, and both must read bronze.
                for (int tier : {0, 1, 2, 3, 4, 5}) AnalyticManager::LogKRCTierUp(tier);
            },
            {"kestranerewards|tier_up||tier_reached_bronze|4||",
             "kestranerewards|tier_up||tier_reached_silver|4||",
             "kestranerewards|tier_up||tier_reached_gold|4||",
             "kestranerewards|tier_up||tier_reached_platinum|4||",
             "kestranerewards|tier_up||tier_reached_kestrane|4||",
             "kestranerewards|tier_up||tier_reached_bronze|4||"},
            {"kestranerewards|tier_up|tier_reached_bronze||||5000|120|33",
             "kestranerewards|tier_up|tier_reached_silver||||5000|120|33",
             "kestranerewards|tier_up|tier_reached_gold||||5000|120|33",
             "kestranerewards|tier_up|tier_reached_platinum||||5000|120|33",
             "kestranerewards|tier_up|tier_reached_kestrane||||5000|120|33",
             "kestranerewards|tier_up|tier_reached_bronze||||5000|120|33"}},
        Row{"PointsAndScreens",
            [] {
                // A free source is labelled level_up and a paid one by its pack. Kontagent gets
                // the pack joined on, as purchase_coins_pack_2, and the in-house client gets
                // purchase and coins_pack_2 in separate fields. These Kontagent lines hold the
                // balance, 5000, where the log-in and tier lines hold the level.
                AnalyticManager::LogKRCPointSource(40, false, "");
                AnalyticManager::LogKRCPointSource(200, true, "coins_pack_2");
                AnalyticManager::LogKRCGUI("popup", "open_KRCStatus");
            },
            {"kestranerewards|source_points|source_free|level_up|5000|40|",
             "kestranerewards|source_points|source_paid|purchase_coins_pack_2|5000|200|",
             "kestranerewards|gui|popup|open_KRCStatus|5000||"},
            {"kestranerewards|source_free|level_up|40|||5000|120|33",
             "kestranerewards|source_paid|purchase|200|coins_pack_2||5000|120|33",
             "kestranerewards|gui|popup|open_KRCStatus|||5000|120|33"}},
        // An empty cart label is the action.
        Row{"StoreScreens",
            [] {
                // Store screens go to Kontagent alone. The pack name is passed on whole here, as
                // a.b.coins_1, whereas a failed purchase cuts a.b.pack_3 down to pack_3.
                AnalyticManager::TrackPurchaseCartGUIEvent("purchase_cart_open", "");
                AnalyticManager::TrackPurchaseCartGUIEvent("purchase_pack_click", "a.b.coins_1");
                AnalyticManager::TrackOOCGUIEvent("buy_now_click");
            },
            {"gui|purchase_cart|purchase_cart_open|purchase_cart_open|4||",
             "gui|purchase_cart|purchase_pack_click|a.b.coins_1|4||",
             "gui|out_of_coins|out_of_coins|buy_now_click|4||"},
            {}},
        Row{"Survey",
            [] {
                // The action decides which kind of event is sent: close stays close,
                // Support_Ticket counts as open and click_just_browsing as click. The second
                // argument, x, appears in neither client's lines, and the in-house lines leave the
                // place of the total spins blank. For close the label is repeated to Kontagent but
                // left empty in-house.
                AnalyticManager::TrackSurveyEvent("close", "x");
                AnalyticManager::TrackSurveyEvent("Support_Ticket", "x");
                AnalyticManager::TrackSurveyEvent("click_just_browsing", "x");
            },
            {"gui|survey_popup|close|close|4|1|null", "gui|survey_popup|open|Support_Ticket|4|1|null",
             "gui|survey_popup|click|click_just_browsing|4|1|null"},
            {"gui|survey_popup|close||||5000|120|", "gui|survey_popup|open|Support_Ticket|||5000|120|",
             "gui|survey_popup|click|click_just_browsing|||5000|120|"}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SlotEvents, FacadeWords,
    testing::Values(
        // Presses send "1", the pay table nothing; the level is always value 1.
        Row{"Buttons",
            [] {
                // The machine name is prefixed with machine_ and the four calls differ only in
                // their label and value. None of them may leave an in-house line.
                AnalyticManager::TrackBetButtonTap("M");
                AnalyticManager::TrackLinesButtonTap("M");
                AnalyticManager::TrackBetMaxButtonTap("M");
                AnalyticManager::TrackPayTableButtonTap("TRANSFORMATION");
            },
            {"slots_game_action|machine_M|button_press|bet_button|4|1|",
             "slots_game_action|machine_M|button_press|lines_button|4|1|",
             "slots_game_action|machine_M|button_press|betmax_button|4|1|",
             "slots_game_action|machine_TRANSFORMATION|button_press|paytable_button|4||"},
            {}},
        Row{"SpinsWinsAndGames",
            [] {
                // A start carries no value, so its line ends in 4|| after the level, while a stop
                // carries the count, 12. The same holds for the minigame: blank when triggered, 77
                // when completed.
                AnalyticManager::TrackAutoSpinStarted("M");
                AnalyticManager::TrackAutoSpinStopped("M", 12);
                AnalyticManager::TrackWinAwarded("M", 900);
                AnalyticManager::TrackBigWinAwarded("M", 9000);
                AnalyticManager::TrackSuperWinAwarded("M", 90000);
                AnalyticManager::TrackFreeSpinCompleted("M", 5);
                // The symbol's name is joined to the label without a separator, giving
                // symbol_winWILD, and the count 3 is the value.
                AnalyticManager::TrackSymbolWin("M", "WILD", 3);
                AnalyticManager::TrackMinigameStart("M");
                AnalyticManager::TrackMinigameComplete("M", 77);
            },
            {"slots_game_action|machine_M|autospin|autospins_started|4||",
             "slots_game_action|machine_M|autospin|autospins_stopped|4|12|",
             "slots_game_action|machine_M|win|win_awarded|4|900|",
             "slots_game_action|machine_M|big_win|big_win_awarded|4|9000|",
             "slots_game_action|machine_M|super_win|super_win_awarded|4|90000|",
             "slots_game_action|machine_M|free_spins|fs_completed|4|5|",
             "slots_game_action|machine_M|symbol_win|symbol_winWILD|4|3|",
             "slots_game_action|machine_M|bonus_minigame|bonus_minigame_triggered|4||",
             "slots_game_action|machine_M|bonus_minigame|bonus_minigame_completed|4|77|"},
            {}},
        // The unlock is an in-house event alone.
        Row{"Unlock",
            [] { AnalyticManager::TrackMachineUnlock("ICEAGE"); },
            {},
            {"game_action|machine_unlock|ICEAGE||||5000|120|33"}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(AnalyticManagerTest, ALevelUpHandsTheNewLevelFirst) {
    // The in-house and social lines both report the second argument, 8. The tracker gets both
    // numbers in the order of the call, followed by 0. The player's own level, 4, appears in none
    // of them, so the levels come from the arguments and not from the record.
    AnalyticManager::LogLevelUp(7, 8);
    EXPECT_EQ(inHouse(), Lines{"game_action|level_up||8|||5000|120|33"});
    EXPECT_EQ(analytics()->linesOf("tracker TrackLevelUp"), Lines{"tracker TrackLevelUp 7|8|0"});
    EXPECT_EQ(analytics()->linesOf("social"),
              Lines{"social FbLogEvent fb_mobile_level_achieved|0|fb_level=8"});
}

// A, its bonus machine, leave the bonus, leave A: every visit under A, the bonus named in the
// label, and A's stay counted from the bonus machine's entry.
TEST_F(AnalyticManagerTest, BonusMachinesAreReportedUnderTheMachineTheyWereEnteredFrom) {
    AnalyticManager::LogActivityStart("ICEAGE");
    // The stays are measured on the engine's clock, which the test moves by hand, so no real time
    // passes and the seconds expected below are exact.
    engine::Clock::advanceMilliseconds(10'000);
    AnalyticManager::LogActivityStart("IceBonusMachine");
    engine::Clock::advanceMilliseconds(20'000);
    // For a win inside a bonus machine the bonus machine's name stands where an ordinary machine's
    // line has the group, win or big_win. Only the label still tells the two kinds of win apart.
    AnalyticManager::TrackWinAwarded("IceBonusMachine", 4000);
    AnalyticManager::TrackBigWinAwarded("IceBonusMachine", 40000);
    AnalyticManager::LogActivityEnd("IceBonusMachine");
    engine::Clock::advanceMilliseconds(5'000);
    AnalyticManager::LogActivityEnd("ICEAGE");
    AnalyticManager::TrackHomeButtonTap();  // after leaving: still the last machine
    EXPECT_EQ(main(), (Lines{"slots_game_action|machine_ICEAGE||entered_machine|4||",
                             "slots_game_action|machine_ICEAGE|IceBonusMachine|entered_machine|4||",
                             "slots_game_action|machine_ICEAGE|IceBonusMachine|win_awarded|4|4000|",
                             "slots_game_action|machine_ICEAGE|IceBonusMachine|big_win_awarded|4|40000|",
                             "slots_game_action|machine_ICEAGE|IceBonusMachine|exited_machine|4||",
                             "slots_game_action|machine_ICEAGE||exited_machine|4||",
                             "slots_game_action|machine_ICEAGE|button_press|home_button|4|1|"}));
    // Worked through: the bonus machine is entered at 10 s and left at 30 s, which gives 20.
    // ICEAGE is left at 35 s and reports 25, not 35, because the count began again at 10 s. The
    // tracker gets the bonus machine under its own name, unlike Kontagent.
    EXPECT_EQ(
        analytics()->textsAfter("tracker TrackActivity"),
        (Lines{"Start ICEAGE||", "Start IceBonusMachine||", "End IceBonusMachine|20|", "End ICEAGE|25|"}));
}

TEST_F(AnalyticManagerTest, MachineAttributionEdges) {
    // A home tap before any machine: "machine_" alone.
    AnalyticManager::TrackHomeButtonTap();
    // A bonus machine entered first keeps the machine empty; "bonus" in lower case is ordinary.
    AnalyticManager::LogActivityStart("FireBonusMachine");
    // The name passed here is not used: the line says machine_ with nothing after it, because the
    // bonus machine entered before it left the current machine empty.
    AnalyticManager::TrackFreeSpinStarted("whatever", 8);  // reports the current machine
    AnalyticManager::LogActivityStart("bonusland");
    // The spin button names the machine only while none is set.
    AnalyticManager::TrackSpinButtonTap("OTHER");
    // The last line names OTHER although bonusland is the current machine: the spin button reports
    // its argument, but must not store it while a machine is set.
    EXPECT_EQ(main(), (Lines{"slots_game_action|machine_|button_press|home_button|4|1|",
                             "slots_game_action|machine_|FireBonusMachine|entered_machine|4||",
                             "slots_game_action|machine_|free_spins|fs_triggered|4|8|",
                             "slots_game_action|machine_bonusland||entered_machine|4||",
                             "slots_game_action|machine_OTHER|button_press|spin_button|4|1|"}));
    EXPECT_EQ(AnalyticManager::currentMachine(), "bonusland");
    // The current machine is static state that outlives a call, so it is cleared here to reach the
    // case where the spin button does set it.
    AnalyticManager::ResetForTesting();
    AnalyticManager::TrackSpinButtonTap("FIRST");
    EXPECT_EQ(AnalyticManager::currentMachine(), "FIRST");
}

TEST_F(AnalyticManagerTest, TheStartMakesEveryClientOnceWithTheDeployment) {
    // A first launch: no client and no stored key.
    analytics().reset();
    // The keys live in the stored defaults and not in the recording, so destroying the recording
    // alone would not give a first launch. They are removed before the new recording is made.
    for (const char* key : {"KontagentKey", "ABUserKontagentKey"}) {
        lumora::LMRUserDefaults::standardUserDefaults()->RemoveObjectForKey(key);
    }
    analytics().emplace(testing_support::AnalyticsRecording::Options{false});
    lumora::DeploymentSettings deployment;
    deployment.inHouseTrackerHost = "https://tracker.invalid/";
    deployment.flurryKey = "FLURRYKEY";
    deployment.adjustKey = "adjusttoken";
    // The settings must be in place before the start, which builds the in-house address from them:
    // the host, with its closing slash, followed by tpc-tracker.php.
    lumora::ServerAddresses::setDeployment(deployment);
    AnalyticManager::Initialize();
    // The second call must add nothing; the list below holds exactly one line for the tracker and
    // one for the in-house client.
    AnalyticManager::Initialize();  // every client exists already
    EXPECT_EQ(oxb::kontagentMode, 1);
    EXPECT_EQ(oxb::sdkProductionMode, 1);
    const std::string appId = lumora::MiscAdapter::GetInstance()->GetFBAppID();
    const std::string version = lumora::KEGenericUtils::GetInstance()->GetGameVersion();
    // Flurry and Adjust have keys in the settings but leave no line at the start. They first
    // appear when the session starts.
    EXPECT_EQ(analytics()->lines(),
              (Lines{"tracker Initialize " + appId + "|Android||" + version + "|30",
                     "inhouse Initialize " + appId + "||Android|https://tracker.invalid/tpc-tracker.php|"}));
    kestrane::KestraneAnalyticsManager* manager = kestrane::KestraneAnalyticsManager::GetInstance();
    manager->SetVersion("0.1.0");
    manager->StartSession();
    AnalyticManager::LogSink("spin", 1);
    // Skips the two start lines checked above. The order matters: each client's session start
    // comes before the sink, and the in-house client is served before Kontagent and the tracker.
    // Kontagent logs the sink twice, both times with nothing before the first bar, where the lines
    // of the other tests have main.
    EXPECT_EQ(Lines(analytics()->lines().begin() + 2, analytics()->lines().end()),
              (Lines{"inhouse setVersion 0.1.0", "inhouse StartSession", "flurry StartSession",
                     "adjust StartSession", "tracker StartSession",
                     "inhouse Track economy|sink_coins|spin|1|||5000|120|33",
                     "kontagent LogEvent |economy|sink|sink_coins|spin||1|",
                     "kontagent LogEvent |economy|sink|sink_coins|spin||1|", "tracker TrackCoinSink 1"}));
}

// The game's older revenue report goes to its own Java class, which the desktop logs.
TEST_F(AnalyticManagerTest, TheGamesAdjustAdapterReportsRevenueToItsOwnClass) {
    oxb::AdjustAdapter::Initialize(true);
    // 2.5 has an exact value both as a float and as a double, so the amount can be compared for
    // equality below.
    oxb::AdjustAdapter::TrackRevenue(2.5f);
    EXPECT_EQ(analytics()->lines(), Lines{"game-adjust TrackRevenue 2.5"});
    const std::vector<Json::Value> log = desktop::DesktopAnalyticsVendors::logLines();
    // Must hold before the first entry is read. The same single report is looked at twice, once as
    // a recorded line and once as the desktop's own log entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["class"].asString(), "AdjustManager");
    EXPECT_EQ(log[0]["amount"].asDouble(), 2.5);
}

}  // namespace
