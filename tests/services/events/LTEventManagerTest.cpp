// The limited-time event manager against the local server with events and resources of the test's
// own: the request, the fetch order, downloads into "LtemResources", unpacking, names, retries at
// their back-off times, checksums, refused addresses and a reload during a download.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/platform/Clock.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/services/downloads/DownloadTestSupport.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ZipWriter.h"

namespace download_test {
namespace {

using kestrane::LTEMEventVO;
using kestrane::LTEventManager;
using kestrane::LTEventManagerEvents;
using testing_support::LocalGameServer;
using testing_support::pumpFramesUntil;

// Start of the fixed engine clock in seconds; setFixedMilliseconds takes it times 1000.
constexpr std::int64_t kNow = 1782907200;

LTEventManager* manager() {
    return LTEventManager::GetInstance();
}

// Builds one event as the server lists it. The offer inside has availability 0, so it is on
// without start or end times, and whether an event gets enabled depends here on its resource
// alone.
Json::Value eventRow(const std::string& id, const std::string& type, const std::string& assetUrl) {
    Json::Value event(Json::objectValue);
    event["eventId"] = id;
    event["type"] = type;
    event["assetUrl"] = assetUrl;
    event["checksum"] = "";
    event["remainingTime"] = 3600;
    event["data"]["availabilityType"] = 0;
    event["data"]["offerType"] = 1;
    return event;
}

// Joins a real local server with a clock and timer pool driven by hand: downloads take real time
// and need frames pumped, while retries wait for the test to move the clock and run a pass.
class LTEventManagerTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        // Shortens the network code's second to 50 ms so that its waits pass quickly. The retry
        // delays are not affected, as they follow the fixed engine clock.
        lumora::NetworkSettings::setMillisecondsPerSecond(50);
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(true);
        lumora::LMRTimerPool::GetTimerPool()->ResumeTimer();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        // Makes the client store resources under HD names, which is why the tests look for
        // "a-hd.zip" and "promo-hd.png".
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
        // The player id that goes out with the request for events, where the first test finds it
        // again.
        lumora::LMRUserDefaults::standardUserDefaults()->setString("1001", "KE_ID_KEY");
        kestrane::KEUserDataManager::GetInstance()->Reset();
        manager()->Reset();
        // Three kinds of resource: a plain picture, an archive with its file at the top, and an
        // archive with its file inside a folder, whose path must survive unpacking.
        data_.addFile("events/promo.png", "promo art");
        ASSERT_TRUE(testing_support::writeZip(data_.file("events/a.zip"), {{"a_popup.png", "popup art a"}}));
        ASSERT_TRUE(
            testing_support::writeZip(data_.file("events/b.zip"), {{"b/b_popup.png", "popup art b"}}));
    }
    void TearDown() override {
        // The Reset comes first, and frames are pumped after it so that work still under way can
        // finish before the clock and addresses are put back.
        manager()->Reset();
        testing_support::pumpFramesFor(30);
        engine::Clock::setFixedMilliseconds((kNow + 100000) * 1000);
        // The clock is 100000 s ahead, far past the longest retry delay of 8 s, so timers left
        // over from a test are due in this pass and do not linger for the next one.
        lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
        testing_support::pumpFramesFor(5);
        engine::Clock::useSystemTime();
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(false);
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(false);
        kestrane::KEUserDataManager::GetInstance()->Reset();
        // These settings are shared by the whole process; without this, later tests would keep
        // calling a server that is gone.
        lumora::ServerAddresses::Reset();
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
        DesktopFilesTest::TearDown();
    }

    // Starts the server on the events and points the client at it; a new load.
    void serve(const std::vector<Json::Value>& events) {
        Json::Value file(Json::objectValue);
        file["events"] = Json::Value(Json::arrayValue);
        for (const Json::Value& event : events) file["events"].append(event);
        // The file has to be in place before the server is started on the folder.
        data_.write("events.json", Json::writeString(Json::StreamWriterBuilder(), file));
        server_ = std::make_unique<LocalGameServer>(data_.path());
        // The base address must be set first, because the RPC address on the next line is taken
        // from ServerAddresses.
        lumora::ServerAddresses::setGameServerBase(server_->baseUrl());
        lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
        // Begins a new load but asks for nothing yet; a test sends the request itself with
        // GetEvents.
        manager()->InitWithPlatform("android", "2.5");
    }
    // Counts the GET requests the server saw for exactly this path, so a retry adds one and an
    // escaped spelling counts as a different path.
    int gets(const std::string& path) const {
        int count = 0;
        for (const Json::Value& request : server_->requests()) {
            count += request["httpMethod"].asString() == "GET" && request["path"].asString() == path;
        }
        return count;
    }
    int fetches() const { return static_cast<int>(server_->requests("TimeEventData.getEvents").size()); }
    static void until(const std::function<bool()>& done, const char* what) {
        // A timeout is recorded as a failure but does not stop the test, so the checks after it
        // still run.
        EXPECT_TRUE(pumpFramesUntil(done, 20000)) << what;
    }
    std::string resource(const std::string& name) const { return documents_.file("LtemResources/" + name); }
    // Looks in the list of events as fetched, which also holds those never enabled; GetEventData
    // finds only the enabled ones. Gives null for an unknown type or an index past the end, and
    // the pointer stays the list's.
    static LTEMEventVO* fetched(const std::string& type, std::size_t index) {
        auto* list = dynamic_cast<engine::Array*>(manager()->getEvents()->objectForKey(type));
        return list && index < list->count() ? static_cast<LTEMEventVO*>(list->objectAt(index)) : nullptr;
    }

    // Declared before the server, so it is destroyed after it and the folder remains as long as
    // the server may read from it.
    ServerData data_;
    std::unique_ptr<LocalGameServer> server_;
    // One log for all four notices keeps their order across names. An entry is the notice's name,
    // followed by a colon and the event type where one is sent along.
    testing_support::NotificationLog log_{
        {LTEventManagerEvents::EventsFetched(), LTEventManagerEvents::NoEvents(),
         LTEventManagerEvents::EventDownloaded(), LTEventManagerEvents::EventFetchingFailed()}};
    // Collects the error reports queued by the client, so tests can tell a failure that was
    // reported from one that passed silently.
    testing_support::NotificationLog reports_{{kestrane::KEInhouseErrorEvents::AddToQueue()}};
};

// Of five events three end up enabled: the one without a resource and the one with a refused
// address stay out, and neither holds up the others.
TEST_F(LTEventManagerTest, PopupEventsAreFetchedTogetherUnpackedAndEnabled) {
    // An address with a percent escape is refused before any request is made, which leaves one
    // error report naming it.
    Json::Value hostile = eventRow("bad", "popup", "events/we%20ird.png");
    serve({eventRow("a", "popup", "events/a.zip"), eventRow("b", "popup", "events/b.zip"),
           eventRow("promo", "popup", "events/promo.png"), eventRow("bare", "popup", ""), hostile});
    // The first archive is held back: the others do not wait for it.
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 400;
    server_->addFault("/events/a.zip", "delay", 1, delay);
    std::vector<std::string> enabled;
    testing_support::NotificationLog enabledLog({LTEventManagerEvents::EventEnabled()});
    manager()->GetEvents("popup");
    EXPECT_EQ(manager()->getEventType(), "popup");
    // The held-back archive is among the three, so this wait also covers the slowest download.
    until([&] { return manager()->getEnabledEvents()->count() == 3; }, "three events enabled");
    // Leaves room for a surplus notice or request to turn up; the exact counts below would
    // otherwise be taken too early.
    testing_support::pumpFramesFor(50);

    // The request: type, the player's id, platform and version, by the client's rule for texts
    // (those that read as numbers go as numbers), closed by its null.
    const Json::Value params = server_->paramsOf("TimeEventData.getEvents");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0][0].asString(), "popup");
    EXPECT_EQ(params[0][1].asString(), "1001");
    EXPECT_EQ(params[0][2].asString(), "android");
    // The version was given as the text "2.5" and arrives as a number, just like the player id.
    EXPECT_DOUBLE_EQ(params[0][3].asDouble(), 2.5);
    std::vector<std::string> types;
    const Json::Value requests = server_->requests("TimeEventData.getEvents");
    for (const Json::Value& type : requests[0]["paramTypes"]) {
        types.push_back(type.asString());
    }
    EXPECT_EQ(types, (std::vector<std::string>{"string", "number", "string", "number", "null"}));

    // HD names; archives unpacked beside themselves, pictures kept as they came.
    EXPECT_EQ(readBytes(resource("a_popup.png")), "popup art a");
    EXPECT_EQ(readBytes(resource("b/b_popup.png")), "popup art b");
    // The archive itself stays in the folder after it has been unpacked.
    EXPECT_TRUE(exists(resource("a-hd.zip")));
    EXPECT_EQ(readBytes(resource("promo-hd.png")), "promo art");
    EXPECT_EQ(manager()->GetEventData("promo")->getFileLocalPath(), resource("promo-hd.png"));
    // A file that came out of an archive is found under its own name, with no HD ending added.
    EXPECT_EQ(LTEventManager::ResourceFullPath("a_popup.png"), resource("a_popup.png"));
    for (const char* id : {"a", "b", "promo"}) {
        ASSERT_NE(manager()->GetEventData(id), nullptr) << id;
        EXPECT_TRUE(manager()->GetEventData(id)->getCanUseEvent()) << id;
    }
    EXPECT_EQ(manager()->GetEventData("bare"), nullptr);
    EXPECT_EQ(manager()->GetEventData("bad"), nullptr);
    // Counts both the escaped and the decoded spelling, so a request would be noticed whichever
    // way the server recorded it.
    EXPECT_EQ(gets("/events/we%20ird.png") + gets("/events/we ird.png"), 0);
    ASSERT_EQ(reports_.entries().size(), 1u);
    EXPECT_NE(reports_.entries()[0].find("we%20ird.png"), std::string::npos);
    // Each enabled once, the held-back archive too.
    ASSERT_EQ(enabledLog.entries().size(), 3u);
    // Three downloads for five events, and no failure notice: the refused address shows up in the
    // error reports, not here.
    EXPECT_EQ(log_.entries(),
              (std::vector<std::string>{
                  LTEventManagerEvents::EventsFetched() + ":popup", LTEventManagerEvents::EventDownloaded(),
                  LTEventManagerEvents::EventDownloaded(), LTEventManagerEvents::EventDownloaded()}));
    // The refused event still stands in the fetched list, in the server's order, though it was
    // never enabled.
    EXPECT_EQ(fetched("popup", 4)->getEventId(), "bad");
    // The same object serves both lists; enabling makes no copy.
    EXPECT_EQ(manager()->GetEventData("a"), fetched("popup", 0));
    EXPECT_EQ(fetches(), 1);
}

// An empty answer for "popup" makes the manager ask for "newplayeroffer" by itself, once in a
// load. The test then tries to provoke a second ask, and finally starts a new load, which may ask
// again.
TEST_F(LTEventManagerTest, NewPlayerOffersAreAskedForOncePerLoad) {
    // The server knows only a new player offer, so asking for "popup" brings back no events.
    serve({eventRow("np", "newplayeroffer", "events/promo.png")});
    manager()->GetEvents("popup");
    until([&] { return manager()->GetEventData("np") != nullptr; }, "the new player offer enabled");
    testing_support::pumpFramesFor(30);
    // The order shows the chain: the empty popup reply is announced first, then the follow-up's
    // events, then its download.
    EXPECT_EQ(log_.entries(),
              (std::vector<std::string>{LTEventManagerEvents::NoEvents(),
                                        LTEventManagerEvents::EventsFetched() + ":newplayeroffer",
                                        LTEventManagerEvents::EventDownloaded()}));
    const Json::Value params = server_->paramsOf("TimeEventData.getEvents");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1][0].asString(), "newplayeroffer");

    // A reply filed under "popup" (its last event says so) brings no second ask, neither from the
    // manager nor from whoever hears of it.
    log_.clear();
    // Hands the manager a reply directly, without a request. The last row's type names the whole
    // reply, so "m1" is filed under "popup" although its own type is "newplayeroffer".
    manager()->GetEventSucess(testing_support::parseObject(R"({"events":[
        {"eventId":"m1","type":"newplayeroffer","assetUrl":""},
        {"eventId":"m2","type":"popup","assetUrl":""}]})"));
    // Even an outright call sends nothing, as this load has already asked for that type.
    manager()->GetEvents("newplayeroffer");
    // Gives a wrongly sent request time to reach the server before the count is checked.
    testing_support::pumpFramesFor(100);
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(fetched("popup", 0)->getEventId(), "m1");
    EXPECT_EQ(fetched("popup", 1)->getEventId(), "m2");
    EXPECT_EQ(log_.entries(), std::vector<std::string>{LTEventManagerEvents::EventsFetched() + ":popup"});

    // An empty reply of another type only says so; a new load may ask again.
    log_.clear();
    manager()->GetEvents("other");
    until([&] { return !log_.entries().empty(); }, "the empty reply");
    EXPECT_EQ(log_.entries(), std::vector<std::string>{LTEventManagerEvents::NoEvents()});
    // One request for "other" and no follow-up, which makes three in all.
    EXPECT_EQ(fetches(), 3);
    manager()->InitWithPlatform("android", "2.5");
    manager()->GetEvents("newplayeroffer");
    until([&] { return fetches() == 4; }, "a new load's ask");
}

// A failed resource gets one first try and up to three more, each after twice the wait of the one
// before. Success at any try enables the event without a report; after the fourth failure the
// client gives up and reports once.
TEST_F(LTEventManagerTest, FailedResourcesAreTriedAgainAfterTwoFourAndEightSeconds) {
    struct Case {
        const char* fault;
        // How many requests the server spoils. With two the third succeeds, so three requests are
        // made; with four every try fails, and no fifth is made.
        int times;
        int requests;
        bool enabled;
    };
    const Case cases[] = {
        {"html404", 2, 3, true},
        {"html404", 4, 4, false},
        {"corrupt", 1, 2, true},  // a byte flipped: the checksum does not match
    };
    Json::Value checked = eventRow("a", "popup", "events/a.zip");
    serve({checked});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " x" + std::to_string(c.times));
        // Removes what the case before unpacked, as the check for "a_popup.png" would otherwise
        // pass on an old file.
        std::filesystem::remove_all(documents_.file("LtemResources"));
        // Starts a new load for each case, before the server's records are cleared, so that the
        // counts below begin at zero.
        manager()->InitWithPlatform("android", "2.5");
        server_->clearRequests();
        server_->clearFaults();
        reports_.clear();
        Json::Value extra(Json::objectValue);
        extra["bytes"] = 40;
        server_->addFault("/events/a.zip", c.fault, c.times, extra);
        // Moves on with each retry: the tries after the first come at +2, +6 and +14 s, since
        // every delay counts from the failure before it.
        std::int64_t now = kNow;
        engine::Clock::setFixedMilliseconds(now * 1000);
        manager()->GetEvents("popup");
        until([&] { return fetched("popup", 0) != nullptr; }, "the events");
        LTEMEventVO* event = fetched("popup", 0);
        EXPECT_FALSE(event->getChecksum().empty());  // the server's digest of the archive
        const double delays[] = {2, 4, 8};
        for (int attempt = 1; attempt < c.requests; ++attempt) {
            // The failure has to arrive through real network traffic and pumped frames first;
            // until then there is no timer for a pass to fire.
            until([&] { return event->retryTimer() != nullptr; }, "a retry scheduled");
            EXPECT_EQ(gets("/events/a.zip"), attempt);
            EXPECT_DOUBLE_EQ(event->retryTimer()->getDuration(), delays[attempt - 1]);
            // Not a moment early.
            engine::Clock::setFixedMilliseconds((now + static_cast<std::int64_t>(delays[attempt - 1]) - 1) *
                                                1000);
            // The clock stands one second short of the delay, at +1 s for the first retry, so this
            // pass must not send anything.
            lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
            testing_support::pumpFramesFor(20);
            EXPECT_EQ(gets("/events/a.zip"), attempt);
            now += static_cast<std::int64_t>(delays[attempt - 1]);
            engine::Clock::setFixedMilliseconds(now * 1000);
            // With the clock exactly at the delay, the same kind of pass now sends the next
            // request.
            lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
            until([&] { return gets("/events/a.zip") == attempt + 1; }, "the next try");
        }
        // After the last try no further request marks the end, so the event's own state is what to
        // wait for.
        until([&] { return !event->isDownloading(); }, "the last try's outcome");
        testing_support::pumpFramesFor(30);
        EXPECT_EQ(gets("/events/a.zip"), c.requests);
        EXPECT_EQ(manager()->GetEventData("a") != nullptr, c.enabled);
        EXPECT_EQ(exists(resource("a_popup.png")), c.enabled);
        EXPECT_EQ(event->retryTimer(), nullptr);
        if (c.enabled) {
            EXPECT_TRUE(reports_.entries().empty());
        } else {
            ASSERT_EQ(reports_.entries().size(), 1u);
            EXPECT_NE(reports_.entries()[0].find("/events/a.zip"), std::string::npos);
        }
        // The next case needs the server address and the player id in place after this Reset, so
        // both are set again below.
        manager()->Reset();
        lumora::ServerAddresses::setGameServerBase(server_->baseUrl());
        lumora::LMRUserDefaults::standardUserDefaults()->setString("1001", "KE_ID_KEY");
    }
}

// A new load begins while an archive is still on its way. The late reply must neither be written
// into the new folder nor enable its event.
TEST_F(LTEventManagerTest, AReloadDuringADownloadLeavesTheNewFolderWithoutIt) {
    serve({eventRow("a", "popup", "events/a.zip")});
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 300;
    server_->addFault("/events/a.zip", "delay", 1, delay);
    testing_support::NotificationLog enabledLog({LTEventManagerEvents::EventEnabled()});
    manager()->GetEvents("popup");
    // Waits until the server has the request, so the reload surely falls within the 300 ms for
    // which the reply is held.
    until([&] { return gets("/events/a.zip") == 1; }, "the download under way");
    manager()->InitWithPlatform("android", "2.5");
    // Keeps pumping well past the held reply, so that a late file or notice would have shown
    // itself by the checks below.
    testing_support::pumpFramesFor(600);
    // The folder must exist and be empty: the new load made it afresh, and nothing from the
    // abandoned download was put there.
    EXPECT_TRUE(std::filesystem::is_directory(documents_.file("LtemResources")));
    EXPECT_TRUE(std::filesystem::is_empty(documents_.file("LtemResources")));
    EXPECT_TRUE(enabledLog.entries().empty());
    EXPECT_EQ(manager()->GetEventData("a"), nullptr);
    // The earlier event is still in the fetched list after the reload, but must not be left marked
    // as downloading.
    EXPECT_FALSE(fetched("popup", 0)->isDownloading());
}

}  // namespace
}  // namespace download_test
