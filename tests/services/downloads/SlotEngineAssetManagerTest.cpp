// The machine asset jobs against the local server: progress frame by frame, versions, retries,
// digests, unpacking, hostile names, the version table and a run cut in the middle of a download.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "studio/services/downloads/SlotEngineAssetManager.h"
#include "tests/services/downloads/DownloadTestSupport.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ZipWriter.h"

namespace download_test {
namespace {

using kestrane::SlotEngineAssetManager;
using testing_support::LocalGameServer;
using testing_support::pumpFramesUntil;

// Drives the asset manager as a game would: start a job for a folder, run frames until the status
// leaves "in progress", then close it as finished or failed. After that the tests compare the
// version table, the unpacked files and the requests the server recorded. Downloads run on worker
// threads, but their results reach the job through notifications handed out in frames, so a job
// stands still while no frame runs. The manager is one shared object that keeps versions in
// memory; the fixture makes it forgotten around each test, and a table written beforehand is read
// at its next first use.
constexpr std::int64_t kMiB = 1024 * 1024;
// A JSON object in the documents folder, from archive file name to installed version. Versions are
// written with six decimals, and the tests compare the text exactly, order of entries included.
constexpr const char* kTable = "SlotsAssetVersions.json";

using Manager = SlotEngineAssetManager;

// An archive the server serves, with the entries it unpacks to.
struct Archive {
    std::string name;
    // Path inside the archive and its bytes. Folders in the path survive unpacking: "m1/skin.json"
    // unpacked to "Fruit" is Fruit/m1/skin.json.
    std::vector<std::pair<std::string, std::string>> entries;
};

class SlotEngineAssetManagerTest : public testing_support::DesktopFilesTest {
protected:
    static void SetUpTestSuite() {
        data_ = new ServerData();
        // m1.zip must stay larger than 1 MiB, as the last test cuts it there; its 2 MiB of random
        // data do not compress. small.zip keeps the retry tests quick.
        archives_ = new std::vector<Archive>{
            {"m1.zip", {{"m1/reels.bin", randomBytes(2 * kMiB, 11)}, {"m1/skin.json", "{\"reels\":5}"}}},
            {"m2.zip", {{"m2/symbols.bin", randomBytes(2 * kMiB, 12)}}},
            {"small.zip", {{"small.txt", "small"}}},
        };
        for (const Archive& archive : *archives_) {
            std::filesystem::create_directories(
                std::filesystem::path(data_->file(archive.name)).parent_path());
            ASSERT_TRUE(testing_support::writeZip(data_->file(archive.name), archive.entries, true));
        }
        // A stored entry with one byte of its data changed: the archive reads, its CRC does not match.
        ASSERT_TRUE(
            testing_support::writeZip(data_->file("badcrc.zip"), {{"bad.bin", randomBytes(5000, 13)}}, true));
        std::string bytes = readBytes(data_->file("badcrc.zip"));
        // Exclusive-or with a non-zero value is sure to change the byte, and offset 2000 falls
        // within the 5000 bytes of data behind the entry's short header.
        bytes[2000] = static_cast<char>(bytes[2000] ^ 0x5a);
        data_->addFile("badcrc.zip", bytes);
        server_ = new LocalGameServer(data_->path());
    }
    static void TearDownTestSuite() {
        // The server stops before its folder is deleted along with data_.
        delete server_;
        delete archives_;
        delete data_;
    }
    // The base class sets up the documents folder first. Only then is the manager forgotten, so
    // that its next use starts from this test's folder and not from versions held over from
    // another test. The frames clear out what is still queued from before.
    void SetUp() override {
        DesktopFilesTest::SetUp();
        lumora::NetworkSettings::setMillisecondsPerSecond(50);
        server_->clearFaults();
        server_->clearRequests();
        Manager::ForgetSharedManagerForTesting();
        frames(5);
    }
    // Undoes SetUp in reverse: the manager goes while the documents folder still exists, and the
    // global network second is back at 1000 ms for whichever suite runs next.
    void TearDown() override {
        Manager::ForgetSharedManagerForTesting();
        frames(5);
        lumora::NetworkSettings::setMillisecondsPerSecond(1000);
        DesktopFilesTest::TearDown();
    }

    static void frames(int count) {
        // The condition holds from the start, so no call waits.
        for (int i = 0; i < count; ++i) pumpFramesUntil([] { return true; });
    }
    // Frames until the current job is no longer in progress; its status then.
    static int finish() {
        // EXPECT, since gtest's ASSERT macros need a function that returns void. After a time-out
        // the status returned is still "in progress", which fails the caller's own comparison.
        EXPECT_TRUE(pumpFramesUntil(
            [] { return Manager::getCurrentStatus() != kestrane::kAssetJobInProgress; }, 30000));
        return Manager::getCurrentStatus();
    }

    // A descriptor of a served archive, saved under `fileName` in the documents folder.
    static engine::Dictionary* descriptor(const std::string& fileName, const std::string& version,
                                          const std::string& served = "", const char* destination = nullptr) {
        // Lets an archive be saved under a name the server does not know: "a.zip" can be fetched
        // from small.zip.
        const std::string remote = served.empty() ? fileName : served;
        auto* asset = engine::Dictionary::create();
        asset->setObject(engine::String::create(fileName), "fileName");
        asset->setObject(engine::String::create(server_->baseUrl() + remote), "url");
        asset->setObject(engine::String::create(version), "fileVersion");
        // Taken from the file as it is served. A "corrupt" fault on the way therefore fails the
        // digest, while badcrc.zip, damaged before it was served, passes it and fails in
        // unpacking.
        asset->setObject(engine::String::create(lumora::MD5::digestFile(data_->file(remote))), "md5checksum");
        // A null pointer leaves the key out, and the archive goes to the job's own folder. An
        // empty string does set the key, which the hostile-name test relies on.
        if (destination) {
            asset->setObject(engine::String::create(destination), "destinationFolder");
        }
        return asset;
    }
    static engine::Array* list(std::initializer_list<engine::Dictionary*> assets) {
        auto* array = engine::Array::create();
        for (engine::Dictionary* asset : assets) array->addObject(asset);
        return array;
    }
    static int requestsFor(const std::string& remote) {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise. The path includes its leading "/".
        for (const Json::Value& request : server_->requests()) count += request["path"].asString() == remote;
        return count;
    }
    // The name must be one in archives_, as the result of the search is dereferenced unchecked;
    // badcrc.zip is not in that list.
    static const Archive& archive(const std::string& name) {
        return *std::find_if(archives_->begin(), archives_->end(),
                             [&](const Archive& a) { return a.name == name; });
    }
    // Whether every entry of the archive is unpacked under the folder of the documents folder.
    bool unpacked(const std::string& name, const std::string& folder) const {
        for (const auto& [entry, bytes] : archive(name).entries) {
            // A missing file reads as an empty string, which differs from these entries because
            // none of them is empty.
            if (readBytes(documents_.file(folder + "/" + entry)) != bytes) {
                return false;
            }
        }
        return true;
    }
    std::string table() const { return documents_.read(kTable); }

    static ServerData* data_;
    static std::vector<Archive>* archives_;
    static LocalGameServer* server_;
};

ServerData* SlotEngineAssetManagerTest::data_ = nullptr;
std::vector<Archive>* SlotEngineAssetManagerTest::archives_ = nullptr;
LocalGameServer* SlotEngineAssetManagerTest::server_ = nullptr;

TEST_F(SlotEngineAssetManagerTest, ProgressReadPerFrameFollowsTheJobsSteps) {
    std::vector<float> progress;
    ASSERT_EQ(Manager::DownloadAndExtractToFolder(
                  "Fruit", list({descriptor("m1.zip", "1"), descriptor("m2.zip", "2.5")}), true),
              kestrane::kAssetJobInProgress);
    // Folder names are compared with their case: "fruit" is not the running job.
    EXPECT_TRUE(Manager::IsDownloadingAssetsTo("Fruit"));
    EXPECT_FALSE(Manager::IsDownloadingAssetsTo("fruit"));
    ASSERT_TRUE(pumpFramesUntil(
        [&] {
            // Progress is read before the status, so the pass that ends the wait still adds its
            // value; the check for 98 at the end of the list relies on that.
            progress.push_back(Manager::getCurrentProgress());
            return Manager::getCurrentStatus() != kestrane::kAssetJobInProgress;
        },
        30000));
    ASSERT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobFinished);
    // 100 / 3 per download, half of it per unpacking: 0 to 33, then 49 to 82, then 98.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        const float p = progress[i];
        EXPECT_TRUE((p >= 0 && p <= 33) || (p >= 49 && p <= 82) || p == 98) << p;
        if (i > 0) {
            // Equal neighbours are fine, as many frames pass without news.
            EXPECT_GE(p, progress[i - 1]);
        }
    }
    EXPECT_FLOAT_EQ(progress.back(), 98.0f);
    EXPECT_TRUE(unpacked("m1.zip", "Fruit"));
    EXPECT_TRUE(unpacked("m2.zip", "Fruit"));
    // The archive is still on disk when the job finishes; closing the job is what removes it, as
    // checked below.
    EXPECT_TRUE(documents_.exists("m1.zip"));

    // By the end of this call the versions are in the table file, the archives are deleted and the
    // manager is free for another job.
    Manager::CloseCurrentDownloadAndExtract();
    EXPECT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobNone);
    EXPECT_FLOAT_EQ(Manager::getCurrentProgress(), 0.0f);
    EXPECT_EQ(table(), R"({"m1.zip":1.000000,"m2.zip":2.500000})");
    EXPECT_FALSE(documents_.exists("m1.zip"));
    EXPECT_FALSE(documents_.exists("m2.zip"));
    EXPECT_EQ(requestsFor("/m1.zip"), 1);
    EXPECT_EQ(requestsFor("/m2.zip"), 1);
}

TEST_F(SlotEngineAssetManagerTest, InstalledVersionsDecideWhatIsFetched) {
    // Written before the first call to the manager in this test, which is when it reads the table.
    documents_.write(kTable, R"({"a.zip":1.500000,"b.zip":1.500000,"c.zip":1.900000})");
    // Versions compare as numbers: 1.10 is below 1.9; 0 is current without any entry.
    ASSERT_EQ(Manager::DownloadAndExtractToFolder(
                  "Machine",
                  list({descriptor("a.zip", "1.5", "small.zip"), descriptor("b.zip", "1.6", "m1.zip"),
                        descriptor("c.zip", "1.10", "m2.zip"), descriptor("d.zip", "0", "badcrc.zip")}),
                  true),
              kestrane::kAssetJobInProgress);
    ASSERT_EQ(finish(), kestrane::kAssetJobFinished);
    Manager::CloseCurrentDownloadAndExtract();
    EXPECT_EQ(requestsFor("/m1.zip"), 1);
    // One request in total shows that a.zip, c.zip and d.zip were not fetched. d.zip points at the
    // damaged archive, so fetching it would also have failed the job.
    EXPECT_EQ(server_->requests().size(), 1u);
    EXPECT_TRUE(unpacked("m1.zip", "Machine"));
    // Only b.zip moves up, from 1.5 to 1.6. c.zip keeps 1.9 although the list offered 1.10, which
    // is 1.1 as a number, and d.zip gains an entry with 0.
    EXPECT_EQ(table(), R"({"a.zip":1.500000,"b.zip":1.600000,"c.zip":1.900000,"d.zip":0.000000})");

    // Everything current: ready at once, no request, and the table written again.
    std::filesystem::remove(documents_.file(kTable));
    EXPECT_EQ(Manager::DownloadAndExtractToFolder(
                  "Machine", list({descriptor("a.zip", "1.5"), descriptor("b.zip", "1.6")}), false),
              kestrane::kAssetJobReady);
    EXPECT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobNone);
    // The request counted here is the one made by the first job.
    EXPECT_EQ(server_->requests().size(), 1u);
    EXPECT_EQ(table(), R"({"a.zip":1.500000,"b.zip":1.600000,"c.zip":1.900000,"d.zip":0.000000})");
}

TEST_F(SlotEngineAssetManagerTest, OtherFoldersWhileAJobRunsStartNothing) {
    documents_.write(kTable, R"({"small.zip":1.000000})");
    Json::Value slow(Json::objectValue);
    // Holds back the reply for m1.zip, so the "Slow" job is busy while the calls below are made.
    slow["delayMs"] = 400;
    server_->addFault("/m1.zip", "delay", 1, slow);
    ASSERT_EQ(Manager::DownloadAndExtractToFolder("Slow", list({descriptor("m1.zip", "1")}), true),
              kestrane::kAssetJobInProgress);
    // A sound archive that either extraction call below could unpack, so its survival shows that
    // they did nothing.
    documents_.write("loose.zip", readBytes(data_->file("small.zip")));

    // While a job runs, a call for another folder still answers from the version table: small.zip
    // 1 is installed, so "ready"; m2.zip is missing, so "download needed", but no download starts.
    EXPECT_EQ(Manager::DownloadAndExtractToFolder("Other", list({descriptor("small.zip", "1")}), true),
              kestrane::kAssetJobReady);
    EXPECT_EQ(Manager::DownloadAndExtractToFolder("Other", list({descriptor("m2.zip", "1")}), true),
              kestrane::kAssetJobDownloadNeeded);
    // The folder of the running job answers "in progress" whatever the list holds; m2.zip is not
    // added to that job, as the request count below shows.
    EXPECT_EQ(Manager::DownloadAndExtractToFolder("Slow", list({descriptor("m2.zip", "1")}), true),
              kestrane::kAssetJobInProgress);
    Manager::ExtractDirectly("Other", list({descriptor("loose.zip", "1", "small.zip")}));
    Manager::ExtractBundledAssets("Other", list({descriptor("loose.zip", "1", "small.zip")}));
    EXPECT_TRUE(Manager::IsDownloadingAssetsTo("Slow"));
    EXPECT_FALSE(Manager::IsDownloadingAssetsTo("Other"));

    // The absence checks wait until the job is over, so work that had merely been queued for
    // "Other" would have shown by then.
    ASSERT_EQ(finish(), kestrane::kAssetJobFinished);
    EXPECT_FALSE(documents_.exists("Other"));
    EXPECT_TRUE(documents_.exists("loose.zip"));
    EXPECT_EQ(requestsFor("/m2.zip"), 0);
    EXPECT_EQ(requestsFor("/m1.zip"), 1);
    Manager::CloseCurrentDownloadAndExtract();
    // Entries read from the file keep their place, and new ones follow.
    EXPECT_EQ(table(), R"({"small.zip":1.000000,"m1.zip":1.000000})");
}

TEST_F(SlotEngineAssetManagerTest, FailedDownloadsAndDigestsAreRetriedThenFailTheJob) {
    struct Row {
        const char* fault;
        // How many requests in a row get the fault before the server answers properly.
        int times;
        int status;
        // Requests expected in total: the faulty ones plus a good one, up to a limit of four. Two
        // faults give 3 requests, three give 4, and a fourth fault ends the job at 4.
        int requests;
    };
    // Three restarts after failed downloads, three fresh downloads after mismatching digests.
    const Row rows[] = {
        {"corrupt", 2, kestrane::kAssetJobFinished, 3}, {"corrupt", 3, kestrane::kAssetJobFinished, 4},
        {"corrupt", 4, kestrane::kAssetJobFailed, 4},   {"html404", 3, kestrane::kAssetJobFinished, 4},
        {"html404", 4, kestrane::kAssetJobFailed, 4},   {"empty", 4, kestrane::kAssetJobFailed, 4},
        {"drop", 2, kestrane::kAssetJobFinished, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + " x" + std::to_string(row.times));
        // Removes the table, archives and partials of the row before; the manager is forgotten
        // afterwards, so that it starts again from the empty folder. Without this, version 3 would
        // count as installed after the first good row and no request would be made.
        std::filesystem::remove_all(documents_.path());
        std::filesystem::create_directories(documents_.path());
        Manager::ForgetSharedManagerForTesting();
        server_->clearRequests();
        Json::Value extra(Json::objectValue);
        // Goes along with every fault in the table. 40 bytes end well inside the archive, as a zip
        // with one entry needs about a hundred for its headers alone.
        extra["bytes"] = 40;
        server_->addFault("/small.zip", row.fault, row.times, extra);
        // Created anew in each pass and before the job starts, so the one report expected below
        // belongs to this row.
        testing_support::NotificationLog reports({kestrane::KEInhouseErrorEvents::AddToQueue()});

        ASSERT_EQ(Manager::DownloadAndExtractToFolder("Retry", list({descriptor("small.zip", "3")}), true),
                  kestrane::kAssetJobInProgress);
        ASSERT_EQ(finish(), row.status);
        EXPECT_EQ(requestsFor("/small.zip"), row.requests);
        if (row.status == kestrane::kAssetJobFinished) {
            Manager::CloseCurrentDownloadAndExtract();
            EXPECT_EQ(table(), R"({"small.zip":3.000000})");
            EXPECT_TRUE(unpacked("small.zip", "Retry"));
        } else {
            Manager::CloseFailedDownloadAndExtract();
            // The error report is sent through the notification queue and needs a frame to arrive.
            frames(1);
            ASSERT_EQ(reports.entries().size(), 1u);
            EXPECT_NE(reports.entries()[0].find(R"("error_message":"Failed to download asset")"),
                      std::string::npos);
            EXPECT_NE(reports.entries()[0].find(R"("error_tag":"Error:")"), std::string::npos);
            // A failed archive gets no version, so a later job would fetch it again.
            EXPECT_EQ(table(), "{}");
            EXPECT_FALSE(documents_.exists("Retry"));
        }
        // Holds after both ways of closing; a job left open would block the next row's job.
        EXPECT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobNone);
        server_->clearFaults();
    }
}

TEST_F(SlotEngineAssetManagerTest, ACompletedDownloadClearsTheFailureCount) {
    // Two failures, a good file, then three failures on the next file: the job still completes.
    server_->addFault("/small.zip", "html404", 2);
    server_->addFault("/m2.zip", "html404", 3);
    ASSERT_EQ(Manager::DownloadAndExtractToFolder(
                  "Count", list({descriptor("small.zip", "1"), descriptor("m2.zip", "1")}), true),
              kestrane::kAssetJobInProgress);
    ASSERT_EQ(finish(), kestrane::kAssetJobFinished);
    // Two failures and a good reply make 3 requests, three and a good one make 4. If the count
    // carried over, the second failure of m2.zip would be the fourth overall and would fail the
    // job.
    EXPECT_EQ(requestsFor("/small.zip"), 3);
    EXPECT_EQ(requestsFor("/m2.zip"), 4);
    Manager::CloseCurrentDownloadAndExtract();
}

TEST_F(SlotEngineAssetManagerTest, AnArchiveThatDoesNotUnpackRecordsNothing) {
    ASSERT_EQ(Manager::DownloadAndExtractToFolder("Broken", list({descriptor("badcrc.zip", "1")}), true),
              kestrane::kAssetJobInProgress);
    // The digest was taken from the damaged file and matches, so the download itself passes; it is
    // the CRC check in unpacking that fails the job.
    ASSERT_EQ(finish(), kestrane::kAssetJobFailed);
    Manager::CloseFailedDownloadAndExtract();
    EXPECT_EQ(table(), "{}");
    EXPECT_FALSE(documents_.exists("Broken/bad.bin"));

    // Nor do direct and packaged extraction record it.
    documents_.write("badcrc.zip", readBytes(data_->file("badcrc.zip")));
    Manager::ExtractDirectly("Broken", list({descriptor("badcrc.zip", "1")}));
    // Written again so that the second call has an archive to work on, whatever the first one did
    // with its copy.
    documents_.write("badcrc.zip", readBytes(data_->file("badcrc.zip")));
    Manager::ExtractBundledAssets("Broken", list({descriptor("badcrc.zip", "1")}));
    EXPECT_EQ(table(), "{}");
}

TEST_F(SlotEngineAssetManagerTest, HostileNamesWriteNothingOutsideTheDocumentsFolder) {
    const std::string sandbox = testing_support::makeUniqueTempFolder("hostile-");
    // Two levels below the sandbox, so a name with ".." that got through would land in docs, where
    // the walk at the end finds it.
    const std::string documents = sandbox + "/docs/inner";
    std::filesystem::create_directories(documents);
    // The path is set first; then the file adapter and the manager drop what they hold from the
    // old folder, so their next use picks up the new one.
    engine::DocumentsFolder::setPath(documents);
    lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    Manager::ForgetSharedManagerForTesting();

    // Parent folder, absolute path, nested path, the two dot names, the empty name and a
    // backslash.
    const char* hostile[] = {"../x", "/abs", "a/b", "..", ".", "", "x\\y"};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        // A bad folder name fails the call at once, so there is no job to run or close before the
        // next pass.
        EXPECT_EQ(Manager::DownloadAndExtractToFolder(name, list({descriptor("small.zip", "1")}), true),
                  kestrane::kAssetJobFailed);
        // Descriptors naming such a file or destination are dropped; the job has nothing to do.
        EXPECT_EQ(
            Manager::DownloadAndExtractToFolder(
                "Safe", list({descriptor(name, "1", "small.zip"), descriptor("small.zip", "1", "", name)}),
                true),
            kestrane::kAssetJobReady);
        // Gives the extraction calls a real archive, so nothing being written is due to the names
        // and not to a missing file. Overwriting allows for a copy left from the pass before.
        std::filesystem::copy_file(data_->file("small.zip"), documents + "/small.zip",
                                   std::filesystem::copy_options::overwrite_existing);
        Manager::ExtractDirectly(name, list({descriptor("small.zip", "1")}));
        Manager::ExtractBundledAssets(name, list({descriptor("small.zip", "1")}));
        Manager::ExtractBundledAssets(
            "Safe", list({descriptor(name, "1", "small.zip"), descriptor("small.zip", "1", "", name)}));
    }
    frames(2);
    EXPECT_EQ(server_->requests().size(), 0u);
    // Paths allowed in the sandbox are docs itself and whatever starts with the documents path;
    // rfind with position 0 is a test for that prefix.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox)) {
        const std::string path = entry.path().string();
        EXPECT_TRUE(path == sandbox + "/docs" || path.rfind(documents, 0) == 0) << path;
    }
    // A descriptor with a bad destination is dropped whole: it must not fall back to the job's own
    // folder.
    EXPECT_FALSE(std::filesystem::exists(documents + "/Safe/small.txt"));
    Manager::ForgetSharedManagerForTesting();
    std::filesystem::remove_all(sandbox);
    // The documents path is global, so it goes back to the fixture's folder before TearDown, and
    // the adapter has to forget the deleted one.
    engine::DocumentsFolder::setPath(documents_.path());
    lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
}

TEST_F(SlotEngineAssetManagerTest, VersionTableFileIsReadWrittenAndRecoveredFrom) {
    // None yet: the manager writes an empty table at once.
    EXPECT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobNone);
    EXPECT_EQ(table(), "{}");

    // A table that does not parse starts empty: every archive counts as missing.
    Manager::ForgetSharedManagerForTesting();
    // Cut off after the comma. Had the 9.0 been salvaged, version 1 would count as current and the
    // call would answer "ready" instead of starting a job.
    documents_.write(kTable, R"({"small.zip":9.0,)");
    ASSERT_EQ(Manager::DownloadAndExtractToFolder("T", list({descriptor("small.zip", "1")}), true),
              kestrane::kAssetJobInProgress);
    ASSERT_EQ(finish(), kestrane::kAssetJobFinished);
    Manager::CloseCurrentDownloadAndExtract();
    EXPECT_EQ(table(), R"({"small.zip":1.000000})");

    // Names read from the table keep their escapes when it is written again.
    Manager::ForgetSharedManagerForTesting();
    // In JSON this name is we"ird\name. Writing it back without escapes would leave a table that
    // no longer parses.
    documents_.write(kTable, R"({"we\"ird\\name":2.000000})");
    ASSERT_EQ(Manager::DownloadAndExtractToFolder("T", list({descriptor("small.zip", "1.25")}), true),
              kestrane::kAssetJobInProgress);
    ASSERT_EQ(finish(), kestrane::kAssetJobFinished);
    Manager::CloseCurrentDownloadAndExtract();
    EXPECT_EQ(table(), R"({"we\"ird\\name":2.000000,"small.zip":1.250000})");
}

TEST_F(SlotEngineAssetManagerTest, ExtractionOfArchivesAlreadyInTheDocumentsFolder) {
    documents_.write(kTable, R"({"m1.zip":1.000000,"m2.zip":2.000000})");
    // Drops the versions held in memory, so the next call reads the table just written.
    Manager::ForgetSharedManagerForTesting();
    documents_.write("m1.zip", readBytes(data_->file("m1.zip")));
    documents_.write("m2.zip", readBytes(data_->file("m2.zip")));
    // Packaged: the newer archive unpacks and is recorded and stays; the older one goes unread.
    Manager::ExtractBundledAssets("Packed",
                                  list({descriptor("m1.zip", "2"), descriptor("m2.zip", "2", "", "Shared")}));
    // Extraction runs within the call: no frame has passed, yet the files are there and no job is
    // open.
    EXPECT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobNone);
    EXPECT_TRUE(unpacked("m1.zip", "Packed"));
    EXPECT_TRUE(documents_.exists("m1.zip"));
    EXPECT_FALSE(documents_.exists("Shared"));
    // m2.zip is offered at version 2 and installed at 2, so it is not unpacked, and its archive is
    // deleted all the same.
    EXPECT_FALSE(documents_.exists("m2.zip"));
    EXPECT_EQ(table(), R"({"m1.zip":2.000000,"m2.zip":2.000000})");

    // Directly: every archive there unpacks (into its destination folder where it names one) and
    // is recorded; a missing one records nothing.
    documents_.write("small.zip", readBytes(data_->file("small.zip")));
    // gone.zip is not in the documents folder; it borrows small.zip as its served name just so
    // that the descriptor has a file to take a digest from.
    Manager::ExtractDirectly("Direct",
                             list({descriptor("small.zip", "4", "", "Shared"), descriptor("m1.zip", "5"),
                                   descriptor("gone.zip", "6", "small.zip")}));
    EXPECT_EQ(Manager::getCurrentStatus(), kestrane::kAssetJobNone);
    EXPECT_TRUE(unpacked("small.zip", "Shared"));
    // This unpacks the copy of m1.zip that the packaged extraction left behind.
    EXPECT_TRUE(unpacked("m1.zip", "Direct"));
    EXPECT_FALSE(documents_.exists("small.zip"));
    EXPECT_FALSE(documents_.exists("m1.zip"));
    // m1.zip changes in place from 2 to 5, small.zip is added at the end, and gone.zip is absent.
    EXPECT_EQ(table(), R"({"m1.zip":5.000000,"m2.zip":2.000000,"small.zip":4.000000})");
}

TEST_F(SlotEngineAssetManagerTest, ARunCutMidDownloadResumesInTheNextRun) {
    documents_.write(kTable, R"({"other.zip":1.500000})");
    Json::Value cut(Json::objectValue);
    cut["bytes"] = Json::Int64(kMiB);
    server_->addFault("/m1.zip", "truncate", 1, cut);
    ASSERT_EQ(Manager::DownloadAndExtractToFolder("Cut", list({descriptor("m1.zip", "2")}), true),
              kestrane::kAssetJobInProgress);
    // No frame runs, so the job never hears of the failure: the run ends here.
    const std::string part = documents_.file("m1.zip.part");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The worker queues its result as a notification, so a non-empty queue means the transfer is
    // over. Running frames instead would deliver the failure, and the job would retry. The
    // deadline keeps a lost notification from hanging the test.
    while (lumora::LMRNotificationCenter::sharedNotificationCenter()->pendingCount() == 0 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(readBytes(part).size(), static_cast<std::size_t>(kMiB));
    // Stands in for the end of the program: the job is dropped with its result still queued. The
    // frames that follow deliver that result, and it must not unpack, save or record anything.
    Manager::ForgetSharedManagerForTesting();
    frames(2);
    EXPECT_FALSE(documents_.exists("Cut"));
    EXPECT_FALSE(documents_.exists("m1.zip"));
    EXPECT_EQ(table(), R"({"other.zip":1.500000})");

    // Leaves just the second run's requests for the count below.
    server_->clearRequests();
    ASSERT_EQ(Manager::DownloadAndExtractToFolder("Cut", list({descriptor("m1.zip", "2")}), true),
              kestrane::kAssetJobInProgress);
    ASSERT_EQ(finish(), kestrane::kAssetJobFinished);
    ASSERT_EQ(server_->requests().size(), 1u);
    // The partial holds bytes 0 to 1048575, so the second run asks from 1048576 on instead of
    // starting over.
    EXPECT_EQ(server_->requests()[0]["headers"]["Range"].asString(), "bytes=1048576-");
    // Compares the entries byte for byte, which shows that the two parts of the archive were
    // joined at the right place.
    EXPECT_TRUE(unpacked("m1.zip", "Cut"));
    Manager::CloseCurrentDownloadAndExtract();
    EXPECT_EQ(table(), R"({"other.zip":1.500000,"m1.zip":2.000000})");
}

}  // namespace
}  // namespace download_test
