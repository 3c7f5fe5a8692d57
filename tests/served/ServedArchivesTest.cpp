// The archives machineConfig.json names, as the build leaves them in the server's data folder:
// present, carrying the MD5 the configuration and the server's own fill give, unpacking flat into
// their documents folder, served whole and from an offset as zips, fetched intact by the game's
// downloader, and the same bytes from a fresh run of the generator.
#include <gtest/gtest.h>

#include <filesystem>

#include "LMREngine/Utils/MD5.h"
#include "studio/services/downloads/RemoteDownloader.h"
#include "tests/served/ServedDataSupport.h"
#include "tests/services/downloads/DownloadTestSupport.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;
using served_test::Archive;
using served_test::kDataDir;
using served_test::kFilesDir;

// The work list comes from the configuration itself through archivesOf, so an archive added to a
// machine or sheet it reads is checked here without touching the test.
TEST(ServedArchives, EveryNamedArchiveExistsWithItsMd5AndUnpacksFlatIntoItsFolder) {
    const Json::Value config = served_test::machineConfig();
    const std::vector<Archive> archives = served_test::archivesOf(config);
    // readJson gives a null value for a missing or unparsable file, and archivesOf turns that into
    // an empty list. Without this check the loop below would then pass having looked at nothing.
    ASSERT_FALSE(archives.empty());
    testing_support::TempDocuments documents;
    for (const Archive& archive : archives) {
        SCOPED_TRACE(archive.row + ": " + archive.path);
        const std::string file = kFilesDir + "/" + archive.path;
        ASSERT_TRUE(fs::is_regular_file(file));
        const std::string md5 = lumora::MD5::digestFile(file);
        // A machine's row carries two archives, so the row alone does not tell which digest is
        // meant: checksumKey picks machineAssetChecksum for the skin and symbolAssetsChecksum for
        // the symbols.
        EXPECT_EQ(served_test::rowOf(config, archive)[archive.checksumKey].asString(), md5);
        // Each archive alone in a fresh folder, so what it holds is seen apart from the others.
        const std::string folder = documents.file(archive.row + "/" + archive.folder);
        ASSERT_TRUE(served_test::unpack(file, folder));
        const std::vector<std::string> names = served_test::filesBelow(folder);
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            // filesBelow gives paths relative to the folder with forward slashes, so "a/b.png"
            // fails here and "b.png" passes.
            EXPECT_EQ(name.find('/'), std::string::npos) << name << " is not at the archive's top";
        }
    }
}

// The server fills the MD5 fields from the files when it starts: on a copy of the data folder
// with every field emptied, its answer gives what the build wrote.
TEST(ServedArchives, TheServersOwnFillAgreesWithTheBuiltConfiguration) {
    const Json::Value built = served_test::machineConfig();
    const std::string copy = testing_support::makeUniqueTempFolder("served-copy-");
    // The copy brings files/ along with the configuration, since the server needs the archives
    // themselves to work out their MD5s. The built folder stays unchanged for the other tests.
    fs::copy(kDataDir, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // A Json::Value copies deeply, so emptying fields in blank leaves the expected digests in
    // built intact.
    Json::Value blank = built;
    for (Json::Value& machine : blank["machines"]) {
        machine["machineAssetChecksum"] = machine["symbolAssetsChecksum"] = machine["imageChecksum"] = "";
    }
    // getMemberNames returns its own list of names, so the rows can be changed while the loop
    // runs. The machines are left out because their digest fields have other names and are emptied
    // above.
    for (const std::string& sheet : blank.getMemberNames()) {
        if (sheet == "machines")
            continue;
        for (Json::Value& row : blank[sheet]) row["assetsNameChecksum"] = "";
    }
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server below is created on the folder.
    std::ofstream(copy + "/machineConfig.json") << blank.toStyledString();
    {
        // The block ends the server's life before remove_all deletes the folder it works on.
        testing_support::LocalGameServer server(copy);
        const Json::Value answer =
            server.call("GameData.getMachineConfig", Json::Value(Json::arrayValue))["result"];
        ASSERT_TRUE(answer.isObject()) << answer.toStyledString();
        // The list is taken from built, not from the answer: a row the answer lacks then yields an
        // empty string against the built MD5 and fails, instead of dropping out of the loop.
        for (const Archive& archive : served_test::archivesOf(built)) {
            SCOPED_TRACE(archive.row);
            EXPECT_EQ(served_test::rowOf(answer, archive)[archive.checksumKey].asString(),
                      served_test::rowOf(built, archive)[archive.checksumKey].asString());
        }
        // archivesOf lists no pictures, so their digests are compared here. Machines are matched
        // by index, which also requires the answer to keep their order.
        for (Json::ArrayIndex i = 0; i < built["machines"].size(); ++i) {
            EXPECT_EQ(answer["machines"][i]["imageChecksum"], built["machines"][i]["imageChecksum"]);
        }
    }
    fs::remove_all(copy);
}

// One server serves both tests of this fixture: gtest creates it before the first and deletes it
// after the last. The tests only read from it, so neither depends on the other having run.
class ServedFromTheBuiltFolder : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new testing_support::LocalGameServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static testing_support::LocalGameServer* server_;
};

testing_support::LocalGameServer* ServedFromTheBuiltFolder::server_ = nullptr;

TEST_F(ServedFromTheBuiltFolder, TheConfigurationAndEveryArchiveWholeAndFromAnOffset) {
    const Json::Value answer =
        server_->call("GameData.getMachineConfig", Json::Value(Json::arrayValue))["result"];
    ASSERT_TRUE(answer.isObject());
    for (const Archive& archive : served_test::archivesOf(answer)) {
        SCOPED_TRACE(archive.row + ": " + archive.path);
        const std::string bytes = served_test::readBytes(kFilesDir + "/" + archive.path);
        EXPECT_EQ(served_test::rowOf(answer, archive)[archive.checksumKey].asString(),
                  lumora::MD5::digestFile(kFilesDir + "/" + archive.path));
        const auto whole = server_->request("GET", "/" + archive.path);
        EXPECT_EQ(whole.status, 200);
        EXPECT_NE(whole.header("Content-Type").find("zip"), std::string::npos) << whole.head;
        // Comparing inside EXPECT_TRUE makes a mismatch report false rather than print two binary
        // archives.
        EXPECT_TRUE(whole.body == bytes);
        // An open-ended range from the middle stands for a resumed download: for 1001 bytes the
        // offset is 500, the header asks for "bytes=500-", and the body must be the last 501
        // bytes.
        const std::size_t offset = bytes.size() / 2;
        const auto rest = server_->request("GET", "/" + archive.path, "",
                                           "Range: bytes=" + std::to_string(offset) + "-\r\n");
        // 206 is HTTP's partial content status; a server that ignored the Range header would
        // answer 200 with the whole file.
        EXPECT_EQ(rest.status, 206);
        EXPECT_NE(rest.header("Content-Type").find("zip"), std::string::npos) << rest.head;
        EXPECT_TRUE(rest.body == bytes.substr(offset));
    }
}

TEST_F(ServedFromTheBuiltFolder, TheGamesDownloaderFetchesAnArchiveIntact) {
    const Json::Value config = served_test::machineConfig();
    testing_support::TempDocuments documents;
    for (const Archive& archive : served_test::archivesOf(config)) {
        // Two archives stand for the rest, one from a machine and one from a sheet. The labels
        // must match the wording archivesOf builds, where the 1 is the row's id.
        if (archive.row != "CREATION machine" && archive.row != "ColdWildsBonusGames 1")
            continue;
        SCOPED_TRACE(archive.row);
        download_test::DelegateLog log;
        auto* downloader = new kestrane::RemoteDownloader(&log);
        const std::string path = documents.file(fs::path(archive.path).filename().string());
        downloader->StartDownload(server_->baseUrl() + archive.path, path, false);
        // The downloader holds a pointer to log, which dies with this iteration. So the delegate
        // call is awaited first, then the worker, and only then is the downloader released.
        ASSERT_TRUE(log.waitFor(1));
        ASSERT_TRUE(download_test::waitForWorker(downloader));
        downloader->release();
        ASSERT_TRUE(log.calls()[0].completed);
        EXPECT_EQ(lumora::MD5::digestFile(path),
                  served_test::rowOf(config, archive)[archive.checksumKey].asString());
    }
}

// A fresh run of the generator over the same sources gives the archives' very bytes: CREATION's
// two archives and the shared symbol folder's, made as the build makes them.
TEST(ServedArchives, AFreshRunOfTheGeneratorGivesTheSameBytes) {
    const std::string machines = std::string(GLH_ASSETS_DIR) + "/machines";
    testing_support::TempDocuments documents;
    const std::string out = documents.file("pack");
    // An ASSERT inside a lambda leaves only the lambda: after a failed run the test records the
    // generator's output and carries on with the next step.
    auto run = [](const std::vector<std::string>& arguments) {
        const auto result = testing_support::runAssetgen(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    };
    // The sheets are made before the machine because the machine run is pointed at this same
    // output folder by --symbols.
    for (const auto& entry : fs::directory_iterator(machines + "/SymbolsAndAnimations")) {
        run({"sheet", entry.path().string(), "--out", out, "--folder", "SymbolsAndAnimations"});
    }
    run({"machine", machines + "/CREATION/CREATION.json", "--out", out, "--symbols", out});
    // One generated folder feeds two archives: --only picks the skin's three files here and the
    // symbol definition in the next run.
    run({"zip", out + "/CREATION", "--out", out + "/mac.zip", "--only", "SkinDefinition.json", "--only",
         "CREATION_Skin-hd.png", "--only", "CREATION_Skin-hd.json"});
    run({"zip", out + "/CREATION", "--out", out + "/sym.zip", "--only", "SymbolDefinition.json"});
    run({"zip", out + "/SymbolsAndAnimations", "--out", out + "/symbols.zip"});
    const struct {
        const char* fresh;
        const char* built;
    } pairs[] = {{"mac.zip", "machines/CREATION/glh_mac_creation.zip"},
                 {"sym.zip", "machines/CREATION/glh_sym_creation.zip"},
                 {"symbols.zip", "animations/symbols/symbols_common.zip"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.built);
        // A zip also stores entry order and file times, so equal digests demand more of the
        // generator than equal contents.
        EXPECT_EQ(lumora::MD5::digestFile(out + "/" + pair.fresh),
                  lumora::MD5::digestFile(kFilesDir + "/" + pair.built));
    }
}

}  // namespace
