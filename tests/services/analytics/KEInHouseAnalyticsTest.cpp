// The studio's in-house analytics client against the local server's HTTPS listener (or a scripted
// server for replies the local one does not give): records as the tracker decodes them, which
// replies confirm a batch, batches frozen across failures, sessions and their timer.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "engine/base/String.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Clock.h"
#include "studio/services/analytics/KEInHouseAnalytics.h"
#include "tests/support/ChildTest.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

using kestrane::KEInHouseAnalytics;
using testing_support::pumpFramesUntil;

namespace {

constexpr const char* kEndpoint = "/tpc-tracker.php";

// The body as a standard form decoder reads it (tests/reference/inhouse_upload.py): field names, and
// each record as "N KEY=JSON|...".
std::vector<std::string> decoded(const std::string& body) {
    const auto result = testing_support::runPythonReference("inhouse_upload.py", {}, body);
    EXPECT_EQ(result.exitCode, 0) << body;
    return testing_support::outputLines(result.output);
}

// The records of every stored upload, oldest first, each as the reference prints it.
std::vector<std::string> storedRecords(const testing_support::LocalGameServer& server) {
    std::vector<std::string> records;
    for (const Json::Value& upload : server.uploads(kEndpoint)) {
        for (const std::string& line : decoded(upload["body"].asString())) {
            if (line.find('=') != std::string::npos && line.find(' ') != std::string::npos) {
                records.push_back(line);
            }
        }
    }
    return records;
}

// The "opt_label" of a decoded record line.
std::string labelOf(const std::string& line) {
    const std::string key = "|opt_label=\"";
    const std::size_t at = line.find(key);
    return at == std::string::npos
               ? std::string()
               : line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size());
}

class InHouseAnalyticsTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        engine::Clock::setFixedMilliseconds(1'767'268'800'000);
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(true);
    }
    void TearDown() override {
        if (client_) {
            pumpFramesUntil([this] { return !client_->isUploading(); }, 5000);
            client_->release();
        }
        lumora::LMRTimerPool::GetTimerPool()->setDrivenManually(false);
        engine::Clock::useSystemTime();
        lumora::NetworkSettings::setExtraCABundle("");
        DesktopFilesTest::TearDown();
    }

    // A client as the game starts it; a second call is a new start of the game on the same files.
    KEInHouseAnalytics* start(const std::string& url, const std::string& caFile,
                              const std::string& user = "player-1") {
        lumora::NetworkSettings::setExtraCABundle(caFile);
        if (client_) {
            pumpFramesUntil([this] { return !client_->isUploading(); }, 5000);
            client_->release();
        }
        client_ = new KEInHouseAnalytics();
        client_->Initialize("app-7", user, "Android", url, "1.4.0");
        return client_;
    }
    void track(const std::string& label) {
        client_->TrackInhouseAnalytics("game_action", "spin", label, "", "", "", "", "", "");
    }
    void upload() {
        client_->ProcessQueue();
        ASSERT_TRUE(pumpFramesUntil([this] { return !client_->isUploading(); }, 10000));
    }
    // The waiting records as one JSON array (the queue's items joined).
    Json::Value waiting() {
        std::string joined;
        for (engine::Object* item : *client_->getQueueData()) {
            joined += (joined.empty() ? "" : ",") + static_cast<engine::String*>(item)->text();
        }
        Json::Value records;
        Json::Reader().parse("[" + joined + "]", records);
        return records;
    }

    KEInHouseAnalytics* client_ = nullptr;
};

TEST_F(InHouseAnalyticsTest, RecordsArriveAsTheTrackerDecodesThem) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    start(server.httpsBaseUrl() + "tpc-tracker.php", server.caFile());
    const std::string awkward = "say \"hi\" \\ a&b=c+d 100% \nnext \xF0\x9F\x98\x80";
    client_->TrackInhouseAnalytics("purchase", "buy", awkward, "1", "2", "3", "5000", "12", "x");
    track("second");
    client_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return !client_->isUploading(); }, 10000));

    const Json::Value uploads = server.uploads(kEndpoint);
    ASSERT_EQ(uploads.size(), 1u);
    const std::vector<std::string> fields = decoded(uploads[0]["body"].asString());
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0], "KestraneAnalyticsTracker");
    const std::string escaped = "\"say \\\"hi\\\" \\\\ a&b=c+d 100% \\nnext \xF0\x9F\x98\x80\"";
    EXPECT_EQ(fields[1],
              "14 app_id=\"app-7\"|user_id=\"player-1\"|platform=\"Android\"|category=\"purchase\"|"
              "action=\"buy\"|opt_label=" +
                  escaped +
                  "|opt_value1=\"1\"|opt_value2=\"2\"|opt_value3=\"3\"|"
                  "coins=\"5000\"|xp=\"12\"|other=\"x\"|opt_counter=1|version=\"1.4.0\"");
    EXPECT_NE(fields[2].find("|opt_label=\"second\"|"), std::string::npos);
    EXPECT_NE(fields[2].find("|opt_counter=2|"), std::string::npos);
    EXPECT_NE(fields[3].find("|action=\"session_start\"|opt_label=\"\"|"), std::string::npos);
    EXPECT_NE(fields[3].find("|opt_counter=3|"), std::string::npos);
    EXPECT_EQ(fields[4], "batchId");
    EXPECT_EQ(fields[5].size(), 32u);
    // The server's own reading agrees.
    EXPECT_EQ(uploads[0]["fields"]["records"][0]["opt_label"].asString(), awkward);
    EXPECT_EQ(client_->queuedRecords(), 0u);
}

TEST_F(InHouseAnalyticsTest, OnlyARepliedTextBeginningWithOneConfirmsTheBatch) {
    testing_support::HttpTestServer server(testing_support::HttpTestServer::Options{true, "127.0.0.1"});
    start(server.url("/tpc-tracker.php"), server.certificateFile());
    struct Case {
        testing_support::HttpReply reply;
        bool confirms;
    };
    const Case cases[] = {
        {testing_support::HttpReply::text(200, "1"), true},
        {testing_support::HttpReply::text(200, "1abc"), true},
        {testing_support::HttpReply::text(200, "0"), false},
        {testing_support::HttpReply::text(200, ""), false},
        {testing_support::HttpReply::text(200, "ERROR"), false},
        {testing_support::HttpReply::text(500, "1 internal error"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body + " " + std::to_string(c.reply.status));
        track("row");
        server.setReply(c.reply);
        const std::size_t before = server.requestCount();
        upload();
        ASSERT_EQ(server.requestCount(), before + 1);
        EXPECT_EQ(client_->queuedRecords(), c.confirms ? 0u : 1u);
        if (!c.confirms) {
            // Kept, it goes again as the same batch under the same key.
            server.setReply(testing_support::HttpReply::text(200, "1"));
            upload();
            const auto requests = server.requests();
            ASSERT_EQ(requests.size(), before + 2);
            EXPECT_EQ(requests[before].body, requests[before + 1].body);
            EXPECT_EQ(client_->queuedRecords(), 0u);
        }
    }
}

TEST_F(InHouseAnalyticsTest, ThreeFailedUploadsWithRecordsBetweenArriveOnceInCreationOrder) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    start(server.httpsBaseUrl() + "tpc-tracker.php", server.caFile());
    server.addFault(kEndpoint, "html404", 3);
    for (int i = 1; i <= 4; ++i) {
        track("r" + std::to_string(i));
        upload();
    }
    // The first batch (r1) went four times; r2 to r4 wait for the next.
    EXPECT_EQ(client_->queuedRecords(), 3u);
    upload();
    EXPECT_EQ(client_->queuedRecords(), 0u);
    const std::vector<std::string> records = storedRecords(server);
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(labelOf(records[i]), "r" + std::to_string(i + 1));
        EXPECT_NE(records[i].find("|opt_counter=" + std::to_string(i + 1) + "|"), std::string::npos);
    }
    const Json::Value requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(requests[i]["body"], requests[0]["body"]);
    }
}

TEST_F(InHouseAnalyticsTest, ABatchHoldsAtMostFiveHundredRecordsAndTheQueueAtMostFiveMegabytes) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    start(server.httpsBaseUrl() + "tpc-tracker.php", server.caFile());
    engine::Array* many = engine::Array::create();
    for (int i = 0; i < 1100; ++i) {
        many->addObject(lumora::LMRString::createWithString("{\"n\":" + std::to_string(i) + "}"));
    }
    client_->setQueueData(many);
    for (int batch = 0; batch < 3; ++batch) {
        upload();
    }
    const Json::Value uploads = server.uploads(kEndpoint);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0]["fields"]["records"].size(), 500u);
    EXPECT_EQ(uploads[1]["fields"]["records"].size(), 500u);
    EXPECT_EQ(uploads[2]["fields"]["records"].size(), 100u);
    EXPECT_EQ(uploads[2]["fields"]["records"][99]["n"].asInt(), 1099);

    testing_support::LogCapture log;
    const std::string large(1024 * 1024, 'x');
    for (int i = 0; i < 6; ++i) {
        client_->TrackInhouseAnalytics("big", "record", std::to_string(i), "", "", "", "", "", large);
    }
    EXPECT_EQ(client_->queuedRecords(), 4u);
    EXPECT_TRUE(log.contains("queue full: dropped the 1 oldest record(s)"));
    EXPECT_EQ(waiting()[0]["opt_label"].asString(), "2");
}

TEST_F(InHouseAnalyticsTest, SessionsMakeOneStartOneTimerAndAChangeOfUserStopsTheOldOne) {
    testing_support::HttpTestServer server(testing_support::HttpTestServer::Options{true, "127.0.0.1"});
    server.setReply(testing_support::HttpReply::text(200, "0"));
    start(server.url("/tpc-tracker.php"), server.certificateFile());
    const std::size_t timers = lumora::LMRTimerPool::GetTimerPool()->timerCount();
    client_->StartSession();
    client_->StartSession();
    EXPECT_TRUE(client_->GetSessionStarted());
    EXPECT_EQ(lumora::LMRTimerPool::GetTimerPool()->timerCount(), timers + 1);
    ASSERT_TRUE(pumpFramesUntil([this] { return !client_->isUploading(); }, 10000));

    client_->StopSession();
    client_->SetUserID("player-2");
    client_->StartSession();
    ASSERT_TRUE(pumpFramesUntil([this] { return !client_->isUploading(); }, 10000));
    const Json::Value records = waiting();
    ASSERT_EQ(records.size(), 3u);
    const char* expected[][2] = {
        {"session_start", "player-1"}, {"session_stop", "player-1"}, {"session_start", "player-2"}};
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i]["action"].asString(), expected[i][0]);
        EXPECT_EQ(records[i]["user_id"].asString(), expected[i][1]);
    }

    // The 30 s cycle uploads a batch a tick; with an empty queue a tick sends nothing.
    server.setReply(testing_support::HttpReply::text(200, "1"));
    const std::size_t sent = server.requestCount();
    for (int tick = 1; tick <= 3; ++tick) {
        engine::Clock::advanceMilliseconds(30'000);
        lumora::LMRTimerPool::GetTimerPool()->runWorkerPass();
        ASSERT_TRUE(pumpFramesUntil([this] { return !client_->isUploading(); }, 10000));
        testing_support::pumpFramesFor(50);
        EXPECT_EQ(server.requestCount(), sent + std::min(tick, 2)) << "tick " << tick;
    }
    EXPECT_EQ(client_->queuedRecords(), 0u);

    // Without a user id there are no sessions, but records are still kept.
    start(server.url("/tpc-tracker.php"), server.certificateFile(), "");
    client_->StartSession();
    EXPECT_FALSE(client_->GetSessionStarted());
    track("kept");
    EXPECT_EQ(client_->queuedRecords(), 1u);
}

TEST_F(InHouseAnalyticsTest, ARestartFindsTheFrozenBatchAndTheRecordsBehindIt) {
    testing_support::HttpTestServer server(testing_support::HttpTestServer::Options{true, "127.0.0.1"});
    server.setReply(testing_support::HttpReply::text(200, "0"));
    start(server.url("/tpc-tracker.php"), server.certificateFile());
    track("a \"quoted\" \\ one");
    track("b");
    upload();
    track("c");
    // A new start of the game: the same batch, same key, then the record made after it.
    start(server.url("/tpc-tracker.php"), server.certificateFile());
    EXPECT_EQ(client_->queuedRecords(), 3u);
    EXPECT_EQ(client_->eventCounter(), 0);
    server.setReply(testing_support::HttpReply::text(200, "1"));
    upload();
    upload();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].body, requests[0].body);
    const std::vector<std::string> last = decoded(requests[2].body);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(labelOf(last[1]), "c");
    EXPECT_NE(decoded(requests[0].body)[1].find(R"(|opt_label="a \"quoted\" \\ one"|)"), std::string::npos);
    EXPECT_EQ(client_->queuedRecords(), 0u);
    EXPECT_EQ(documents_.read(KEInHouseAnalytics::kQueueFileName), "[]");

    // A file in the older form, an array of record texts, reads back too.
    documents_.write(KEInHouseAnalytics::kQueueFileName, R"(["{\"n\":1}","{\"n\":2},{\"n\":3}"])");
    start(server.url("/tpc-tracker.php"), server.certificateFile());
    EXPECT_EQ(client_->queuedRecords(), 3u);
}

}  // namespace

namespace {

// A write stopped just before its rename, as a crash there would stop it, leaves the file as it was:
// no record is lost, and a batch that could not be saved is not sent (a restart would send its
// records under another key). A record made after it is in the queue's journal as it returns.
TEST_F(InHouseAnalyticsTest, AnInterruptedWriteLosesNothing) {
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    start(server.httpsBaseUrl() + "tpc-tracker.php", server.caFile());
    track("one");
    track("two");
    bool interrupt = true;
    engine::AtomicFile::setBeforeRenameHookForTesting([&interrupt](const std::string& path) {
        return !(interrupt && path.find(KEInHouseAnalytics::kQueueFileName) != std::string::npos);
    });
    client_->ProcessQueue();
    EXPECT_FALSE(client_->isUploading());
    EXPECT_EQ(client_->queuedRecords(), 2u);
    track("three");

    // The next start finds what was written before, in the order made.
    start(server.httpsBaseUrl() + "tpc-tracker.php", server.caFile());
    interrupt = false;
    engine::AtomicFile::setBeforeRenameHookForTesting(nullptr);
    EXPECT_EQ(client_->queuedRecords(), 3u);
    track("four");
    upload();
    const std::vector<std::string> records = storedRecords(server);
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(labelOf(records[i]), (std::vector<std::string>{"one", "two", "three", "four"}[i]));
    }
}

// The crash test's child: makes the records named by GLH_INHOUSE_CHILD_LABELS on the documents
// folder GLH_INHOUSE_CHILD_DOCUMENTS, uploads, makes those of GLH_INHOUSE_CHILD_AFTER (behind the
// batch in flight), says "queued" and then waits to be killed with no frame passing, or with
// GLH_INHOUSE_CHILD_FINISH uploads until its queue is empty. Skipped unless the crash test runs it.
TEST(InHouseAnalyticsCrashChild, MakesRecordsAndUploads) {
    const char* documents = std::getenv("GLH_INHOUSE_CHILD_DOCUMENTS");
    if (!documents) {
        GTEST_SKIP() << "the crash test's child process";
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::DocumentsFolder::setPath(documents);
    lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    lumora::NetworkSettings::setExtraCABundle(std::getenv("GLH_INHOUSE_CHILD_CA"));
    auto* client = new KEInHouseAnalytics();
    client->Initialize("app-7", "player-1", "Android", std::getenv("GLH_INHOUSE_CHILD_URL"), "1.4.0");
    const auto track = [client](const char* variable) {
        const char* list = std::getenv(variable);
        const std::string labels = list ? list : "";
        for (std::size_t start = 0; start < labels.size();) {
            const std::size_t comma = std::min(labels.find(',', start), labels.size());
            client->TrackInhouseAnalytics("game_action", "spin", labels.substr(start, comma - start), "", "",
                                          "", "", "", "");
            start = comma + 1;
        }
    };
    track("GLH_INHOUSE_CHILD_LABELS");
    client->ProcessQueue();
    track("GLH_INHOUSE_CHILD_AFTER");
    std::printf("queued\n");
    std::fflush(stdout);
    if (!std::getenv("GLH_INHOUSE_CHILD_FINISH")) {
        // No frame passes until the kill: what is queued must be in the files already.
        std::this_thread::sleep_for(std::chrono::minutes(10));
        return;
    }
    ASSERT_TRUE(pumpFramesUntil(
        [&] {
            if (!client->isUploading()) {
                client->ProcessQueue();
            }
            return client->queuedRecords() == 0;
        },
        20000));
    client->release();
    // A worker still closing its connection at exit would race the TLS library's own clean-up.
    EXPECT_TRUE(
        testing_support::waitUntil([] { return lumora::NetworkSettings::runningTransfers() == 0; }, 10000));
}

// A child makes records, the server holds the reply, the child makes more and is killed with no
// frame passed since, and a new one is started on the same documents: the server ends with every
// record once, in the order they were made.
TEST(InHouseAnalyticsCrash, AKilledClientsRecordsArriveOnceInOrderAfterItsRestart) {
    testing_support::TempDocuments documents;
    testing_support::LocalGameServer server(testing_support::LocalGameServer::Options{"", true});
    Json::Value delay(Json::objectValue);
    delay["delayMs"] = 3000;
    server.addFault(kEndpoint, "delay", 1, delay);
    auto runChild = [&](const std::string& labels, const std::string& after, bool finish) {
        const std::string url = server.httpsBaseUrl() + "tpc-tracker.php";
        // The child ends with the last transfer's worker maybe still closing its connection.
        std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0",
                                                "GLH_INHOUSE_CHILD_DOCUMENTS=" + documents.path(),
                                                "GLH_INHOUSE_CHILD_CA=" + server.caFile(),
                                                "GLH_INHOUSE_CHILD_URL=" + url,
                                                "GLH_INHOUSE_CHILD_LABELS=" + labels,
                                                "GLH_INHOUSE_CHILD_AFTER=" + after};
        if (finish) {
            environment.push_back("GLH_INHOUSE_CHILD_FINISH=1");
        }
        return testing_support::startChildTest("InHouseAnalyticsCrashChild.MakesRecordsAndUploads",
                                               environment);
    };
    testing_support::ChildTest first = runChild("r1,r2,r3", "r4", false);
    ASSERT_TRUE(first.waitForLine("queued", 20000));
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() >= 1; }, 10000));
    first.kill();

    testing_support::ChildTest second = runChild("r5,r6", "", true);
    EXPECT_TRUE(second.waitForLine("queued", 20000));
    EXPECT_EQ(second.wait(30000), 0);
    // The held first send finishes meanwhile; its key is known by then or it is the one stored.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            int held = 0;
            for (const Json::Value& request : server.requests())
                held += request["path"].asString() == kEndpoint;
            return held >= 2;
        },
        10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    const std::vector<std::string> records = storedRecords(server);
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(labelOf(records[i]), "r" + std::to_string(i + 1));
    }
}

}  // namespace
