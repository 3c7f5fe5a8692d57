// The resumable, checked file download against the local server (archives, pictures, cuts, ranges,
// redirects) and against the scripted test server where timing or the wire matters.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>

#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "engine/platform/Clock.h"
#include "tests/services/downloads/DownloadTestSupport.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/ZipWriter.h"

namespace download_test {
namespace {

using kestrane::RemoteDownloader;
using lumora::NetworkSettings;
using testing_support::HttpReply;
using testing_support::HttpTestServer;
using testing_support::LocalGameServer;

// Runs real downloads through RemoteDownloader and checks the delegate's calls, the bytes at the
// target path and the partial file beside it. Tests that need just the end result go through
// runDownload; those that watch a transfer drive the downloader by hand: create it with a
// delegate, choose resume, start it, wait until the worker drops its reference, read the figures,
// release it. The server fixture shares one set of served files and one server across its tests,
// so it wipes faults and recorded requests in between. The wire fixture gets a new scripted server
// and documents folder per test, but changes the global network second and must put it back.
constexpr std::int64_t kMiB = 1024 * 1024;
// Network seconds of the scripted server's tests last this many milliseconds: 0.5 s to connect, 6 s
// for a whole transfer, so a silent server fails fast. The local server's transfers all end on
// their own, so they keep whole seconds: a loaded machine may take longer than 6 s for one.
constexpr int kTestSecondMs = 50;

// One finished download: what its delegate heard and where the downloader's figures ended.
struct Outcome {
    std::vector<DelegateLog::Call> calls;
    // A percentage from 0 to 100, read after the worker has finished.
    float lastProgress = 0;
    // For a resumed run this is the size of the partial found on disk, not of the whole file: with
    // 1 MiB there beforehand the table test expects 1048576.
    std::int64_t fileSize = 0;
};

// The delegate lives on this stack frame while the worker calls it from its own thread, so the
// wait has to come before the return. The figures are read before release(), which gives up the
// reference that keeps the downloader usable here.
Outcome runDownload(const std::string& url, const std::string& path, bool resume, bool appendTime = false) {
    DelegateLog delegate;
    auto* downloader = new RemoteDownloader(&delegate);
    downloader->setResumeDownload(resume);
    downloader->StartDownload(url, path, appendTime);
    Outcome run;
    EXPECT_TRUE(waitForWorker(downloader, 60000)) << url;
    run.calls = delegate.calls();
    run.lastProgress = downloader->getProgress();
    run.fileSize = downloader->getFileSize();
    downloader->release();
    return run;
}

class RemoteDownloaderServerTest : public testing_support::DesktopFilesTest {
protected:
    // Built once for the suite because the archive is megabytes long. The files are in place
    // before the server starts on their folder.
    static void SetUpTestSuite() {
        data_ = new ServerData();
        zip_ = new std::string();
        const std::string archive = data_->file("big.zip");
        // "files/" does not exist yet: the ServerData constructor writes to the folder itself, and
        // addFile, which would create it, is first called further down.
        std::filesystem::create_directories(std::filesystem::path(archive).parent_path());
        // Random bytes do not shrink, so the archive stays above 3 MiB and a partial of its first
        // MiB is a true part of it.
        ASSERT_TRUE(
            testing_support::writeZip(archive, {{"Machine/data.bin", randomBytes(3 * kMiB, 29)}}, true));
        *zip_ = readBytes(archive);
        data_->addFile("pic.png", randomBytes(20000, 1));
        data_->addFile("pic.jpg", randomBytes(30000, 2));
        data_->addFile("plain", randomBytes(1000, 3));
        server_ = new LocalGameServer(data_->path());
    }
    // The server goes first, since deleting data_ removes the folder it serves from.
    static void TearDownTestSuite() {
        delete server_;
        delete data_;
        delete zip_;
    }
    void SetUp() override {
        DesktopFilesTest::SetUp();
        server_->clearFaults();
        server_->clearRequests();
    }

    // Remote names start with "/" and the base URL already ends with one, so the first character
    // is dropped: "/big.zip" adds "big.zip".
    std::string url(const std::string& remote) const { return server_->baseUrl() + remote.substr(1); }
    // The Range header of the newest request for the path; "-" when there was none.
    static std::string rangeAsked(const std::string& remote) {
        std::string range = "-";
        for (const Json::Value& request : server_->requests()) {
            if (request["path"].asString() == remote) {
                // A request without the header gives "", which the rows use for "asked for the
                // whole file", as distinct from "-" for "not asked at all". Later matches
                // overwrite earlier ones.
                range = request["headers"].get("Range", "").asString();
            }
        }
        return range;
    }

    static ServerData* data_;
    static std::string* zip_;
    static LocalGameServer* server_;
};

ServerData* RemoteDownloaderServerTest::data_ = nullptr;
std::string* RemoteDownloaderServerTest::zip_ = nullptr;
LocalGameServer* RemoteDownloaderServerTest::server_ = nullptr;

TEST_F(RemoteDownloaderServerTest, OutcomeRangeBytesAndPartialPerCase) {
    // State of the partial before the download: NoPart deletes it, FirstMiB writes the first
    // 1048576 bytes of the source, WholeFile writes the full source, KeepPart leaves the disk as
    // it is.
    enum class Before { NoPart, KeepPart, FirstMiB, WholeFile };
    enum class Left { NoPart, FirstMiB };
    struct Row {
        std::string name;
        std::string remote;
        std::string local;
        bool resume;
        std::string fault;
        Json::Value extra;
        Before before;
        bool completes;
        std::string range;  // the Range header the server saw
        Left left;
    };
    // Extra data for the "truncate" fault: how many bytes of the body go out before the cut.
    auto bytes = [](std::int64_t n) {
        Json::Value extra(Json::objectValue);
        extra["bytes"] = Json::Int64(n);
        return extra;
    };
    auto location = [](const std::string& where) {
        Json::Value extra(Json::objectValue);
        extra["location"] = where;
        return extra;
    };
    // The offset is the size of the partial: 1 MiB on disk holds bytes 0 to 1048575, so the next
    // one wanted is 1048576.
    const std::string fromMiB = "bytes=1048576-";
    // With the whole file on disk the offset equals its length, one past the last byte, so the
    // server can only answer 416.
    const std::string pastEnd = "bytes=" + std::to_string(zip_->size()) + "-";
    // Rows run in order on one documents folder; KeepPart takes over what the row before left.
    const std::vector<Row> rows = {
        {"whole zip", "/big.zip", "big.zip", false, "", {}, Before::NoPart, true, "", Left::NoPart},
        {"png", "/pic.png", "pic.png", false, "", {}, Before::NoPart, true, "", Left::NoPart},
        {"jpg served as image/jpeg",
         "/pic.jpg",
         "pic.jpg",
         false,
         "",
         {},
         Before::NoPart,
         true,
         "",
         Left::NoPart},
        {"no extension", "/plain", "plain", false, "", {}, Before::NoPart, false, "", Left::NoPart},
        {"html404", "/big.zip", "big.zip", false, "html404", {}, Before::NoPart, false, "", Left::NoPart},
        {"empty", "/big.zip", "big.zip", false, "empty", {}, Before::NoPart, false, "", Left::NoPart},
        {"html404 over a partial",
         "/big.zip",
         "big.zip",
         true,
         "html404",
         {},
         Before::FirstMiB,
         false,
         fromMiB,
         Left::FirstMiB},
        {"truncated, resume", "/big.zip", "big.zip", true, "truncate", bytes(kMiB), Before::NoPart, false, "",
         Left::FirstMiB},
        {"resumed after the cut",
         "/big.zip",
         "big.zip",
         true,
         "",
         {},
         Before::KeepPart,
         true,
         fromMiB,
         Left::NoPart},
        {"truncated, no resume", "/big.zip", "big.zip", false, "truncate", bytes(kMiB), Before::NoPart, false,
         "", Left::NoPart},
        {"range ignored over a partial",
         "/big.zip",
         "big.zip",
         true,
         "ignoreRange",
         {},
         Before::FirstMiB,
         true,
         fromMiB,
         Left::NoPart},
        {"complete partial gets 416",
         "/big.zip",
         "big.zip",
         true,
         "",
         {},
         Before::WholeFile,
         false,
         pastEnd,
         Left::NoPart},
        {"the next attempt is whole",
         "/big.zip",
         "big.zip",
         true,
         "",
         {},
         Before::KeepPart,
         true,
         "",
         Left::NoPart},
        {"dropped, resume",
         "/big.zip",
         "big.zip",
         true,
         "drop",
         {},
         Before::FirstMiB,
         false,
         fromMiB,
         Left::FirstMiB},
        {"redirect to the same file", "/moved.zip", "big.zip", false, "redirect", location("/big.zip"),
         Before::NoPart, true, "", Left::NoPart},
        {"redirect to a file: URL", "/moved.zip", "big.zip", false, "redirect",
         location("file:///etc/hostname"), Before::NoPart, false, "", Left::NoPart},
    };
    // Two pairs of rows depend on their order. "truncated, resume" leaves 1 MiB that "resumed
    // after the cut" continues from. "complete partial gets 416" must end with the partial
    // deleted, so that the row after it sends no Range header and gets the whole file. Moving or
    // removing one row of a pair breaks the other.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = documents_.file(row.local);
        const std::string part = RemoteDownloader::partPathFor(path);
        // Most rows share big.zip, so a file finished by an earlier row would make a failing row
        // look completed.
        std::filesystem::remove(path);
        // No file called moved.zip is served, so the redirect rows compare with the archive
        // itself. The conditional yields a temporary string, which the const reference keeps alive
        // for this pass.
        const std::string& source =
            row.remote == "/moved.zip" ? *zip_ : readBytes(data_->file(row.remote.substr(1)));
        if (row.before == Before::NoPart) {
            std::filesystem::remove(part);
        } else if (row.before == Before::FirstMiB) {
            writeBytes(part, source.substr(0, kMiB));
        } else if (row.before == Before::WholeFile) {
            writeBytes(part, source);
        }
        if (!row.fault.empty()) {
            // The 1 limits the fault to one request.
            server_->addFault(row.remote, row.fault, 1, row.extra);
        }
        // rangeAsked must see this row's requests and not an earlier row's for the same path.
        server_->clearRequests();

        const Outcome run = runDownload(url(row.remote), path, row.resume);

        // Fatal, because the next lines index the first call.
        ASSERT_EQ(run.calls.size(), 1u);
        EXPECT_EQ(run.calls[0].completed, row.completes);
        EXPECT_EQ(run.calls[0].path, path);
        // A followed redirect ends in a request for /big.zip, and that is the one whose Range
        // counts. The refused file: target leads to no second request, so there the check stays on
        // /moved.zip.
        const std::string target = row.fault == "redirect" && row.completes ? "/big.zip" : row.remote;
        EXPECT_EQ(rangeAsked(target), row.range);
        if (row.completes) {
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary
            // data.
            EXPECT_TRUE(readBytes(path) == source) << "the bytes at the path differ from the source";
            EXPECT_FLOAT_EQ(run.lastProgress, 100.0f);
        } else {
            // A failed transfer may leave bytes under the partial's name, but nothing at the final
            // path.
            EXPECT_FALSE(exists(path));
        }
        if (row.left == Left::FirstMiB) {
            EXPECT_TRUE(readBytes(part) == source.substr(0, kMiB)) << "the partial is not the first MiB";
        } else {
            EXPECT_FALSE(exists(part));
        }
        // Tied to the row by its name: renaming the row would silently switch this check off.
        if (row.name == "resumed after the cut") {
            // The bytes already on disk count (their share of the progress: the wire tests).
            EXPECT_EQ(run.fileSize, kMiB);
        }
        // A fault that was not used up would otherwise hit the next row asking for the same path.
        server_->clearFaults();
    }
}

// Covers a parent folder that does not exist and a parent that is a regular file, with and without
// resume: four runs, and each must report failure once instead of staying silent.
TEST_F(RemoteDownloaderServerTest, UnwritablePlacesGiveOneFailure) {
    documents_.write("a-file", "x");
    for (const std::string& path : {documents_.file("missing/big.zip"), documents_.file("a-file/big.zip")}) {
        for (bool resume : {false, true}) {
            SCOPED_TRACE(path + (resume ? " resume" : ""));
            const Outcome run = runDownload(url("/big.zip"), path, resume);
            ASSERT_EQ(run.calls.size(), 1u);
            EXPECT_FALSE(run.calls[0].completed);
            // exists() takes an error code, so a path below a regular file gives false here
            // instead of throwing.
            EXPECT_FALSE(exists(path));
        }
    }
}

class RemoteDownloaderWireTest : public testing::Test {
protected:
    void SetUp() override { NetworkSettings::setMillisecondsPerSecond(kTestSecondMs); }
    // The network second and the engine clock are global, so both go back to normal even for tests
    // that left them alone; otherwise later tests would run with short time-outs or a frozen
    // clock.
    void TearDown() override {
        NetworkSettings::setMillisecondsPerSecond(1000);
        engine::Clock::useSystemTime();
    }

    // Cuts the body into equal pieces that go out one after another. The size has to be a multiple
    // of `pieces`, because the division rounds down and a remainder would be lost: 32768 bytes in
    // 8 pieces gives 4096 each, starting at 0, 4096, 8192 and so on.
    static HttpReply trickle(const std::string& body, std::size_t pieces, int intervalMs) {
        HttpReply reply = HttpReply::text(200, "", "application/zip");
        for (std::size_t i = 0; i < pieces; ++i) {
            reply.parts.push_back(body.substr(i * body.size() / pieces, body.size() / pieces));
        }
        reply.partIntervalMs = intervalMs;
        // A chunked reply does not announce its length up front, and a percentage needs that
        // length.
        reply.chunkedEncoding = false;
        return reply;
    }

    testing_support::TempDocuments documents_;
    HttpTestServer server_;
};

TEST_F(RemoteDownloaderWireTest, TimeQueryIsTheEngineClocksSeconds) {
    // In milliseconds: 1766700000123 divided by 1000 and rounded down is the 1766700000 expected
    // in the query.
    engine::Clock::setFixedMilliseconds(1766700000123);
    server_.setReply(HttpReply::text(200, randomBytes(100, 4), "image/png"));
    const Outcome run = runDownload(server_.url("/icons/a.png"), documents_.file("a.png"), false, true);
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_TRUE(run.calls[0].completed);
    // The delegate gets the local path as it was passed in; the time goes into the URL alone.
    EXPECT_EQ(run.calls[0].path, documents_.file("a.png"));
    ASSERT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(server_.requests()[0].target, "/icons/a.png?t=1766700000");
}

TEST_F(RemoteDownloaderWireTest, TrickledBodyGivesRisingProgressEndingAtHundred) {
    const std::string body = randomBytes(8 * 4096, 5);
    // Seven gaps of 40 ms make about 280 ms, under the 300 ms that six network seconds last in
    // this fixture. More pieces or longer gaps would run into the time-out.
    server_.setReply(trickle(body, 8, 40));
    DelegateLog delegate;
    auto* downloader = new RemoteDownloader(&delegate);
    downloader->StartDownload(server_.url("/a.zip"), documents_.file("a.zip"), false);
    std::vector<float> seen;
    while (downloader->retainCount() > 1) {
        const float progress = downloader->getProgress();
        // Only changes are kept, so neighbours in the list differ and the strict comparison below
        // can fail only when the progress falls.
        if (seen.empty() || progress != seen.back()) {
            seen.push_back(progress);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(delegate.calls().size(), 1u);
    EXPECT_TRUE(delegate.calls()[0].completed);
    // Half of the eight pieces is enough, as this thread may miss a step when it is scheduled
    // late.
    EXPECT_GE(seen.size(), 4u) << "the progress did not rise piece by piece";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]);
    }
    // Read again after the loop, which may end before it has sampled the last value.
    EXPECT_FLOAT_EQ(downloader->getProgress(), 100.0f);
    EXPECT_TRUE(readBytes(documents_.file("a.zip")) == body);
    downloader->release();
}

// Seen while the server holds back the rest of the body, so however slowly the watching thread
// runs: the progress of a resumed download never starts from 0 with the partial on disk.
TEST_F(RemoteDownloaderWireTest, AResumedDownloadsProgressCountsThePartialFromTheFirstReport) {
    // Whole seconds: the held-back rest must not run into the transfer's time-out.
    NetworkSettings::setMillisecondsPerSecond(1000);
    const std::string body = randomBytes(3 * 4096, 8);
    const std::string path = documents_.file("a.zip");
    writeBytes(RemoteDownloader::partPathFor(path), body.substr(0, 2 * 4096));
    // The remaining 4096 bytes go out as four pieces of 1024, a minute apart, so no more than the
    // first arrives while the test looks.
    HttpReply rest = trickle(body.substr(2 * 4096), 4, 60000);
    rest.status = 206;
    // First and last byte, both inclusive, then the full length: 8192 on disk plus 4096 to come is
    // 12288.
    rest.headers.emplace_back("Content-Range", "bytes 8192-12287/12288");
    server_.setReply(rest);
    DelegateLog delegate;
    auto* downloader = new RemoteDownloader(&delegate);
    downloader->setResumeDownload(true);
    downloader->StartDownload(server_.url("/a.zip"), path, false);
    ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return downloader->getProgress() > 0; }, 30000));
    // At least the partial's two thirds, at most those and the first of the rest's four pieces.
    const float progress = downloader->getProgress();
    // 8192 of 12288 is 66.67 percent; with the first 1024 bytes of the rest it is 9216 of 12288,
    // or 75. The 0.01 allows for float rounding.
    EXPECT_GE(progress, 100.0f * 8192 / 12288 - 0.01f);
    EXPECT_LE(progress, 100.0f * (8192 + 1024) / 12288 + 0.01f);
    EXPECT_EQ(downloader->getFileSize(), 8192);
    // Ends the transfer now, as the server would hold the next piece back for a minute.
    downloader->Flush();
    ASSERT_TRUE(waitForWorker(downloader));
    ASSERT_TRUE(delegate.waitFor(1));
    EXPECT_FALSE(delegate.calls()[0].completed);
    downloader->release();
}

TEST_F(RemoteDownloaderWireTest, FlushEndsTheTransferWithOneFailure) {
    const std::string body = randomBytes(64 * 1024, 6);
    // 64 pieces of 1024 bytes, 30 ms apart, would need about 1.9 s, so most of the body is still
    // to come when Flush is called.
    server_.setReply(trickle(body, 64, 30));
    DelegateLog delegate;
    auto* downloader = new RemoteDownloader(&delegate);
    const std::string path = documents_.file("a.zip");
    const std::string part = RemoteDownloader::partPathFor(path);
    // Resume mode keeps the partial, so its size shows whether writes went on.
    downloader->setResumeDownload(true);
    downloader->StartDownload(server_.url("/a.zip"), path, false);
    // Two pieces on disk show that the worker is in the middle of writing before it is told to
    // stop.
    ASSERT_TRUE(
        testing_support::pumpFramesUntil([&] { return exists(part) && readBytes(part).size() >= 2048; }));
    downloader->Flush();
    ASSERT_TRUE(delegate.waitFor(1));
    ASSERT_TRUE(waitForWorker(downloader));
    const std::size_t size = readBytes(part).size();
    // Five times the gap between pieces: a transfer still running would have made the partial grow
    // by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(readBytes(part).size(), size);
    EXPECT_LT(size, body.size());
    ASSERT_EQ(delegate.calls().size(), 1u);
    EXPECT_FALSE(delegate.calls()[0].completed);
    EXPECT_FALSE(exists(path));
    downloader->release();
}

TEST_F(RemoteDownloaderWireTest, SilentServerFailsAtTheScaledTimeOut) {
    // The connection is accepted but no reply follows, so the end has to come from the
    // downloader's own time limit, 300 ms with this fixture's short seconds.
    HttpReply silent;
    silent.ending = HttpReply::Ending::Hang;
    server_.setReply(silent);
    const Outcome run = runDownload(server_.url("/a.zip"), documents_.file("a.zip"), true);
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_FALSE(run.calls[0].completed);
    EXPECT_FALSE(exists(documents_.file("a.zip")));
}

TEST_F(RemoteDownloaderWireTest, DetachedDelegateHearsNothingAndNothingIsDeleted) {
    // Cut after the headers: a failure that would delete the partial of a download without resume.
    HttpReply cut = HttpReply::text(200, randomBytes(50000, 7), "application/zip");
    // The delay lets the delegate be detached below before the failure happens.
    cut.delayMs = 100;
    cut.ending = HttpReply::Ending::DropAfterHeaders;
    server_.setReply(cut);
    DelegateLog delegate;
    auto* downloader = new RemoteDownloader(&delegate);
    const std::string path = documents_.file("a.zip");
    downloader->StartDownload(server_.url("/a.zip"), path, false);
    downloader->setResponseDelegate(nullptr);
    ASSERT_TRUE(waitForWorker(downloader));
    // The log is still alive here, so a stray call would be recorded and fail the test.
    EXPECT_TRUE(delegate.calls().empty());
    EXPECT_TRUE(exists(RemoteDownloader::partPathFor(path)));
    EXPECT_FALSE(exists(path));
    downloader->release();
}

TEST_F(RemoteDownloaderWireTest, EveryDownloadUnderRandomFaultsHasOneOutcome) {
    enum Kind { Good, NotFound, WrongType, Empty, DropBefore, DropMidBody, KindCount };
    // The kind depends on the index alone, so the server's handler and the checks at the end work
    // it out separately and agree without shared state. Index 0 seeds with 29, index 1 with 7948.
    // The generator is local to the call, so handler threads do not disturb one another.
    auto kindOf = [](std::size_t index) {
        std::mt19937 stream(static_cast<unsigned>(index) * 7919u + 29u);
        return static_cast<Kind>(stream() % KindCount);
    };
    server_.setHandler([&](const testing_support::HttpRequest& request) {
        // The target is "/" and the index: "/17" gives 17.
        const std::size_t index = std::stoul(request.target.substr(1));
        // Size and seed both follow from the index (17 gives 2170 bytes), so a file that received
        // another download's bytes would not match.
        const std::string body = randomBytes(2000 + index * 10, static_cast<unsigned>(index));
        HttpReply reply = HttpReply::text(200, body, "image/png");
        switch (kindOf(index)) {
            case NotFound:
                reply = HttpReply::text(404, "<html>gone</html>", "text/html");
                break;
            case WrongType:
                reply = HttpReply::text(200, body, "text/html");
                break;
            case Empty:
                reply.body.clear();
                break;
            case DropBefore:
                reply.ending = HttpReply::Ending::DropBeforeReply;
                break;
            case DropMidBody:
                reply.ending = HttpReply::Ending::DropAfterHeaders;
                break;
            default:
                break;
        }
        return reply;
    });
    // Must be a multiple of kAtOnce, because the inner loop runs full batches: 200 is ten batches
    // of 20.
    constexpr std::size_t kDownloads = 200;
    constexpr std::size_t kAtOnce = 20;
    // Held by pointer, so the logs keep their addresses when the vector grows; running downloaders
    // hold those addresses.
    std::vector<std::unique_ptr<DelegateLog>> delegates;
    for (std::size_t first = 0; first < kDownloads; first += kAtOnce) {
        std::vector<RemoteDownloader*> batch;
        for (std::size_t index = first; index < first + kAtOnce; ++index) {
            delegates.push_back(std::make_unique<DelegateLog>());
            auto* downloader = new RemoteDownloader(delegates.back().get());
            // Even indexes resume and odd ones do not, so the faults meet both modes.
            downloader->setResumeDownload(index % 2 == 0);
            downloader->StartDownload(server_.url("/" + std::to_string(index)),
                                      documents_.file(std::to_string(index) + ".png"), false);
            batch.push_back(downloader);
        }
        for (RemoteDownloader* downloader : batch) {
            ASSERT_TRUE(waitForWorker(downloader));
            downloader->release();
        }
    }
    // Checked after the last batch, so a late second call to an early delegate would show up too.
    for (std::size_t index = 0; index < kDownloads; ++index) {
        SCOPED_TRACE(index);
        const auto calls = delegates[index]->calls();
        ASSERT_EQ(calls.size(), 1u);
        const bool good = kindOf(index) == Good;
        EXPECT_EQ(calls[0].completed, good);
        const std::string path = documents_.file(std::to_string(index) + ".png");
        EXPECT_EQ(exists(path), good);
        if (good) {
            EXPECT_TRUE(readBytes(path) == randomBytes(2000 + index * 10, static_cast<unsigned>(index)));
        }
    }
}

}  // namespace
}  // namespace download_test
