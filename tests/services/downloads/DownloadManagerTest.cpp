// The download queue against the local server, with the desktop Java part moving each file from
// "Download" into "Assets": attempts and their cache-busting queries, the failure count, skipped
// and refused paths, runs that end and start again, documents folders named like the queue's own
// folders, and moves that fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "engine/files/DocumentsFolder.h"
#include "studio/services/downloads/DownloadManager.h"
#include "studio/services/downloads/DownloadManagerEvent.h"
#include "tests/services/downloads/DownloadTestSupport.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace download_test {
namespace {

using kestrane::DownloadManager;
using kestrane::DownloadManagerEvent;
using testing_support::LocalGameServer;
using testing_support::NotificationLog;

// The names cover the endings that the retry rule tells apart. Each file's content is "bytes of "
// plus its own name, so a file stored in another's place shows up when it is read back.
const std::vector<std::string> kServed = {"icons/a.png", "icons/b.png", "pics/c.jpg", "Player/PI_7-hd.jpeg",
                                          "data/d.json"};

// The server and its files are shared by the whole suite, and the queue is a single instance that
// outlives each test. SetUp and TearDown therefore both empty the queue, and SetUp also drops the
// server's faults and recorded requests. Tests queue files with add(), start a run, wait in
// finishRun() and then compare the notices, the requests and the files on disk.
class DownloadManagerTest : public testing_support::DesktopFilesTest {
protected:
    // The files are written before the server is built on their folder; TearDownTestSuite deletes
    // in the reverse order, so the server never outlives its data.
    static void SetUpTestSuite() {
        data_ = new ServerData();
        for (const std::string& name : kServed) data_->addFile(name, "bytes of " + name);
        server_ = new LocalGameServer(data_->path());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete data_;
    }
    void SetUp() override {
        DesktopFilesTest::SetUp();
        // Shortens the network code's second from 1000 ms to 50, so waits counted in seconds pass
        // twenty times faster. The setting is static and would leak into other suites, so TearDown
        // puts 1000 back.
        lumora::NetworkSettings::setMillisecondsPerSecond(50);
        server_->clearFaults();
        server_->clearRequests();
        queue()->StopAndForget();
    }
    void TearDown() override {
        queue()->StopAndForget();
        // Runs frames after the stop so that work still pending is delivered while the fixture's
        // folders and log_ exist, not during a later test.
        testing_support::pumpFramesFor(20);
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
        DesktopFilesTest::TearDown();
    }

    static DownloadManager* queue() { return DownloadManager::GetInstance(); }
    // Built on the virtual documents(), so a derived fixture moves this path, download() and add()
    // together by overriding that one method.
    std::string assets(const std::string& name) const { return documents() + "/Assets/" + name; }
    std::string download(const std::string& name) const { return documents() + "/Download/" + name; }
    virtual std::string documents() const { return documents_.path(); }
    // Queues the served file for its own place under "Assets".
    bool add(const std::string& name) const { return queue()->AddFilesToDownload(url(name), assets(name)); }
    static std::string url(const std::string& name) { return server_->baseUrl() + name; }
    // Frames until the run is over and every notice is out.
    static void finishRun() {
        // Both conditions are needed: the run can be over while its last notices still wait for a
        // frame, and reading log_ then would miss entries. A timeout is an EXPECT failure, so the
        // test still goes on to its own checks.
        EXPECT_TRUE(testing_support::pumpFramesUntil(
            [] {
                return !queue()->isRunning() &&
                       lumora::LMRNotificationCenter::sharedNotificationCenter()->pendingCount() == 0;
            },
            30000))
            << "the run did not end";
    }
    // The query of every GET of the path, in order.
    static std::vector<std::string> queries(const std::string& name) {
        std::vector<std::string> found;
        for (const Json::Value& request : server_->requests()) {
            // Requests with other methods are left out, so the size of the result is the number of
            // download attempts. A request without a query adds an empty string.
            if (request["httpMethod"].asString() == "GET" && request["path"].asString() == "/" + name) {
                found.push_back(request["query"].asString());
            }
        }
        return found;
    }
    static bool timeQuery(const std::string& query) {
        // Accepts "t=" followed by digits only: "t=17" passes, "t=" is too short, and "t=1a" fails
        // because the search from index 2 finds the "a".
        return query.size() > 2 && query.rfind("t=", 0) == 0 &&
               query.find_first_not_of("0123456789", 2) == std::string::npos;
    }

    NotificationLog log_{{DownloadManagerEvent::DownloadCompleted(), DownloadManagerEvent::DownloadFailed(),
                          DownloadManagerEvent::NoMoreFilesToDownload()}};
    const std::string completed_ = DownloadManagerEvent::DownloadCompleted() + ":";
    // Log entries are the event name, a colon and a path. Failures name the file under "Download",
    // completions the one under "Assets", and the end of a run carries no path, so noMore_ has no
    // colon.
    const std::string failed_ = DownloadManagerEvent::DownloadFailed() + ":";
    const std::string noMore_ = DownloadManagerEvent::NoMoreFilesToDownload();

    static ServerData* data_;
    static LocalGameServer* server_;
};

ServerData* DownloadManagerTest::data_ = nullptr;
LocalGameServer* DownloadManagerTest::server_ = nullptr;

// Four files fail for good and a fifth succeeds behind them, in one run, so the attempt limit, the
// retry queries and the queue's order are checked together.
TEST_F(DownloadManagerTest, EachFileHasThreeAttemptsAndPicturesRetryPastCaches) {
    struct Case {
        const char* name;
        bool timedRetries;
    };
    // "-hd.jpeg" matches neither ".png" nor ".jpg".
    const Case cases[] = {
        {"icons/a.png", true},
        {"pics/c.jpg", true},
        {"Player/PI_7-hd.jpeg", false},
        {"data/d.json", false},
    };
    for (const Case& c : cases) {
        // Three faults use up exactly the three attempts. A fourth request would be served
        // properly and show up as an extra query and a completion.
        server_->addFault("/" + std::string(c.name), "html404", 3);
        ASSERT_TRUE(add(c.name)) << c.name;
    }
    // Given up files do not hold the queue up.
    ASSERT_TRUE(add("icons/b.png"));
    queue()->InitDownLoad();
    finishRun();

    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const std::vector<std::string> sent = queries(c.name);
        ASSERT_EQ(sent.size(), 3u) << c.name;
        EXPECT_EQ(sent[0], "") << c.name;
        // Index 0 is the first attempt, which has no query for any file. For "icons/a.png" both
        // retries must look like "t=" and digits; for "data/d.json" neither may.
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(timeQuery(sent[i]), c.timedRetries)
                << c.name << " attempt " << i + 1 << ": " << sent[i];
        }
        EXPECT_FALSE(exists(assets(c.name))) << c.name;
        EXPECT_FALSE(exists(download(c.name))) << c.name;
        // The partial file beside the download target must be gone too, not just the two final
        // names.
        EXPECT_FALSE(exists(kestrane::RemoteDownloader::partPathFor(download(c.name)))) << c.name;
        // Three failures in a row for each file, since a file is retried before the next one is
        // taken. The four files give 12 entries; the completion and the end of the run make 14.
        expected.insert(expected.end(), 3, failed_ + download(c.name));
    }
    expected.push_back(completed_ + assets("icons/b.png"));
    expected.push_back(noMore_);
    EXPECT_EQ(log_.entries(), expected);
    EXPECT_EQ(readBytes(assets("icons/b.png")), "bytes of icons/b.png");
    EXPECT_EQ(queries("icons/b.png"), std::vector<std::string>{""});
    EXPECT_EQ(queue()->queuedCount(), 0u);
}

// The run has three failures in total, one for the first file and two for the second. If the count
// were not reset by the first success, 1 + 2 would reach the limit of three and the second file
// would be given up before its successful third attempt.
TEST_F(DownloadManagerTest, ASuccessAfterAFailureResetsTheCount) {
    server_->addFault("/icons/a.png", "html404", 1);
    server_->addFault("/icons/b.png", "html404", 2);
    ASSERT_TRUE(add("icons/a.png"));
    ASSERT_TRUE(add("icons/b.png"));
    queue()->InitDownLoad();
    finishRun();

    EXPECT_EQ(log_.entries(), (std::vector<std::string>{
                                  failed_ + download("icons/a.png"),
                                  completed_ + assets("icons/a.png"),
                                  failed_ + download("icons/b.png"),
                                  failed_ + download("icons/b.png"),
                                  completed_ + assets("icons/b.png"),
                                  noMore_,
                              }));
    // The second file gets its own three attempts and its own timed retries.
    const std::vector<std::string> sent = queries("icons/b.png");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "");
    EXPECT_TRUE(timeQuery(sent[1])) << sent[1];
    EXPECT_TRUE(timeQuery(sent[2])) << sent[2];
    EXPECT_EQ(readBytes(assets("icons/b.png")), "bytes of icons/b.png");
}

TEST_F(DownloadManagerTest, PresentQueuedAndForeignPathsAreNotQueuedAndRunsStartAgain) {
    // A file already in its place is refused by add(), and the later checks show that it was
    // neither requested nor overwritten.
    documents_.write("Assets/icons/a.png", "already here");
    EXPECT_FALSE(add("icons/a.png"));
    // In order: a path under "Download", a step up with "..", a doubled slash, a folder that
    // merely begins with "Assets", a path with no file name, another root, and a relative path.
    const std::string refused[] = {
        documents_.path() + "/Download/icons/b.png",
        documents_.path() + "/Assets/../icons/b.png",
        documents_.path() + "/Assets/icons//b.png",
        documents_.path() + "/AssetsX/b.png",
        documents_.path() + "/Assets/",
        "/tmp/Assets/b.png",
        "Assets/icons/b.png",
    };
    for (const std::string& path : refused) {
        EXPECT_FALSE(queue()->AddFilesToDownload(url("icons/b.png"), path)) << path;
    }
    EXPECT_EQ(queue()->queuedCount(), 0u);

    // An empty queue ends its run at once.
    queue()->InitDownLoad();
    // Checked before any frame runs, so the end must happen inside InitDownLoad() itself;
    // finishRun() is then needed just to deliver the notice.
    EXPECT_FALSE(queue()->isRunning());
    finishRun();
    EXPECT_EQ(log_.entries(), std::vector<std::string>{noMore_});
    log_.clear();

    ASSERT_TRUE(add("icons/b.png"));
    // The file is not on disk yet, so this refusal comes from the queue already holding it.
    EXPECT_FALSE(add("icons/b.png"));
    queue()->InitDownLoad();
    queue()->InitDownLoad();         // ignored while the run is under way
    ASSERT_TRUE(add("pics/c.jpg"));  // taken in turn
    finishRun();
    // The single end notice shows that the second InitDownLoad() did not start a run of its own,
    // and that the file added midway joined the current run.
    EXPECT_EQ(log_.entries(), (std::vector<std::string>{completed_ + assets("icons/b.png"),
                                                        completed_ + assets("pics/c.jpg"), noMore_}));
    EXPECT_EQ(documents_.read("Assets/icons/a.png"), "already here");
    EXPECT_TRUE(queries("icons/a.png").empty());
    EXPECT_EQ(queries("icons/b.png").size(), 1u);
    log_.clear();

    // A later run.
    ASSERT_TRUE(add("Player/PI_7-hd.jpeg"));
    // A finished run leaves the queue usable: new files need another InitDownLoad() and end with
    // their own notice.
    queue()->InitDownLoad();
    finishRun();
    EXPECT_EQ(log_.entries(),
              (std::vector<std::string>{completed_ + assets("Player/PI_7-hd.jpeg"), noMore_}));
}

TEST_F(DownloadManagerTest, APausedQueueStartsNothingUntilResumed) {
    queue()->PauseDownload();
    // Adding still works during a pause; only the start of the transfer is held back.
    ASSERT_TRUE(add("icons/a.png"));
    // The request to start is not lost: ResumeDownload() below sets the file going without a
    // second InitDownLoad().
    queue()->InitDownLoad();
    testing_support::pumpFramesFor(100);
    EXPECT_TRUE(queries("icons/a.png").empty());
    // No end notice either: a paused queue with a file in it does not count as finished.
    EXPECT_TRUE(log_.entries().empty());
    queue()->ResumeDownload();
    finishRun();
    EXPECT_EQ(log_.entries(), (std::vector<std::string>{completed_ + assets("icons/a.png"), noMore_}));
}

// The server has no faults here, so each transfer can succeed and the failures come from moving
// the file into "Assets".
TEST_F(DownloadManagerTest, AFailedMoveIsAFailedAttemptNeverACompletion) {
    struct Case {
        const char* what;
        std::function<void(const std::string& icons)> block;
        bool needsPermissions;
    };
    const Case cases[] = {
        {"a read-only folder",
         [](const std::string& icons) {
             // Read and execute let the owner list and enter the folder but not create files in
             // it, so the move has nowhere to write.
             std::filesystem::create_directories(icons);
             std::filesystem::permissions(
                 icons, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         true},
        {"a file where the folder goes", [](const std::string& icons) { writeBytes(icons, "not a folder"); },
         false},
    };
    for (const Case& c : cases) {
        if (c.needsPermissions && geteuid() == 0) {
            continue;  // permissions do not stop root
        }
        SCOPED_TRACE(c.what);
        const std::string icons = documents_.path() + "/Assets/icons";
        c.block(icons);
        // The cases share one fixture, so the log and the recorded requests are cleared before
        // each, or the second case would also count the first one's entries.
        log_.clear();
        server_->clearRequests();
        // The obstacle does not make the path refused, because no file exists at the target yet;
        // it is met only when the move is tried.
        ASSERT_TRUE(add("icons/a.png"));
        queue()->InitDownLoad();
        finishRun();
        std::vector<std::string> expected(3, failed_ + download("icons/a.png"));
        expected.push_back(noMore_);
        EXPECT_EQ(log_.entries(), expected);
        // A failed move costs a whole attempt: the file is fetched again each time, not kept for
        // another try at moving it.
        EXPECT_EQ(queries("icons/a.png").size(), 3u);
        EXPECT_FALSE(exists(assets("icons/a.png")));
        // Gives the owner write access again first, because remove_all could not delete anything
        // left inside a read-only folder. Removing the obstacle then frees the same path for the
        // next case.
        std::filesystem::permissions(icons, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(icons);
    }
}

// A documents folder whose own path holds both folder names: each file still goes to its one place.
class DownloadManagerNamedFolderTest : public DownloadManagerTest {
protected:
    // The base SetUp goes first because it prepares the fixture's usual documents folder, which
    // this one then replaces. The file saver keeps a documents path of its own, so it has to
    // forget it after setPath(), or files could still go to the former folder.
    void SetUp() override {
        DownloadManagerTest::SetUp();
        root_ = testing_support::makeUniqueTempFolder("Assets-Download");
        folder_ = root_ + "/Download/Assets/documents";
        std::filesystem::create_directories(folder_);
        engine::DocumentsFolder::setPath(folder_);
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    }
    // The base TearDown stops the queue and runs the last frames while folder_ still exists; only
    // then is the path set back and the tree removed. The error_code overload keeps a failed
    // removal from throwing.
    void TearDown() override {
        DownloadManagerTest::TearDown();
        engine::DocumentsFolder::setPath(documents_.path());
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string documents() const override { return folder_; }

    std::string root_;
    std::string folder_;
};

TEST_F(DownloadManagerNamedFolderTest, EachFileArrivesInItsPlace) {
    ASSERT_TRUE(add("icons/a.png"));
    ASSERT_TRUE(add("Player/PI_7-hd.jpeg"));
    queue()->InitDownLoad();
    finishRun();
    EXPECT_EQ(log_.entries(),
              (std::vector<std::string>{completed_ + assets("icons/a.png"),
                                        completed_ + assets("Player/PI_7-hd.jpeg"), noMore_}));
    // Spelled out from folder_ instead of through assets(), so the check does not rest on the
    // helper that also built the queued path.
    EXPECT_EQ(readBytes(folder_ + "/Assets/icons/a.png"), "bytes of icons/a.png");
    EXPECT_EQ(readBytes(folder_ + "/Assets/Player/PI_7-hd.jpeg"), "bytes of Player/PI_7-hd.jpeg");
    // Nothing went to the places a replace-all would name.
    EXPECT_FALSE(exists(root_ + "/Download/Download"));
    // Turning every "/Download/" of a download path into "/Assets/" would also change the folder's
    // own part and put the file under root_ + "/Assets". The opposite swap on an "Assets" path
    // would lead to root_ + "/Download/Download".
    EXPECT_FALSE(exists(root_ + "/Assets"));
    // The files have been moved out, not copied. The folder itself must remain, as is_empty()
    // throws for a path that does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/Download/icons"));
}

}  // namespace
}  // namespace download_test
