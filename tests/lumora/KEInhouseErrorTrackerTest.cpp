// The error tracker: reports filed on the GL thread, queued live and in the stored settings, and
// delivered one at a time over HTTPS to the local server's error tracker, kept through failures and
// restarts until the tracker confirms them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorQueueObject.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Clock.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/ErrorReportText.h"
#include "tests/support/FramePump.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/LogCapture.h"

using kestrane::KEInhouseErrorEvents;
using kestrane::KEInhouseErrorTracker;
using testing_support::pumpFramesFor;
using testing_support::pumpFramesUntil;

namespace {

// The path under which the server records uploads and matches faults; the tests also pick the
// tracker's requests out of the full list by it.
constexpr const char* kEndpoint = "/error_tracker.php";

// One frame of the game: fired notifications are delivered first and the pool is drained after, so
// autoreleased objects made since the last frame still exist while observers run.
void frame() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    engine::AutoreleasePool::instance().drain();
}

KEInhouseErrorTracker* tracker() {
    return KEInhouseErrorTracker::GetInstance();
}

// Copies what it needs as text during delivery, so nothing here points at a report after the
// frame's drain. Both lists grow by one per notification and share their index.
class QueueListener : public engine::Object {
public:
    void onAdd(engine::Object* report) {
        reports.push_back(testing_support::errorReportJson(report));
        const engine::Dictionary* params = testing_support::errorReportOf(report);
        // The keys are kept apart from the JSON text because that text leaves report_id out. A
        // report that can't be unpacked adds an empty list, which keeps the indexes in step.
        keys.push_back(params ? params->keys() : std::vector<std::string>());
    }
    std::vector<std::string> reports;
    std::vector<std::vector<std::string>> keys;
};

// A fresh documents folder and settings store, and the tracker started again on them, pointed at a
// server through the deployment's error tracker host.
class ErrorTrackerTest : public testing_support::DesktopFilesTest {
protected:
    // The order counts: the base class sets up the files, the old settings object is dropped so
    // that the next access reads from there, and frame() delivers leftover notifications before
    // the tracker restarts on the empty store.
    void SetUp() override {
        DesktopFilesTest::SetUp();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        frame();
        tracker()->RestartForTesting();
    }
    void TearDown() override {
        // Gives a send that is still out up to 5 s to finish, so its answer does not arrive in the
        // next test. The result is not checked; teardown goes on either way.
        pumpFramesUntil([] { return !tracker()->isSending(); }, 5000);
        // Manual timers and the fixed clock are process-wide and are set by the retry tests, so
        // they are undone here even when a test stops early at an ASSERT.
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(false);
        engine::Clock::useSystemTime();
        tracker()->RestartForTesting();
        frame();
        lumora::ServerAddresses::Reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }

    // Call this before initialize(), which lets sending begin: the host and the certificate file
    // have to be in place for the first connection.
    void pointAt(const std::string& host, const std::string& caFile) {
        lumora::DeploymentSettings settings;
        settings.errorTrackerHost = host;
        settings.extraCABundle = caFile;
        lumora::ServerAddresses::setDeployment(settings);
    }
    // The four values come back in the uploads as user_id, app_id, platform and version, in that
    // argument order.
    void initialize() { tracker()->Initialize("player-1", "app-7", "Android", "1.2.3"); }
    // A new start of the game: the settings read from their file again and the tracker restored.
    void restart() {
        // The store is dropped before the tracker restarts. The other way round, the tracker would
        // restore from the object still in memory and not from what had been written.
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        tracker()->RestartForTesting();
    }
    // Null if the key is missing or holds something else. Ask again after restart(), which
    // replaces the store that the earlier array came from.
    engine::Array* stored() {
        return dynamic_cast<engine::Array*>(lumora::LMRUserDefaults::standardUserDefaults()->getCCObject(
            KEInhouseErrorTracker::kStoredQueueKey));
    }
};

TEST_F(ErrorTrackerTest, ReportsAreFiledInTheirKeyOrderAndTakenInNextFrame) {
    // Observers register under these texts, so the names are pinned here.
    EXPECT_EQ(KEInhouseErrorEvents::AddToQueue(), "KEInhouseErrorEvents::AddToQueue");
    EXPECT_EQ(KEInhouseErrorEvents::CallErrorTracking(), "KEInhouseErrorEvents::CallErrorTracking");
    EXPECT_EQ(KEInhouseErrorEvents::ErrorTrackingCalled(), "KEInhouseErrorEvents::ErrorTrackingCalled");
    EXPECT_STRNE(KEInhouseErrorTracker::errorOwnerId(), "");

    auto* listener = new QueueListener();
    auto* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    // Registered before the first report is filed, so that the listener sees both.
    center->addObserver(listener, &QueueListener::onAdd, KEInhouseErrorEvents::AddToQueue());

    tracker()->TrackErrorMessage("Texture_Loading_Error", "cannot load \"a\\b.png\"\n", "owner");
    // The second overload takes a reply dictionary, whose JSON text becomes the message.
    engine::Dictionary* reply = engine::Dictionary::create();
    reply->setObject(lumora::LMRString::createWithRawString("no \"coins\""), "error");
    tracker()->TrackErrorMessage("Purchase Failed", reply, "");
    // Filing a report just fires a notification. The listener and the tracker's own queue both see
    // it when the next frame delivers.
    EXPECT_TRUE(listener->reports.empty());
    EXPECT_EQ(tracker()->queuedCount(), 0u);
    // In the second text below the quotes are escaped twice, once when the reply is written as
    // JSON and once when that JSON becomes a string in the report: "coins" turns into \"coins\"
    // and then \\\"coins\\\".
    frame();

    // Texts are held escaped, so each report writes as valid JSON; the dictionary form's message is
    // the reply's JSON text.
    EXPECT_EQ(
        listener->reports,
        (std::vector<std::string>{
            R"({"error_message":"cannot load \"a\\b.png\"\n","error_tag":"Texture_Loading_Error","owner_id":"owner"})",
            R"({"error_tag":"Purchase Failed","owner_id":"","error_message":"{\"error\":\"no \\\"coins\\\"\"}"})"}));
    // The two overloads fill the dictionary in different orders, message first here and message
    // last for the reply form. The order matters because the form body follows it.
    EXPECT_EQ(listener->keys[0],
              (std::vector<std::string>{"error_message", "error_tag", "owner_id", "report_id"}));
    EXPECT_EQ(listener->keys[1],
              (std::vector<std::string>{"error_tag", "owner_id", "error_message", "report_id"}));
    // Both wait, live and stored, while sending is off.
    EXPECT_EQ(tracker()->queuedCount(), 2u);
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(stored()->count(), 2u);
    EXPECT_FALSE(tracker()->isSending());

    // The observer is removed before the release, so the centre keeps no entry for a listener that
    // is gone.
    center->removeObserver(listener, KEInhouseErrorEvents::AddToQueue());
    listener->release();
}

TEST_F(ErrorTrackerTest, TheFormBodySendsRawTextsPercentEncodedInKeyOrder) {
    // The dictionary keeps the order of insertion, which is the order of the fields in the body.
    engine::Dictionary* report = engine::Dictionary::create();
    report->setObject(lumora::LMRString::createWithRawString("a & b = \"c\"\n+%"), "error_message");
    report->setObject(lumora::LMRString::createWithRawString("Tag"), "error_tag");
    report->setObject(lumora::LMRString::createWithRawString(""), "owner_id");
    // The values are encoded from the raw text and not from the escaped form they are held in: the
    // quote becomes %22 with no backslash before it. A space becomes %20, and a real plus becomes
    // %2B, since form decoding would read a bare plus as a space. A field with no text still
    // appears with its equals sign.
    EXPECT_EQ(kestrane::KEInhouseErrorQueueObject::GetAsURLParam(report),
              "error_message=a%20%26%20b%20%3D%20%22c%22%0A%2B%25&error_tag=Tag&owner_id=");
    EXPECT_EQ(kestrane::KEInhouseErrorQueueObject::GetAsURLParam(nullptr), "");
}

TEST_F(ErrorTrackerTest, ReportsFiledBeforeInitializeGoOldestFirstOneAtATimeOverHttps) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    pointAt(server.httpsBaseUrl(), server.caFile());
    // Each answer is held back, so a second report sent before the first's answer would overlap it.
    constexpr int kHoldMs = 300;
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = kHoldMs;
    // Three delays, one for each report, so both gaps between arrivals can be measured.
    server.addFault(kEndpoint, "delay", 3, delay);

    // The first message holds "&" and "=", which would break into extra fields if the body were
    // not encoded.
    const std::vector<std::string> messages = {"first & only = one field", "second", "third"};
    for (const std::string& message : messages) {
        tracker()->TrackErrorMessage("Save User Data Failed", message, "");
    }
    frame();
    // Some real time passes with the server already configured, to show that it is Initialize that
    // lets sending start.
    pumpFramesFor(50);
    EXPECT_TRUE(server.uploads(kEndpoint).empty());

    initialize();
    // A report leaves the queue once the server has confirmed it, so zero means that the three
    // answers are in.
    ASSERT_TRUE(pumpFramesUntil([] { return tracker()->queuedCount() == 0; }, 15000));
    const Json::Value uploads = server.uploads(kEndpoint);
    ASSERT_EQ(uploads.size(), 3u);
    // The report's own four fields come first, as filed; the four that describe the app and the
    // player are added after them for sending.
    const std::vector<std::string> keyOrder = {"error_message", "error_tag", "owner_id", "report_id",
                                               "app_id",        "user_id",   "version",  "platform"};
    for (Json::ArrayIndex i = 0; i < uploads.size(); ++i) {
        const Json::Value& fields = uploads[i]["fields"];
        EXPECT_EQ(fields["error_message"].asString(), messages[i]);
        EXPECT_EQ(fields["error_tag"].asString(), "Save User Data Failed");
        EXPECT_EQ(fields["owner_id"].asString(), "");
        EXPECT_EQ(fields["user_id"].asString(), "player-1");
        EXPECT_EQ(fields["app_id"].asString(), "app-7");
        EXPECT_EQ(fields["version"].asString(), "1.2.3");
        EXPECT_EQ(fields["platform"].asString(), "Android");
        EXPECT_EQ(fields["report_id"].asString().size(), 32u);
        // The body's own key order, as sent.
        const std::string body = uploads[i]["body"].asString();
        std::vector<std::string> sentKeys;
        // Cuts the body at each "&" and keeps the part before "=". For "a=1&b=2" the ends are 3
        // and 7; the last find gives npos, min turns that into the body's length, and start
        // becomes 8, which ends the loop. Encoded values hold no bare "&", so the cuts fall
        // between fields.
        for (std::size_t start = 0; start < body.size();) {
            const std::size_t end = std::min(body.find('&', start), body.size());
            sentKeys.push_back(body.substr(start, body.find('=', start) - start));
            start = end + 1;
        }
        EXPECT_EQ(sentKeys, keyOrder);
    }
    const Json::Value requests = server.requests();
    std::vector<long long> arrivals;
    for (const Json::Value& request : requests) {
        if (request["path"].asString() == kEndpoint) {
            EXPECT_EQ(request["scheme"].asString(), "https");
            arrivals.push_back(request["time"].asInt64());
        }
    }
    // Exactly three arrivals also shows that no report was sent twice.
    ASSERT_EQ(arrivals.size(), 3u);
    // An answer is held for 300 ms, so a next request that waits for it arrives at least that much
    // later. Overlapping sends would show a smaller gap.
    EXPECT_GE(arrivals[1] - arrivals[0], kHoldMs);
    EXPECT_GE(arrivals[2] - arrivals[1], kHoldMs);
    EXPECT_TRUE(stored()->empty());
}

TEST_F(ErrorTrackerTest, AReportInFlightAtARestartIsSentAgainWithItsKeyAndStoredOnce) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    pointAt(server.httpsBaseUrl(), server.caFile());
    Json::Value delay(Json::objectValue);
    // Long enough for the restart and the second send to happen while the first answer is still
    // held. The fault applies once, so the second send is answered without delay.
    delay["delayMs"] = 1500;
    server.addFault(kEndpoint, "delay", 1, delay);

    tracker()->TrackErrorMessage("GameConfig Read Failed", "in flight", "");
    // This frame moves the report into the queue; the one after initialize() has the send under
    // way.
    frame();
    initialize();
    frame();
    ASSERT_TRUE(tracker()->isSending());
    // A second Initialize (a reload) while it is out sends nothing more.
    initialize();
    frame();
    frame();
    // Waits until the server has the request, so the restart surely finds a report that is out and
    // not one still to be sent.
    ASSERT_TRUE(pumpFramesUntil([&] { return server.requests().size() >= 1; }, 5000));

    // The game dies with the report out; the next start finds it stored and sends it again.
    restart();
    // The report is still stored because sending does not remove it; a confirmation does.
    EXPECT_EQ(tracker()->queuedCount(), 1u);
    initialize();
    ASSERT_TRUE(pumpFramesUntil([] { return tracker()->queuedCount() == 0; }, 10000));
    // The first send's answer comes after the second's; the server kept the report once.
    pumpFramesFor(1700);
    // Counts what reached the server, including the repeat. uploads() below lists what it kept,
    // which is one entry because both sends carry the same report_id.
    int sends = 0;
    for (const Json::Value& request : server.requests()) {
        sends += request["path"].asString() == kEndpoint ? 1 : 0;
    }
    EXPECT_EQ(sends, 2);
    const Json::Value uploads = server.uploads(kEndpoint);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["fields"]["error_message"].asString(), "in flight");
    // Checked again after the late answer: a reply to a send from before the restart must not
    // touch the queue.
    EXPECT_EQ(tracker()->queuedCount(), 0u);
}

TEST_F(ErrorTrackerTest, AnErrorPageKeepsTheReportForItsRetry) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    pointAt(server.httpsBaseUrl(), server.caFile());
    // One error page, so the first send fails and the retry gets a normal answer.
    server.addFault(kEndpoint, "html404", 1);
    // The clock is fixed and the timers are driven by hand before the report is filed, so the
    // retry comes when the test moves time and not by itself.
    engine::Clock::setFixedMilliseconds(1'767'268'800'000);
    lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(true);

    tracker()->TrackErrorMessage("Validation Failed", "kept", "");
    frame();
    initialize();
    ASSERT_TRUE(pumpFramesUntil([] { return tracker()->failedAttempts() == 1; }, 10000));
    // The failed report stays both live and stored, so a restart during the wait would not lose
    // it.
    EXPECT_EQ(tracker()->queuedCount(), 1u);
    EXPECT_EQ(stored()->count(), 1u);
    EXPECT_TRUE(server.uploads(kEndpoint).empty());

    // 5 s is the first back-off wait. Moving the clock does nothing alone; the worker pass is what
    // runs the timers that have come due.
    engine::Clock::advanceMilliseconds(5000);
    lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
    ASSERT_TRUE(pumpFramesUntil([] { return tracker()->queuedCount() == 0; }, 10000));
    EXPECT_EQ(server.uploads(kEndpoint).size(), 1u);
    // A confirmed report clears the failure count, so the next one starts again from the shortest
    // wait.
    EXPECT_EQ(tracker()->failedAttempts(), 0);
}

TEST_F(ErrorTrackerTest, ACertificateForAnotherHostIsRetriedOnTheBackOffThenDropped) {
    testing_support::HttpTestServer::Options options;
    options.tls = true;
    options.certificateHost = "tracker.example";
    testing_support::HttpTestServer server(options);
    // This answer would confirm the report if it were ever read, so a client that skipped the host
    // name check would empty the queue at once.
    server.setReply(testing_support::HttpReply::text(200, "1"));
    // The server's certificate is trusted here, which leaves the host name as the sole reason for
    // the failure.
    pointAt(server.url("/"), server.certificateFile());
    engine::Clock::setFixedMilliseconds(1'767'268'800'000);
    lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(true);
    testing_support::LogCapture log;

    tracker()->TrackErrorMessage("Download Failed", "wrong host", "");
    frame();
    initialize();
    ASSERT_TRUE(pumpFramesUntil([] { return tracker()->failedAttempts() == 1; }, 10000));

    // The waits double after each failure. With the first send they make six attempts, after which
    // the report is dropped.
    const std::vector<int> waits = {5, 10, 20, 40, 80};
    for (std::size_t retry = 0; retry < waits.size(); ++retry) {
        const std::size_t connections = server.connectionCount();
        // Stops one second short of the wait: for the second retry, 9 of 10 seconds. The next step
        // of 1000 ms completes it.
        engine::Clock::advanceMilliseconds((waits[retry] - 1) * 1000LL);
        lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
        // Real time passes here, so a retry that started too early would have a chance to connect
        // and be counted.
        pumpFramesFor(20);
        EXPECT_EQ(server.connectionCount(), connections) << "retry " << retry + 1 << " came early";
        engine::Clock::advanceMilliseconds(1000);
        lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
        // The first send was failure 1, so retry index 0 ends with 2 failures. The last retry
        // drops the report, which is why an empty queue also ends the wait below.
        const int failed = static_cast<int>(retry) + 2;
        ASSERT_TRUE(pumpFramesUntil(
            [&] { return tracker()->failedAttempts() == failed || tracker()->queuedCount() == 0; }, 10000))
            << "retry " << retry + 1;
        EXPECT_EQ(server.connectionCount(), connections + 1) << "retry " << retry + 1;
    }
    // Never a request read: each handshake failed the client's check of the host name.
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(tracker()->queuedCount(), 0u);
    EXPECT_TRUE(stored()->empty());
    EXPECT_TRUE(log.contains("dropping a report after 6 failed sends"));
    // Doubling on from 80 would give 160 and then 320 for the seventh wait, so 300 shows the upper
    // limit.
    EXPECT_EQ(KEInhouseErrorTracker::retryDelaySeconds(7), 300.0);
}

TEST_F(ErrorTrackerTest, AtMostTwoHundredReportsWaitAndTheOldestGo) {
    testing_support::LogCapture log;
    // Five more than fit, filed without Initialize, so nothing leaves by being sent. Reports 0 to
    // 4 are pushed out, with one log entry each.
    for (int i = 0; i < 205; ++i) {
        tracker()->TrackErrorMessage("Tag", "report " + std::to_string(i), "");
    }
    frame();
    EXPECT_EQ(tracker()->queuedCount(), 200u);
    ASSERT_EQ(stored()->count(), 200u);
    EXPECT_EQ(log.count("queue full: dropped"), 5u);

    // What a new start finds: the 200 newest, oldest first.
    restart();
    EXPECT_EQ(tracker()->queuedCount(), 200u);
    // Index 0 is the oldest report kept. Since 0 to 4 are gone, it has to be "report 5".
    const auto* first = dynamic_cast<engine::Dictionary*>(stored()->objectAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(testing_support::errorReportJson(nullptr), "");
    const auto* message = dynamic_cast<engine::String*>(first->objectForKey("error_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "report 5");
}

}  // namespace
