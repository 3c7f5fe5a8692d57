// The studio analytics manager's fan-out: for each operation family, the calls every client gets in
// order (recording clients in place of the in-house client and the event tracker, the Java part
// noting what reaches the vendors and the social network); the clients' keys and sessions from the
// stored settings; and the one shared instance behind every creator.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopAnalyticsVendors.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Clock.h"
#include "studio/services/analytics/KEBingoAnalyticsManager.h"
#include "studio/services/analytics/KEPokerAnalyticsManager.h"
#include "studio/services/analytics/KESlotsAnalyticsManager.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/DesktopFilesFixture.h"

namespace {

using kestrane::KestraneAnalyticsManager;
using Lines = std::vector<std::string>;

// In seconds, so SetUp multiplies it by 1000 for the clock, which is set in milliseconds. The
// clock stands still at this moment and moves only through after(), which makes each reported
// duration exact.
constexpr std::int64_t kStart = 1'767'268'800;  // 2026-01-01 12:00:00 UTC

// Moves the fixed clock without any real waiting. The LL suffix makes the product 64-bit before it
// reaches the clock.
void after(int seconds) {
    engine::Clock::advanceMilliseconds(seconds * 1000LL);
}

// Asked for anew at each use instead of being kept, because SetUp and TearDown drop the shared
// settings object and a kept pointer would outlive it.
lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

// Gives each test fresh settings, a fixed clock and a recording of client calls. The recording is
// made last and destroyed first, so it lives entirely within the settings and files that the
// manager works on.
class AnalyticsManagerTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        // Clears the settings object an earlier test may have loaded, so its stored keys and user
        // ids cannot decide what this test's clients start with.
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        engine::Clock::setFixedMilliseconds(kStart * 1000);
        // The default recording comes with all clients in place, the two Kontagent adapters under
        // the keys "main" and "ab". Those names are what the expected lines begin with.
        recording_.emplace();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the recording goes first, while the settings and the documents
        // folder it was made on still exist.
        recording_.reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }
    // Tests that call withoutClients() do so before they take this pointer, because that call
    // replaces the recording the manager works with.
    static KestraneAnalyticsManager* manager() { return KestraneAnalyticsManager::GetInstance(); }
    // Recording again from a manager that has no client yet, with none of the keys the first
    // recording stored.
    void withoutClients() {
        // The order matters: the old recording goes, then its keys, then the new recording is
        // made. InitializeKontagent takes a stored key when there is one, so a leftover "main"
        // would give a first launch a key it should not have.
        recording_.reset();
        for (const char* key : {"KontagentKey", "ABUserKontagentKey"}) settings()->RemoveObjectForKey(key);
        recording_.emplace(testing_support::AnalyticsRecording::Options{false});
    }

    // Optional because it has to be built after the clock and settings are ready, not with the
    // fixture, and because withoutClients() replaces it in the middle of a test.
    std::optional<testing_support::AnalyticsRecording> recording_;
};

// One case of the fan-out: the operations to run and the complete list of lines they must leave. A
// line is the client, the call and its arguments joined by "|", with empty arguments kept, so
// position counts. A Kontagent line has the adapter's key and then seven fields, the sixth being
// the value; an in-house line has nine fields.
struct Row {
    // Becomes the end of the test's name through rowName, so it must be unique within its suite
    // and hold only characters googletest accepts there: no spaces or dashes.
    const char* name;
    // May run several operations in a row; their lines then follow one another in the same list.
    std::function<void(KestraneAnalyticsManager*)> act;
    Lines lines;
};

// Adds the row parameter to the existing fixture. SetUp runs again for each row, so no row sees
// the lines, clock steps or settings of another.
class FanOut : public AnalyticsManagerTest, public testing::WithParamInterface<Row> {};

TEST_P(FanOut, EachClientGetsItsWordsInOrder) {
    GetParam().act(manager());
    // Compares the whole list, so a missing call, an extra call to some client or a changed order
    // fails as surely as a wrong argument.
    EXPECT_EQ(recording_->lines(), GetParam().lines);
}

// Replaces googletest's default numbering, so a failure reads as Loading/FanOut...StepsThenFinish
// and a row can be picked by name in a filter.
std::string rowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// Loading events go to both Kontagent adapters and the in-house client, but the event tracker
// hears only of the start and the finish. The seconds are the sixth Kontagent field and the fourth
// in-house field.
INSTANTIATE_TEST_SUITE_P(
    Loading, FanOut,
    testing::Values(
        Row{"Start",
            [](KestraneAnalyticsManager* m) { m->TrackStartGameLoading(); },
            {"kontagent LogEvent main|sysops|loading||started_loading|||",
             "kontagent LogEvent ab|sysops|loading||started_loading|||",
             "inhouse Track sysops|loading|started_loading||||||", "tracker TrackLoadingStart"}},
        // 3, 2 and 1 seconds apart: each step counts from the one before, the total from the start.
        Row{"StepsThenFinish",
            [](KestraneAnalyticsManager* m) {
                // Starts both measurements: the time of the last step, which each later step moves
                // on, and the time of the start, which the total is taken from.
                m->TrackStartGameLoading();
                after(3);
                m->TrackGameDataLoading();
                after(2);
                // Five seconds after the start but two after the previous step, so the expected
                // value is 2.
                m->TrackUserDataLoading();
                after(1);
                // Sends two events: loading_complete without a value, then load_time with the
                // total, 3 + 2 + 1 = 6. The last second is not reported as a step of its own. Each
                // client gets its pair together, so both main lines come before the first ab line.
                m->TrackFinishGameLoading();
            },
            {"kontagent LogEvent main|sysops|loading||started_loading|||",
             "kontagent LogEvent ab|sysops|loading||started_loading|||",
             "inhouse Track sysops|loading|started_loading||||||", "tracker TrackLoadingStart",
             "kontagent LogEvent main|sysops|loading||game_data_loading||3|",
             "kontagent LogEvent ab|sysops|loading||game_data_loading||3|",
             "inhouse Track sysops|loading|game_data_loading|3|||||",
             "kontagent LogEvent main|sysops|loading||user_data_loading||2|",
             "kontagent LogEvent ab|sysops|loading||user_data_loading||2|",
             "inhouse Track sysops|loading|user_data_loading|2|||||",
             "kontagent LogEvent main|sysops|loading||loading_complete|||",
             "kontagent LogEvent main|sysops|loading||load_time||6|",
             "kontagent LogEvent ab|sysops|loading||loading_complete|||",
             "kontagent LogEvent ab|sysops|loading||load_time||6|",
             "inhouse Track sysops|loading|loading_complete||||||",
             "inhouse Track sysops|loading|load_time|6|||||", "tracker TrackLoadingComplete"}},
        // Before the loading started there is no step to time: 0, not the seconds since 1970.
        Row{"AStepBeforeTheStartReportsZero",
            [](KestraneAnalyticsManager* m) { m->TrackFBLoginSuccess(); },
            {"kontagent LogEvent main|sysops|loading||fb_login_success||0|",
             "kontagent LogEvent ab|sysops|loading||fb_login_success||0|",
             "inhouse Track sysops|loading|fb_login_success|0|||||"}},
        Row{"ProductsAndANotification",
            [](KestraneAnalyticsManager* m) {
                // The two product results are in-house events only, while the notification below
                // goes to the two Kontagent adapters only, its key used unchanged as the event
                // name.
                m->TrackProductLoadSuccess();
                m->TrackProductLoadFailed();
                m->TrackLocalNotification("DAILY_BONUS_KEY");
            },
            {"inhouse Track sysops|loading|iap_loading_success||||||",
             "inhouse Track sysops|loading|iap_loading_failed||||||",
             "kontagent LogEvent main|sysops|loading||DAILY_BONUS_KEY|||",
             "kontagent LogEvent ab|sysops|loading||DAILY_BONUS_KEY|||"}}),
    rowName);

// A purchase reaches the clients in different shapes: the in-house client gets the whole product
// id, Kontagent only the part after the last ".", as "a.b.pack_9" gives "pack_9". A success is the
// one outcome that also goes to the revenue services.
INSTANTIATE_TEST_SUITE_P(
    Purchases, FanOut,
    testing::Values(
        Row{"Success",
            [](KestraneAnalyticsManager* m) {
                // The price "0.99" stays text for the in-house client and the event tracker,
                // becomes the number 0.99 for Flurry and the social network, and 99 hundredths for
                // Adjust. The "5" after the order id appears only as the Kontagent value.
                m->TrackPurchaseSuccess("coins", "com.kestrane.glimmerhall.coins_1", "0.99", "order-1", "5",
                                        "1000", "50", "2");
            },
            {"inhouse Track "
             "economy|purchase_coins|success|com.kestrane.glimmerhall.coins_1|order-1|0.99|1000|50|2",
             "kontagent LogEvent main|gui|purchase_cart|coins_1_purchase_success|coins_1_purchased||5|",
             "kontagent LogEvent ab|gui|purchase_cart|coins_1_purchase_success|coins_1_purchased||5|",
             "flurry LogRevenueEvent com.kestrane.glimmerhall.coins_1|0.99", "adjust TrackRevenue 99",
             "tracker TrackPurchase com.kestrane.glimmerhall.coins_1|0.99",
             "social FbLogEvent fb_mobile_purchase|0.99|fb_num_items=1,fb_currency=USD,"
             "fb_content_id=com.kestrane.glimmerhall.coins_1",
             "social FbLogPurchase 0.99|USD|com.kestrane.glimmerhall.coins_1"}},
        // Without a "." the whole id names the Kontagent events; a price that is no number is 0
        // for the services that take a number and goes unchanged to the others.
        Row{"APlainIdAndAPriceThatIsNoNumber",
            [](KestraneAnalyticsManager* m) {
                // The empty argument after the order id leaves the Kontagent value empty; it is
                // not turned into 0 as the unreadable price is.
                m->TrackPurchaseSuccess("tokens", "coins1", "free", "order-2", "", "1", "2", "3");
            },
            {"inhouse Track economy|purchase_tokens|success|coins1|order-2|free|1|2|3",
             "kontagent LogEvent main|gui|purchase_cart|coins1_purchase_success|coins1_purchased|||",
             "kontagent LogEvent ab|gui|purchase_cart|coins1_purchase_success|coins1_purchased|||",
             "flurry LogRevenueEvent coins1|0", "adjust TrackRevenue 0", "tracker TrackPurchase coins1|free",
             "social FbLogEvent fb_mobile_purchase|0|fb_num_items=1,fb_currency=USD,fb_content_id=coins1",
             "social FbLogPurchase 0|USD|coins1"}},
        // 25 characters: whole in-house, the first 20 to the main adapter, nothing to the other.
        Row{"CancelCutsTheReasonForTheMainAdapterOnly",
            [](KestraneAnalyticsManager* m) {
                // This reason has 21 characters, one more than the main adapter takes, so just its
                // final "w" is lost: "User_cancelled_it_no".
                m->TrackPurchaseCancel("coins", "a.b.pack_9", "4.99", "10", "20", "30",
                                       "User_cancelled_it_now");
                m->TrackPurchaseCancel("coins", "a.b.pack_9", "4.99", "10", "20", "30",
                                       "0123456789abcdefghijKLMNO");
            },
            {"inhouse Track economy|purchase_coins|cancel|a.b.pack_9|User_cancelled_it_now|4.99|10|20|30",
             "kontagent LogEvent main|gui|purchase_cart|pack_9_purchase_cancel|User_cancelled_it_no|||",
             "inhouse Track economy|purchase_coins|cancel|a.b.pack_9|0123456789abcdefghijKLMNO|4.99|10|20|30",
             "kontagent LogEvent main|gui|purchase_cart|pack_9_purchase_cancel|0123456789abcdefghij|||"}},
        Row{"FailureValidationAndCheckout",
            [](KestraneAnalyticsManager* m) {
                // Two texts describe one failure: both Kontagent adapters get the short
                // "network_error", the in-house client gets the last argument, "timed out", in the
                // field where a success has its order id.
                m->TrackPurchaseFailure("coins", "a.pack_2", "1.99", "network_error", "1", "2", "3",
                                        "timed out");
                // The start of a validation is an in-house event only, and the checkout below is a
                // social network event only, with the price as its amount.
                m->TrackPurchaseValidationStart("coins", "a.pack_2", "1.99", "order-3", "1", "2", "3");
                m->TrackCheckoutInitiated("a.pack_2", "1.99");
            },
            {"inhouse Track economy|purchase_coins|fail|a.pack_2|timed out|1.99|1|2|3",
             "kontagent LogEvent main|gui|purchase_cart|pack_2_purchase_fail|network_error|||",
             "kontagent LogEvent ab|gui|purchase_cart|pack_2_purchase_fail|network_error|||",
             "inhouse Track economy|purchase_coins|validation_start|a.pack_2|order-3|1.99|1|2|3",
             "social FbLogEvent fb_mobile_initiated_checkout|1.99|fb_num_items=1,fb_currency=USD,"
             "fb_content_id=a.pack_2"}}),
    rowName);

// Each source or sink goes to the in-house client, the two Kontagent adapters and the event
// tracker, in that order. The currency words "coins" and "tokens" are part of the action; a test
// further down shows what stands there when no names are set.
INSTANTIATE_TEST_SUITE_P(
    SourcesAndSinks, FanOut,
    testing::Values(
        Row{"KindWords",
            [](KestraneAnalyticsManager* m) {
                // Kinds 0, 1 and 2 become source_free, source_paid and source_free_onetime. The
                // unknown kind 7 leaves that field empty but the event is still sent. The in-house
                // and tracker lines are the same all four times, since the kind is passed to
                // Kontagent alone.
                for (int kind : {0, 1, 2, 7}) m->TrackPrimarySource("spin_win", 10, kind, "M", "1", "2", "3");
            },
            {"inhouse Track economy|source_coins|spin_win|10|M||1|2|3",
             "kontagent LogEvent main|economy|source_free|source_coins|spin_win||10|",
             "kontagent LogEvent ab|economy|source_free|source_coins|spin_win||10|",
             "tracker TrackCoinSource 10", "inhouse Track economy|source_coins|spin_win|10|M||1|2|3",
             "kontagent LogEvent main|economy|source_paid|source_coins|spin_win||10|",
             "kontagent LogEvent ab|economy|source_paid|source_coins|spin_win||10|",
             "tracker TrackCoinSource 10", "inhouse Track economy|source_coins|spin_win|10|M||1|2|3",
             "kontagent LogEvent main|economy|source_free_onetime|source_coins|spin_win||10|",
             "kontagent LogEvent ab|economy|source_free_onetime|source_coins|spin_win||10|",
             "tracker TrackCoinSource 10", "inhouse Track economy|source_coins|spin_win|10|M||1|2|3",
             "kontagent LogEvent main|economy||source_coins|spin_win||10|",
             "kontagent LogEvent ab|economy||source_coins|spin_win||10|", "tracker TrackCoinSource 10"}},
        // Three thousand million stays whole everywhere, the event tracker included.
        Row{"ABigSourceStaysExact",
            [](KestraneAnalyticsManager* m) {
                // The amount is above 2147483647, the largest signed 32-bit value. Narrowed to 32
                // bits on the way to a client it would typically show as -1294967296.
                m->TrackPrimarySource("jackpot_win", 3'000'000'000LL, 0, "RUVIROZUV", "1", "2", "3");
            },
            {"inhouse Track economy|source_coins|jackpot_win|3000000000|RUVIROZUV||1|2|3",
             "kontagent LogEvent main|economy|source_free|source_coins|jackpot_win||3000000000|",
             "kontagent LogEvent ab|economy|source_free|source_coins|jackpot_win||3000000000|",
             "tracker TrackCoinSource 3000000000"}},
        Row{"SinksAndTheSecondCurrency",
            [](KestraneAnalyticsManager* m) {
                // A sink has no kind, so Kontagent gets the fixed word "sink". "ICEAGE" appears
                // only in the in-house line, as its fifth field.
                m->TrackPrimarySink("spin", 1500, "ICEAGE", "1", "2", "3");
                // Kind 1 gives source_paid for the second currency as well. The tracker has
                // separate calls for this currency, so these amounts do not mix with the coin
                // calls.
                m->TrackSecondarySource("unlock_refund", 4, 1, "", "1", "2", "3");
                m->TrackSecondarySink("unlock", 5, "", "1", "2", "3");
            },
            {"inhouse Track economy|sink_coins|spin|1500|ICEAGE||1|2|3",
             "kontagent LogEvent main|economy|sink|sink_coins|spin||1500|",
             "kontagent LogEvent ab|economy|sink|sink_coins|spin||1500|", "tracker TrackCoinSink 1500",
             "inhouse Track economy|source_tokens|unlock_refund|4|||1|2|3",
             "kontagent LogEvent main|economy|source_paid|source_tokens|unlock_refund||4|",
             "kontagent LogEvent ab|economy|source_paid|source_tokens|unlock_refund||4|",
             "tracker TrackSecondarySource 4", "inhouse Track economy|sink_tokens|unlock|5|||1|2|3",
             "kontagent LogEvent main|economy|sink|sink_tokens|unlock||5|",
             "kontagent LogEvent ab|economy|sink|sink_tokens|unlock||5|", "tracker TrackSecondarySink 5"}}),
    rowName);

// TrackLevelUp takes the new level first and the old one second, while the tracker gets them the
// other way round, as 7|8. The in-house client and the social network are told only the new level,
// 8.
INSTANTIATE_TEST_SUITE_P(
    ProgressAndVirality, FanOut,
    testing::Values(Row{"LevelUpFromSevenToEight",
                        [](KestraneAnalyticsManager* m) { m->TrackLevelUp(8, 7, "100", "200", "30"); },
                        {"inhouse Track game_action|level_up||8|||100|200|30", "tracker TrackLevelUp 7|8|0",
                         "social FbLogEvent fb_mobile_level_achieved|0|fb_level=8"}},
                    Row{"ShareAndInvite",
                        [](KestraneAnalyticsManager* m) {
                            // A share has no count of its own and is reported as 1; the invite
                            // below passes on the number it was given, 3.
                            m->TrackFacebookShare();
                            m->TrackFacebookInvite(3);
                        },
                        {"kontagent LogEvent main|virality|stream|post_sent|post_sent||1|",
                         "kontagent LogEvent ab|virality|stream|post_sent|post_sent||1|",
                         "inhouse Track virality|stream|post_sent|post_sent|1||||",
                         "kontagent LogEvent main|virality|invite|invite_sent|invite_sent||3|",
                         "kontagent LogEvent ab|virality|invite|invite_sent|invite_sent||3|",
                         "inhouse Track virality|invite|invite_sent|invite_sent|3||||"}},
                    Row{"Tutorial",
                        [](KestraneAnalyticsManager* m) {
                            // The tutorial is not reported in-house or to the event tracker. Only
                            // its completion also reaches the social network, where the 4 becomes
                            // fb_num_items as well as the Kontagent value.
                            m->TrackTutorialStart();
                            m->TrackTutorialSkip();
                            m->TrackTutorialComplete(4);
                        },
                        {"kontagent LogEvent main|gui|FTP_tutorial|tutorial|tutorial_start|||",
                         "kontagent LogEvent ab|gui|FTP_tutorial|tutorial|tutorial_start|||",
                         "kontagent LogEvent main|gui|FTP_tutorial|tutorial|tutorial_skip|||",
                         "kontagent LogEvent ab|gui|FTP_tutorial|tutorial|tutorial_skip|||",
                         "kontagent LogEvent main|gui|FTP_tutorial|tutorial|tutorial_complete||4|",
                         "kontagent LogEvent ab|gui|FTP_tutorial|tutorial|tutorial_complete||4|",
                         "social FbLogEvent fb_mobile_tutorial_completion|0|fb_num_items=4"}}),
    rowName);

// These operations pass their arguments on almost as given, so each argument here is distinct and
// a swapped pair would show in the line.
INSTANTIATE_TEST_SUITE_P(
    CustomEvents, FanOut,
    testing::Values(Row{"GUIGoesToTheMainAdapterOnly",
                        [](KestraneAnalyticsManager* m) {
                            // Six arguments for seven fields: "gui" is put in front as the first.
                            m->TrackGUIEvents("a1", "a2", "a3", "a4", "a5", "a6");
                        },
                        {"kontagent LogEvent main|gui|a1|a2|a3|a4|a5|a6"}},
                    Row{"KontagentAndInHouse",
                        [](KestraneAnalyticsManager* m) {
                            m->TrackKontagentEvent("c", "s", "t", "e", "l", "v", "x");
                            m->TrackInHouseEvent("1", "2", "3", "4", "5", "6", "7", "8", "9");
                        },
                        {"kontagent LogEvent main|c|s|t|e|l|v|x", "kontagent LogEvent ab|c|s|t|e|l|v|x",
                         "inhouse Track 1|2|3|4|5|6|7|8|9"}},
                    Row{"FlurryAdjustTrackerAndAchievement",
                        [](KestraneAnalyticsManager* m) {
                            engine::Dictionary* parameters = engine::Dictionary::create();
                            // setObject takes the value first and the key second, so "1" is stored
                            // under "a" and is recorded as a=1.
                            parameters->setObject(engine::String::create("1"), "a");
                            parameters->setObject(engine::String::create("2"), "b");
                            m->TrackFlurryEvent("custom", parameters);
                            // This call and the two after it each reach a single service: Adjust,
                            // the event tracker and the social network.
                            m->TrackAdjustEvent("tok123");
                            m->TrackAAMEvent("NEWINSTALL");
                            m->TrackAchievementUnlocked("First spin");
                        },
                        {"flurry LogCustomEvent custom|a=1,b=2", "adjust TrackEvent tok123",
                         "tracker TrackStandardEvent NEWINSTALL",
                         "social FbLogEvent fb_mobile_achievement_unlocked|0|fb_description=First spin"}},
                    Row{"ActivitiesAndGameSessions",
                        [](KestraneAnalyticsManager* m) {
                            // Activities go to the event tracker only. The start leaves two fields
                            // empty, and the end fills the first of them with its 42.
                            m->TrackCustomActivityStart("ICEAGE");
                            m->TrackCustomActivityEnd("ICEAGE", 42);
                            // The first two texts take the third and fourth in-house fields, the
                            // next two fields stay empty, and the remaining three close the line.
                            // The End call below is named session_complete in the record, not
                            // session_end.
                            m->TrackGameSessionStart("1", "2", "3", "4", "5");
                            m->TrackGameSessionEnd("1", "2", "3", "4", "5");
                            m->TrackGameSessionQuit("1", "2", "3", "4", "5");
                        },
                        {"tracker TrackActivityStart ICEAGE||", "tracker TrackActivityEnd ICEAGE|42|",
                         "inhouse Track player_action|session_start|1|2|||3|4|5",
                         "inhouse Track player_action|session_complete|1|2|||3|4|5",
                         "inhouse Track player_action|session_quit|1|2|||3|4|5"}}),
    rowName);

// Clients are optional: each fan-out must pass over those that do not exist. One call from each of
// several families is tried, the session calls included.
TEST_F(AnalyticsManagerTest, WithNoClientEveryOperationDoesNothing) {
    withoutClients();
    KestraneAnalyticsManager* m = manager();
    m->StartSession();
    m->TrackStartGameLoading();
    m->TrackPurchaseSuccess("coins", "a.b", "1", "", "", "", "", "");
    m->TrackPrimarySource("s", 1, 0, "", "", "", "");
    m->TrackLevelUp(2, 1, "", "", "");
    m->TrackFacebookInvite(1);
    m->StopSession();
    EXPECT_TRUE(recording_->lines().empty());
    // With no adapter to ask, the getters answer with an empty string, so a caller needs no check
    // of its own.
    EXPECT_EQ(m->GetKontagentSenterId(), "");
    EXPECT_EQ(m->GetABUserKontagentKey(), "");
}

TEST_F(AnalyticsManagerTest, WithoutCurrencyNamesTheActionsSayPrimaryAndSecondary) {
    withoutClients();
    // Only the in-house client is made here. Its Initialize line is cleared next, leaving just the
    // tracked events.
    manager()->InitializeInHouseAnalytics("app", 1, "url");
    recording_->clear();
    manager()->TrackPrimarySink("spin", 1, "", "", "", "");
    manager()->TrackSecondarySource("gift", 2, 0, "", "", "", "");
    // Picks field 1, counted from 0, of the in-house records in the "economy" category, which is
    // the action. Without names it ends in "primary" or "secondary" where the rows above have
    // "coins" or "tokens".
    EXPECT_EQ(recording_->inHouse("economy", 1), (Lines{"sink_primary", "source_secondary"}));
}

// Keys and sessions ---------------------------------------------------------------------------------

TEST_F(AnalyticsManagerTest, AFirstLaunchLeavesKontagentIdleUntilAReKeyStartsTheMainAdapter) {
    // With the stored keys gone, the two Initialize calls find none, as on a first launch.
    withoutClients();
    KestraneAnalyticsManager* m = manager();
    m->InitializeKontagent(1);
    m->InitializeKontagentABUser(1);
    // Neither adapter starts, because their keys are empty, but the manager remembers that a
    // session is running. That is why the new key below starts the main adapter at once.
    m->StartSession();
    EXPECT_TRUE(recording_->lines().empty());
    EXPECT_EQ(m->GetKontagentKey(), "");

    // The 0 given here leaves the flag chosen by InitializeKontagent: platform argument 1 there
    // gives "k1|0", and 2 in the next test gives "k1|1".
    m->ReinitializeKontagent("k1", 0);
    EXPECT_EQ(recording_->lines(), Lines{"kontagent StartSession k1|0"});  // production kept
    EXPECT_EQ(settings()->getString("KontagentKey"), "k1");

    // The same key again restarts nothing and writes nothing.
    settings()->RemoveObjectForKey("KontagentKey");
    recording_->clear();
    m->ReinitializeKontagent("k1", 0);
    EXPECT_TRUE(recording_->lines().empty());
    // The stored key was removed above as a probe: had the repeated call written it, "k1" would be
    // back. The default "(none)" tells a missing key from an empty one.
    EXPECT_EQ(settings()->getString("KontagentKey", "(none)"), "(none)");

    // A started adapter is stopped and started again under its new key.
    m->ReinitializeKontagent("k2", 0);
    // The stop already carries "k2": the adapter takes its new key before it is stopped, so no
    // line names "k1".
    EXPECT_EQ(recording_->lines(), (Lines{"kontagent StopSession k2", "kontagent StartSession k2|0"}));
}

// The counterpart of the test above: StartSession has not been called when the key arrives, so the
// key is kept and reported by the getter, but the adapter waits.
TEST_F(AnalyticsManagerTest, AReKeyInTheBackgroundStartsOnlyWithTheNextSession) {
    withoutClients();
    KestraneAnalyticsManager* m = manager();
    m->InitializeKontagent(2);  // not production: the test flag is 1
    m->ReinitializeKontagent("k1", 0);
    EXPECT_TRUE(recording_->lines().empty());
    EXPECT_EQ(m->GetKontagentKey(), "k1");
    m->StartSession();
    EXPECT_EQ(recording_->lines(), Lines{"kontagent StartSession k1|1"});
}

TEST_F(AnalyticsManagerTest, StoredKeysAndUsersWinOverWhatTheCallerGives) {
    withoutClients();
    // setString takes the value first and the key name second.
    settings()->setString("kk", "KontagentKey");
    settings()->setString("fk", "FlurryKey");
    settings()->setString("ak", "AdjustKey");
    settings()->setString("ih", "IHA_User");
    settings()->setString("aam", "AAM_User");
    KestraneAnalyticsManager* m = manager();
    // Comes before InitializeInHouseAnalytics, which hands the version on; the "2.0" closing the
    // inhouse Initialize line comes from here.
    m->SetVersion("2.0");
    m->InitializeKontagent(1);
    m->InitializeFlurry("passed");
    m->InitializeFlurry("second");  // ignored: the adapter exists
    m->InitializeAdjust("passed", 1);
    m->InitializeInHouseAnalytics("app", 1, "https://t.invalid/tpc-tracker.php");
    // Platform 2 is passed on as "Amazon", while the in-house client above got 1 and so "Android".
    // The user "aam" is the stored AAM_User.
    m->InitializeAAM("app", 2, "2.0", 30);
    m->StartSession();
    EXPECT_EQ(m->GetKontagentKey(), "kk");
    // Both Initialize lines come before any start, so making a client does not start it. The
    // starts follow the manager's own order, with the in-house client first although it was made
    // after Kontagent, Flurry and Adjust.
    EXPECT_EQ(recording_->lines(),
              (Lines{"inhouse Initialize app|ih|Android|https://t.invalid/tpc-tracker.php|2.0",
                     "tracker Initialize app|Amazon|aam|2.0|30", "inhouse StartSession",
                     "kontagent StartSession kk|0", "flurry StartSession", "adjust StartSession",
                     "tracker StartSession"}));
}

TEST_F(AnalyticsManagerTest, DisablingTheABUserAdapterDropsItAndItsStoredKey) {
    KestraneAnalyticsManager* m = manager();
    m->StartSession();
    recording_->clear();
    m->DisableKontagentABUser();
    EXPECT_EQ(recording_->lines(), Lines{"kontagent StopSession ab"});  // released while started
    EXPECT_EQ(settings()->getString("ABUserKontagentKey", "(none)"), "(none)");
    // The adapter no longer exists, so a new key has nowhere to go and both getters answer empty.
    m->ReinitializeKontagentABUser("ab2", 0);
    EXPECT_EQ(m->GetABUserKontagentKey(), "");
    EXPECT_EQ(m->GetABUserKontagentSenterId(), "");
    // Still just the stop line: neither the new key nor the question for a sender id reached the
    // vendor.
    EXPECT_EQ(recording_->lines().size(), 1u);
    m->TrackKontagentEvent("c", "", "", "", "", "", "");
    // An ab line would follow the main one, so main being last shows that the event went to one
    // adapter only.
    EXPECT_EQ(recording_->lines().back(), "kontagent LogEvent main|c||||||");
}

TEST_F(AnalyticsManagerTest, BackgroundStopsThreeClientsAndForegroundStartsThemAll) {
    KestraneAnalyticsManager* m = manager();
    m->StartSession();
    m->StopSession();
    m->StartSession();
    // Used twice, because a return to the foreground must repeat the first start exactly, in the
    // same order.
    const Lines start = {"inhouse StartSession",        "kontagent StartSession main|0",
                         "kontagent StartSession ab|0", "flurry StartSession",
                         "adjust StartSession",         "tracker StartSession"};
    // Six starts, three stops and six starts again, 15 lines in all. Flurry, Adjust and the event
    // tracker get no stop, so they see two starts in a row.
    Lines expected = start;
    for (const char* stop :
         {"inhouse StopSession", "kontagent StopSession main", "kontagent StopSession ab"}) {
        expected.push_back(stop);
    }
    expected.insert(expected.end(), start.begin(), start.end());
    EXPECT_EQ(recording_->lines(), expected);
}

TEST_F(AnalyticsManagerTest, UserIdsReachTheClientsOnlyWhenTheyDiffer) {
    KestraneAnalyticsManager* m = manager();
    // Both sessions stopped: the id is stored, the client keeps its own for now.
    m->ReinitializeInHouseAnalyticsWithUser("glh_1");
    EXPECT_TRUE(recording_->lines().empty());
    EXPECT_EQ(settings()->getString("IHA_User"), "glh_1");

    m->StartSession();
    recording_->clear();
    // A running in-house session is stopped before the id changes and started after it, so the
    // stop still belongs to the old user. The event tracker below only gets the new id, with no
    // restart.
    m->ReinitializeInHouseAnalyticsWithUser("glh_2");
    m->ReinitializeAAMWithUser("glh_2");
    // The same id a second time leaves no line, which is why the expected list has a single
    // tracker SetUserID.
    m->ReinitializeAAMWithUser("glh_2");
    m->SetUserIDToFlurry("2");
    // With the in-house client already made, a new version is passed to it at once.
    m->SetVersion("3.1");
    EXPECT_EQ(recording_->lines(),
              (Lines{"inhouse StopSession", "inhouse SetUserID glh_2", "inhouse StartSession",
                     "tracker SetUserID glh_2", "flurry SetUserID 2", "inhouse setVersion 3.1"}));
    EXPECT_EQ(settings()->getString("AAM_User"), "glh_2");
}

TEST_F(AnalyticsManagerTest, SenderIdsComeFromTheVendorForTheKey) {
    KestraneAnalyticsManager* m = manager();
    EXPECT_EQ(m->GetKontagentSenterId(), desktop::DesktopAnalyticsVendors::senderIdFor("main"));
    EXPECT_EQ(m->GetABUserKontagentSenterId(), desktop::DesktopAnalyticsVendors::senderIdFor("ab"));
    // Guards the two checks above: if both keys gave the same id, they could not tell the adapters
    // apart.
    EXPECT_NE(desktop::DesktopAnalyticsVendors::senderIdFor("main"),
              desktop::DesktopAnalyticsVendors::senderIdFor("ab"));
    // An empty main key is not asked about; an empty A/B key is.
    m->ReinitializeKontagent("", 0);
    m->ReinitializeKontagentABUser("", 0);
    recording_->clear();
    EXPECT_EQ(m->GetKontagentSenterId(), "");
    EXPECT_EQ(m->GetABUserKontagentSenterId(), desktop::DesktopAnalyticsVendors::senderIdFor(""));
    // The single line ends in a space because the key after it is empty. It belongs to the A/B
    // adapter; a question for the main one would have added a second line.
    EXPECT_EQ(recording_->lines(), Lines{"kontagent GetSenderId "});
}

TEST_F(AnalyticsManagerTest, PlatformNames) {
    // The values just outside the range, 4 and -1, give an empty name and not one of the four real
    // ones.
    const std::pair<int, const char*> cases[] = {{0, "iOS"},     {1, "Android"}, {2, "Amazon"},
                                                 {3, "Windows"}, {4, ""},        {-1, ""}};
    for (const auto& [platform, name] : cases) {
        EXPECT_EQ(KestraneAnalyticsManager::GetPlatform(platform), name) << platform;
    }
}

// Every creator answers the one object, of a class it really is.
TEST_F(AnalyticsManagerTest, EveryGetInstanceIsTheSameObjectOfEachClass) {
    auto* slots = kestrane::KESlotsAnalyticsManager::GetInstance();
    auto* poker = kestrane::KEPokerAnalyticsManager::GetInstance();
    auto* bingo = kestrane::KEBingoAnalyticsManager::GetInstance();
    KestraneAnalyticsManager* base = KestraneAnalyticsManager::GetInstance();
    // Compared as base pointers, since pointers to different classes cannot be compared directly
    // and may differ in address even within one object.
    EXPECT_EQ(static_cast<KestraneAnalyticsManager*>(slots), base);
    EXPECT_EQ(static_cast<KestraneAnalyticsManager*>(poker), base);
    EXPECT_EQ(static_cast<KestraneAnalyticsManager*>(bingo), base);
    // An upward cast proves nothing about the object itself. This one is checked at run time and
    // gives null unless the object really is of that class, so the three together show one object
    // that is all of them.
    EXPECT_EQ(dynamic_cast<kestrane::KESlotsAnalyticsManager*>(base), slots);
    EXPECT_EQ(dynamic_cast<kestrane::KEPokerAnalyticsManager*>(base), poker);
    EXPECT_EQ(dynamic_cast<kestrane::KEBingoAnalyticsManager*>(base), bingo);
    // Calls through each pointer reach the same clients.
    slots->TrackSpinButtonTap("M", "3");
    poker->TrackBetMaxWin("high", "50", "900");
    bingo->TrackNoBingo("blue", "4");
    // textsAfter keeps only the lines of the main adapter and cuts off the prefix, so the copies
    // for the other clients do not matter here. The arguments are worked into words, as "high" and
    // "50" become room_high and ante_50, while "900" is the value.
    EXPECT_EQ(recording_->textsAfter("kontagent LogEvent main|"),
              (Lines{"slots_game_action|machine_M|button_press|spin_button|3|1|",
                     "poker_game_action|room_high|ante_50|bet_max||900|",
                     "bingo_game_action|room_blue|cards_4|no_bingo|||"}));
}

}  // namespace
