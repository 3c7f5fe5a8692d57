// The event tracker against the local server's HTTPS listener: the server's clock on every line,
// economy summaries, exactly the reported events removed, frozen reports kept through failures and
// restarts, the stored state kept across runs and moved with a change of user; and the framework's
// twins of both in-house clients on the same workings.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "LMREngine/Analytics/LMRAdvanceAnalyticsManager.h"
#include "LMREngine/Analytics/LMRInHouseAnalytics.h"
#include "LMREngine/Analytics/LMRTrackerFile.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Clock.h"
#include "studio/services/analytics/KEAdvanceAnalyticsManager.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/LogCapture.h"

using kestrane::KEAdvanceAnalyticsManager;
using kestrane::KEAnalyticsEvent;
using testing_support::pumpFramesFor;
using testing_support::pumpFramesUntil;

namespace {

constexpr const char* kReports = "/eventtracker.php";
constexpr std::int64_t kLocalTime = 1'767'268'800;  // 2026-01-01 12:00:00 UTC

class EventTrackerTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        engine::Clock::setFixedMilliseconds(kLocalTime * 1000);
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(true);
        lumora::DeploymentSettings settings;
        settings.eventTrackerHost = server_.httpsBaseUrl();
        settings.extraCABundle = server_.caFile();
        lumora::ServerAddresses::setDeployment(settings);
    }
    void TearDown() override {
        stopTracker();
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(false);
        engine::Clock::useSystemTime();
        lumora::ServerAddresses::Reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }

    // A tracker as the game makes one; again, a new start of the game on the same settings file.
    KEAdvanceAnalyticsManager* startTracker(const std::string& user = "player-1") {
        stopTracker();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        tracker_ = new KEAdvanceAnalyticsManager();
        tracker_->Initialize("app-7", "Android", user, "1.4.0", 30);
        return tracker_;
    }
    void stopTracker() {
        if (tracker_) {
            pumpFramesUntil([this] { return !tracker_->isRequestInFlight(); }, 5000);
            tracker_->release();
            tracker_ = nullptr;
        }
    }
    // StartSession, then frames until the time is known and the first report is answered.
    void startSession() {
        tracker_->StartSession();
        ASSERT_TRUE(pumpFramesUntil(
            [this] { return tracker_->isServerTimeKnown() && !tracker_->isRequestInFlight(); }, 10000));
    }
    void report() {
        tracker_->TimerSync();
        ASSERT_TRUE(pumpFramesUntil([this] { return !tracker_->isRequestInFlight(); }, 10000));
    }
    // Every line the server stored, oldest report first.
    std::vector<std::string> storedLines() {
        std::vector<std::string> lines;
        for (const Json::Value& upload : server_.uploads(kReports)) {
            for (const Json::Value& line : upload["fields"]["eventLines"]) {
                lines.push_back(line.asString());
            }
        }
        return lines;
    }
    std::string type(std::size_t index) { return tracker_->eventAt(index)->type(); }

    testing_support::LocalGameServer server_{testing_support::LocalGameServer::Options{"", true}};
    KEAdvanceAnalyticsManager* tracker_ = nullptr;
};

TEST_F(EventTrackerTest, EveryLineCarriesTheServersClock) {
    startTracker();
    EXPECT_EQ(tracker_->sessionId(), "player-1_" + std::to_string(kLocalTime));
    server_.setClock(kLocalTime + 1000);
    startSession();
    EXPECT_NEAR(static_cast<double>(tracker_->serverTimeOffset()), 1000.0, 1.0);
    tracker_->TrackLevelUp(7, 1500, 0);
    report();

    const Json::Value uploads = server_.uploads(kReports);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]["fields"]["recordCount"].asString(), "1");
    EXPECT_EQ(uploads[0]["fields"]["appPlatform"].asString(), "Android");
    EXPECT_EQ(uploads[0]["fields"]["reportID"].asString().size(), 32u);
    const std::string offsetTime = std::to_string(kLocalTime + tracker_->serverTimeOffset());
    EXPECT_EQ(storedLines(), (std::vector<std::string>{offsetTime + "|APPSTARTUP||||1",
                                                       offsetTime + "|LEVELUP|7|1500|0|1"}));
    EXPECT_EQ(tracker_->queuedEvents(), 0u);

    // Nothing queued: a ping of no records.
    report();
    const Json::Value ping = server_.uploads(kReports)[2]["fields"];
    EXPECT_EQ(ping["recordCount"].asString(), "0");
    EXPECT_EQ(ping["events"].asString(), "");
}

TEST_F(EventTrackerTest, SourcesAndSinksAreSummedInSixtyFourBitsIntoOneLineEach) {
    startTracker();
    startSession();
    for (const std::int64_t amount : {100, 50, 25}) {
        tracker_->TrackCoinSource(amount);
    }
    tracker_->TrackCoinSink(3'000'000'000LL);
    tracker_->TrackSecondarySink(4);
    report();
    const std::vector<std::string> lines = storedLines();
    const std::string at = std::to_string(kLocalTime + tracker_->serverTimeOffset());
    EXPECT_EQ(lines,
              (std::vector<std::string>{at + "|APPSTARTUP||||1", at + "|CURRENCYSOURCE|175|||3",
                                        at + "|CURRENCYSINK|3000000000|||1", at + "|SECONDARYSINK|4|||1"}));
    for (int which = 0; which < aam::LMRTrackerState::kSumCount; ++which) {
        EXPECT_EQ(tracker_->sum(static_cast<aam::LMRTrackerState::Sum>(which)), 0);
    }
}

TEST_F(EventTrackerTest, ExactlyTheReportedEventsLeaveAndAFailedReportGoesAgainUnderItsKey) {
    startTracker();
    startSession();
    tracker_->TrackStandardEvent(KEAnalyticsEvent::NEW_INSTALL);
    tracker_->TrackLoadingStart();
    tracker_->TrackLoadingComplete();
    tracker_->TrackActivityStart("lobby", "", "");
    EXPECT_EQ(tracker_->queuedEvents(), 3u);

    // Three go out and their answer is held; two more are queued meanwhile.
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 400;
    server_.addFault(kReports, "delay", 1, delay);
    tracker_->TimerSync();
    pumpFramesFor(50);
    ASSERT_TRUE(tracker_->isRequestInFlight());
    tracker_->TimerSync();  // a tick while the report is out only logs
    tracker_->TrackPurchase("pack_1", "4.99");
    tracker_->TrackActivityEnd("lobby", 42, "");
    ASSERT_TRUE(pumpFramesUntil([this] { return !tracker_->isRequestInFlight(); }, 10000));
    ASSERT_EQ(tracker_->queuedEvents(), 2u);
    EXPECT_EQ(type(0), "PURCHASE");
    EXPECT_EQ(tracker_->eventAt(0)->text1(), "4.99");
    EXPECT_EQ(tracker_->eventAt(0)->text2(), "pack_1");
    EXPECT_EQ(type(1), "ACTIVITYEND");
    EXPECT_EQ(tracker_->eventAt(1)->text2(), "42");

    // An error page keeps them; the same report goes again and is stored once.
    server_.addFault(kReports, "html404", 1);
    report();
    EXPECT_EQ(tracker_->queuedEvents(), 2u);
    tracker_->TrackStandardEvent("LEVELUP");  // not a standard event: nothing queued
    report();
    EXPECT_EQ(tracker_->queuedEvents(), 0u);
    const Json::Value uploads = server_.uploads(kReports);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[2]["fields"]["recordCount"].asString(), "2");
    EXPECT_EQ(storedLines().size(), 1u + 3u + 2u);
}

TEST_F(EventTrackerTest, StoredEventsComeBackBeforeTheStartAndTextsSurviveTheirLine) {
    startTracker();
    // No server time: nothing is reported, everything stays stored.
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return tracker_->isServerTimeKnown(); }, 10000));
    const std::string awkward = "a|b\nc \\ d";
    tracker_->TrackActivityStart(awkward, "x|", "");
    for (int i = 0; i < 3; ++i) {
        tracker_->TrackLevelUp(i, 0, 0);
    }
    // A source before the next run's start must not replace the stored events.
    startTracker();
    tracker_->TrackCoinSource(10);
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return tracker_->isServerTimeKnown(); }, 10000));
    ASSERT_EQ(tracker_->queuedEvents(), 6u);
    const char* types[] = {"APPSTARTUP", "ACTIVITYSTART", "LEVELUP", "LEVELUP", "LEVELUP", "APPSTARTUP"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(type(i), types[i]) << i;
    }
    EXPECT_EQ(tracker_->eventAt(1)->text1(), awkward);
    EXPECT_EQ(tracker_->eventAt(1)->text2(), "x|");
    EXPECT_EQ(tracker_->eventAt(1)->time(), kLocalTime);
    EXPECT_EQ(tracker_->sum(aam::LMRTrackerState::kCoinSourceAmount), 10);

    report();
    const std::vector<std::string> lines = storedLines();
    ASSERT_EQ(lines.size(), 7u);  // the six and the summary; the escaped line feed keeps one line
    EXPECT_EQ(lines[1], std::to_string(kLocalTime) + "|ACTIVITYSTART|a\\|b\\nc \\\\ d|x\\|||1");
    const KEAnalyticsEvent* back = KEAnalyticsEvent::ParseFromString(lines[1]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text1(), awkward);
    EXPECT_EQ(KEAnalyticsEvent::ParseFromString("1|2|3"), nullptr);
}

TEST_F(EventTrackerTest, AReportOutAtARestartGoesAgainUnderItsKeyAndIsStoredOnce) {
    startTracker();
    startSession();
    tracker_->TrackLevelUp(2, 100, 0);
    tracker_->TrackLevelUp(3, 200, 0);
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 1500;
    server_.addFault(kReports, "delay", 1, delay);
    tracker_->TimerSync();
    ASSERT_TRUE(pumpFramesUntil([&] { return server_.requests().size() >= 3; }, 5000));

    // The game dies with the report out: the next start sends it first, under the same key.
    tracker_->release();
    tracker_ = nullptr;
    startTracker();
    startSession();
    pumpFramesFor(1700);
    report();
    const std::vector<std::string> lines = storedLines();
    ASSERT_EQ(lines.size(), 1u + 2u + 1u) << "the held report, stored once, then the new start";
    EXPECT_NE(lines[1].find("|LEVELUP|2|"), std::string::npos);
    EXPECT_NE(lines[3].find("|APPSTARTUP|"), std::string::npos);
    EXPECT_EQ(tracker_->queuedEvents(), 0u);
}

TEST_F(EventTrackerTest, AChangeOfUserMovesTheStoredStateToTheNewKey) {
    startTracker();
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return tracker_->isServerTimeKnown(); }, 10000));
    tracker_->TrackLevelUp(2, 0, 0);
    const std::string oldKey = tracker_->stateKey();
    EXPECT_EQ(oldKey, "LMRAAM_app-7_player-1");
    tracker_->SetUserID("player-2");
    EXPECT_EQ(tracker_->sessionId(), "player-2_" + std::to_string(kLocalTime));
    EXPECT_FALSE(documents_.exists(aam::LMRTrackerFile::FileNameFor(oldKey)));
    EXPECT_TRUE(documents_.exists(aam::LMRTrackerFile::FileNameFor("LMRAAM_app-7_player-2")));

    startTracker("player-2");
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return tracker_->isServerTimeKnown(); }, 10000));
    ASSERT_EQ(tracker_->queuedEvents(), 3u);
    EXPECT_EQ(type(1), "LEVELUP");
    EXPECT_EQ(tracker_->reportInterval(), 30);

    // Before the start events are refused; a second Initialize after it is too.
    testing_support::LogCapture log;
    KEAdvanceAnalyticsManager early;
    early.TrackLevelUp(1, 0, 0);
    EXPECT_EQ(early.queuedEvents(), 0u);
    EXPECT_TRUE(log.contains("ERROR: LMRAdvancedAnalyticsManager is not initialized yet."));
    tracker_->Initialize("other", "Android", "player-3", "9", 5);
    EXPECT_TRUE(log.contains("ERROR: LMRAdvancedAnalyticsManager cannot be re-initialized!"));
    EXPECT_EQ(tracker_->GetUserId(), "player-2");
}

// The state lives in a file of its own: each event and source is in it as its call returns (a
// crash with no frame passed loses none), and a state an older build kept in the stored settings
// is read from there once and moved out of them. A user id from outside names no other folder.
TEST_F(EventTrackerTest, EventsAreStoredAsTheyComeAndAnOlderBuildsStateMovesOutOfTheSettings) {
    const std::string key = "LMRAAM_app-7_player-1";
    documents_.write(
        lumora::LMRUserDefaults::kFileName,
        R"({"other":"kept","LMRAAM_app-7_player-1":{"_eventArray":["1767268000|LEVELUP|4|0|0|1"],)"
        R"("_coinSourceCount":1,"_coinSourceAmount":7}})");
    startTracker();
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_EQ(tracker_->queuedEvents(), 2u);
    EXPECT_EQ(type(0), "LEVELUP");
    EXPECT_EQ(tracker_->eventAt(0)->time(), 1767268000);
    EXPECT_EQ(tracker_->sum(aam::LMRTrackerState::kCoinSourceAmount), 7);
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->haveString(key));
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString("other", ""), "kept");
    EXPECT_TRUE(documents_.exists(aam::LMRTrackerFile::FileNameFor(key)));

    // Events and sources, then a new start while this tracker still lives, as a crash leaves it.
    tracker_->TrackLevelUp(5, 0, 0);
    tracker_->TrackCoinSource(3);
    tracker_->TrackLevelUp(6, 0, 0);
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    auto* restarted = new KEAdvanceAnalyticsManager();
    restarted->Initialize("app-7", "Android", "player-1", "1.4.0", 30);
    server_.addFault("/time.php", "html404", 1);
    restarted->StartSession();
    ASSERT_EQ(restarted->queuedEvents(), 5u);
    const std::vector<std::string> texts = {"4", "", "5", "6", ""};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(restarted->eventAt(i)->text1(), texts[i]) << i;
    }
    EXPECT_EQ(restarted->eventAt(4)->type(), "APPSTARTUP");
    EXPECT_EQ(restarted->sum(aam::LMRTrackerState::kCoinSourceAmount), 10);
    EXPECT_EQ(restarted->sum(aam::LMRTrackerState::kCoinSourceCount), 2);
    ASSERT_TRUE(pumpFramesUntil(
        [&] { return restarted->isServerTimeKnown() && tracker_->isServerTimeKnown(); }, 10000));
    restarted->release();

    EXPECT_EQ(aam::LMRTrackerFile::FileNameFor("LMRAAM_app/../x_\\u"), "LMRAAM_app%2F..%2Fx_%5Cu.json");
}

// The framework's twins: the in-house client's twelve-member records uploaded every 30 s without a
// session, and the event tracker that starts at its Initialize and shares the studio's state.
TEST_F(EventTrackerTest, TheFrameworksTwinsWorkOnTheSameCode) {
    lumora::NetworkSettings::setExtraCABundle(server_.caFile());
    lumora::LMRInHouseAnalytics::Initialize("app-7", "player-1", "Android",
                                            server_.httpsBaseUrl() + "tpc-tracker.php");
    lumora::LMRInHouseAnalytics* inHouse = lumora::LMRInHouseAnalytics::GetInStance();
    inHouse->RestoreForTesting();
    lumora::LMRInHouseAnalytics::TrackInhouseAnalytics("game_action", "spin", "", "", "", "", "100", "",
                                                       "last");
    engine::Clock::advanceMilliseconds(30'000);
    lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
    ASSERT_TRUE(pumpFramesUntil([&] { return inHouse->queuedRecords() == 0; }, 10000));
    const Json::Value uploads = server_.uploads("/tpc-tracker.php");
    ASSERT_EQ(uploads.size(), 1u);
    const Json::Value record = uploads[0]["fields"]["records"][0];
    EXPECT_EQ(record.size(), 12u);
    EXPECT_EQ(record["other"].asString(), "last");
    EXPECT_FALSE(record.isMember("opt_counter"));
    EXPECT_FALSE(record.isMember("version"));

    // The studio's tracker leaves an event stored; the twin, for the same app and user, finds it.
    startTracker();
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return tracker_->isServerTimeKnown(); }, 10000));
    tracker_->TrackLevelUp(9, 0, 0);
    stopTracker();
    testing_support::LogCapture log;
    aam::LMRAdvanceAnalyticsManager* twin = aam::LMRAdvanceAnalyticsManager::GetInstance();
    server_.addFault("/time.php", "html404", 1);
    twin->Initialize("app-7", "Android", "player-1", "1.4.0", 30);
    EXPECT_TRUE(twin->isInitialised());
    ASSERT_EQ(twin->queuedEvents(), 3u);
    EXPECT_EQ(twin->eventAt(1)->type(), "LEVELUP");
    EXPECT_EQ(twin->eventAt(2)->type(), "APPSTARTUP");
    twin->Initialize("app-7", "Android", "", "1.4.0", 30);
    EXPECT_TRUE(log.contains("ERROR: LMRAdvancedAnalyticsManager cannot be re-initialized!"));
    ASSERT_TRUE(pumpFramesUntil([&] { return twin->isServerTimeKnown(); }, 10000));
    twin->TrackCoinSource(5);
    // What the twin stores the studio's tracker reads.
    startTracker();
    server_.addFault("/time.php", "html404", 1);
    tracker_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return tracker_->isServerTimeKnown(); }, 10000));
    EXPECT_EQ(tracker_->queuedEvents(), 4u);
    EXPECT_EQ(tracker_->sum(aam::LMRTrackerState::kCoinSourceAmount), 5);
}

}  // namespace
