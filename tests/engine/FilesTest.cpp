/*
 * Tests document-name checks, atomic file replacement, package reading and asset lookup against
 * real files in temporary folders. The name checks run over tables of inputs and expected answers.
 * The write tests compare the folder's whole listing, so a stray temp file fails them just as
 * wrong contents would. They share a static hook that runs before the rename, which the fixture
 * clears after each test, and the crash test forks real processes that exit without committing.
 * Asset lookup also rests on static settings, so its test sets them at the start and puts the
 * package path back at the end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/files/AppPackage.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"
#include "tests/support/ZipWriter.h"

namespace {

using engine::AppPackage;
using engine::AtomicFile;
using engine::DocumentsFolder;
using engine::FileUtils;

TEST(DocumentNames, RefusesEmptyAbsoluteParentAndSelfNames) {
    // Names are judged by whole segments: "a..b.zip" and "..." pass because no segment equals
    // "..", while "a/.." is refused though it would stay inside the folder. "./x" names something
    // inside, but "." and "./" name the folder itself. The last case gives its length, 3, because
    // a string built from the literal alone would stop at the NUL and test just "a".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"standardUserDefaults.json", true},
        {"Assets/Icons/", true},
        {"Download/a..b.zip", true},
        {"...", true},
        {"./x", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {".", false},
        {"./", false},
        {"a/..//b", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(DocumentsFolder::isSafeRelativeName(name), safe) << name;
    }
    testing_support::TempDocuments documents;
    testing_support::LogCapture capture;
    EXPECT_EQ(DocumentsFolder::resolve("a/b.txt", "Test"), documents.path() + "/a/b.txt");
    // A refused name gives an empty string, not a path, and a log line that starts with the tag
    // passed as the second argument.
    EXPECT_EQ(DocumentsFolder::resolve("../b.txt", "Test"), "");
    EXPECT_TRUE(capture.contains("Test: refused the name \"../b.txt\""));
}

// The files inside refuse relative paths, so a folder named relative to the working folder
// (`glimmerhall --documents docs`) must be anchored, or nothing could be saved in it.
TEST(DocumentNames, AFolderGivenRelativeIsAnchoredAtTheWorkingFolder) {
    testing_support::TempDocuments documents;
    const std::string working = std::filesystem::current_path().string();
    // The expected path loses both the "./" in the middle and the trailing slash, so joining
    // "/a.txt" to it below gives no doubled separator.
    DocumentsFolder::setPath("run/./docs/");
    EXPECT_EQ(DocumentsFolder::path(), working + "/run/docs");
    EXPECT_EQ(DocumentsFolder::resolve("a.txt", "Test"), working + "/run/docs/a.txt");
    DocumentsFolder::setPath("/already/absolute/");
    EXPECT_EQ(DocumentsFolder::path(), "/already/absolute");
}

TEST(DocumentNames, PathSegmentsFromOutsideAreOneHarmlessName) {
    // Stricter than isSafeRelativeName, since a segment may hold no separator at all: "a/b" passes
    // there and fails here. Backslash, space, percent sign, bytes outside ASCII and NUL are
    // refused as well. Of the names made only of dots, "." and ".." have a meaning to the file
    // system, while "..." is an ordinary name.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"CREATION", true}, {"bot_12-a.b", true},
        {"...", true},      {"1234567890", true},
        {"", false},        {".", false},
        {"..", false},      {"a/b", false},
        {"/x", false},      {"a\\b", false},
        {"a b", false},     {"caf\xC3\xA9", false},
        {"a%2F", false},    {std::string("a\0b", 3), false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(DocumentsFolder::isSafePathSegment(name), safe) << name;
    }
}

class AtomicFileTest : public testing::Test {
protected:
    // The hook is static and would outlive the test that set it. It would then stop the writes of
    // later tests, and the one set below holds a reference to a local that is gone by then.
    void TearDown() override { AtomicFile::setBeforeRenameHookForTesting(nullptr); }
    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents_.path())) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator promises no order. Sorting lets the tests compare against literal
        // lists, and set_difference below needs sorted input.
        std::sort(names.begin(), names.end());
        return names;
    }
    testing_support::TempDocuments documents_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTempFile) {
    // The old text is longer than the new one, so a write over the file in place without
    // truncation would leave "new and longer contents".
    documents_.write("settings.json", "old and longer contents");
    EXPECT_TRUE(AtomicFile::writeWhole(documents_.file("settings.json"), "new"));
    EXPECT_EQ(documents_.read("settings.json"), "new");
    // Writing nothing must still create the file, not count as nothing to do.
    EXPECT_TRUE(AtomicFile::writeWhole(documents_.file("empty.txt"), ""));
    EXPECT_TRUE(documents_.exists("empty.txt"));
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"empty.txt", "settings.json"}));
    EXPECT_EQ(
        std::filesystem::status(documents_.file("empty.txt")).permissions() & std::filesystem::perms::all,
        std::filesystem::perms(0644));
}

TEST_F(AtomicFileTest, AWriteStoppedBeforeTheRenameLeavesTheOldFile) {
    documents_.write("settings.json", "old");
    std::string stoppedAt;
    // The hook is given the target's path, not the temp file's, and its false answer ends the
    // write at the point where the new bytes exist but are not yet in place.
    AtomicFile::setBeforeRenameHookForTesting([&](const std::string& path) {
        stoppedAt = path;
        return false;
    });
    EXPECT_FALSE(AtomicFile::writeWhole(documents_.file("settings.json"), "new"));
    EXPECT_EQ(stoppedAt, documents_.file("settings.json"));
    EXPECT_EQ(documents_.read("settings.json"), "old");
    // This writer is still running and can tidy up after the refused rename, so no temp file
    // stays. The next test covers writers that never get that chance.
    EXPECT_EQ(folderContents(), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFileTest, TheNextWriteRemovesTempFilesLeftByCrashedWritersOfItsTarget) {
    // Writers that die between their first byte and the rename, as a killed process does.
    for (int crash = 0; crash < 3; ++crash) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child shares the folder with the parent but works on its own copy of memory, so
            // only what it leaves on disk and its exit code reach the test.
            AtomicFile file(documents_.file("settings.json"));
            file.write(std::string(1000, 'x'));
            // _exit runs no destructors, so the temp file stays behind as it would after a kill. A
            // plain return would go on running the tests in the child. The exit code tells the
            // parent whether the file was open, as a failed expectation in the child would not be
            // seen there.
            _exit(file.isOpen() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(folderContents().size(), 1u);  // each crashed writer removed the one before it
    // Names that only look alike, another target's temp file, and a folder are not its own.
    const std::vector<std::string> others = {"settings.json.tmp-abc12",     "settings.json.tmp-abc1234",
                                             "settings.json.tmp-ab.c12",    "settings.json.tmp-",
                                             "xsettings.json.tmp-abc123",   "other.json.tmp-abc123",
                                             "settings.json.tmp-abc123.bak"};
    // The suffixes differ from "abc123" in one way each: "abc12" is a character short, "abc1234"
    // one too long, "ab.c12" has a dot, and the last name goes on after the suffix.
    for (const std::string& name : others) {
        documents_.write(name, "kept");
    }
    // "Folder" has six characters like "abc123", so the length of the name does not spare it;
    // being a directory must.
    std::filesystem::create_directory(documents_.file("settings.json.tmp-Folder"));
    // A writer that is still alive keeps its temp file, and its write lands after the others.
    std::vector<std::string> expected = folderContents();
    // The expected list was taken before this line, so it still holds the temp file of the last
    // crashed writer and not the one opened here.
    AtomicFile live(documents_.file("settings.json"));
    ASSERT_TRUE(live.isOpen());
    live.write("live");
    std::vector<std::string> liveTemp;
    const std::vector<std::string> withLive = folderContents();
    // Keeps the names that are in the folder now but were not before, which is how the test learns
    // the temp name of the live writer. A leftover that has vanished meanwhile does not show up in
    // this direction.
    std::set_difference(withLive.begin(), withLive.end(), expected.begin(), expected.end(),
                        std::back_inserter(liveTemp));
    ASSERT_EQ(liveTemp.size(), 1u);

    EXPECT_TRUE(AtomicFile::writeWhole(documents_.file("settings.json"), "next"));
    // Drops the crashed writer's temp file from the expected names. Its name is not known to the
    // test, so it is found as the one that is neither a look-alike nor the folder.
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [&](const std::string& name) {
                                      return std::find(others.begin(), others.end(), name) == others.end() &&
                                             name != "settings.json.tmp-Folder";
                                  }),
                   expected.end());
    expected.push_back("settings.json");
    expected.push_back(liveTemp[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderContents(), expected);
    EXPECT_EQ(documents_.read("settings.json"), "next");
    // The live writer opened first but commits last, and the last rename decides the contents:
    // "next" gives way to "live".
    EXPECT_TRUE(live.commit());
    EXPECT_EQ(documents_.read("settings.json"), "live");
}

TEST_F(AtomicFileTest, ConcurrentWritersOfOneTargetNeverRemoveEachOthersTempFiles) {
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // The writer number is captured by value because the loop changes it while threads run.
        // The counter and the fixture are reached by reference, which holds because the threads
        // are joined before the test ends.
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                AtomicFile file(documents_.file("shared.json"), AtomicFile::Durability::Flush);
                // If one writer removed another's temp file, that writer's rename would find
                // nothing to move and its commit would fail. The four threads make 200 writes in
                // all, and each must succeed.
                if (!file.write(std::to_string(w)) || !file.commit()) {
                    ++failed;
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(folderContents(), std::vector<std::string>{"shared.json"});
}

TEST_F(AtomicFileTest, FailsCleanlyWhereItCannotWrite) {
    // Missing parent folders are not created: the write fails, and the empty listing at the end
    // shows that no "missing" folder appeared.
    EXPECT_FALSE(AtomicFile::writeWhole(documents_.file("missing/folder/x.txt"), "x"));
    {
        AtomicFile dropped(documents_.file("dropped.txt"));
        ASSERT_TRUE(dropped.isOpen());
        dropped.write("partial");
    }  // never committed
    // Leaving the scope without a commit removes the temp file and never creates the target.
    EXPECT_TRUE(folderContents().empty());
}

class AppPackageTest : public testing::Test {
protected:
    const std::string package_ = GLH_TEST_PACKAGE;
};

TEST_F(AppPackageTest, FindsEntriesOfTheBuiltPackageInExactCase) {
    EXPECT_TRUE(AppPackage::containsEntry(package_, "assets/Machines/Ocean/Reel.txt"));
    EXPECT_TRUE(AppPackage::containsEntry(package_, "assets/Greetings.json"));
    // Near misses of real entries: other case, no "assets/" prefix, a trailing space, a folder
    // that only occurs as part of entry names, and the empty name.
    for (const char* other :
         {"assets/machines/ocean/reel.txt", "assets/greetings.json", "assets/GREETINGS.JSON",
          "Greetings.json", "assets/Greetings.json ", "assets/Machines/Ocean", ""}) {
        EXPECT_FALSE(AppPackage::containsEntry(package_, other)) << other;
    }
    EXPECT_EQ(AppPackage::readEntry(package_, "assets/Machines/Ocean/Reel.txt"), "reel strip\n");
    // The result is an optional, so a missing entry can be told from one that is present and
    // empty.
    EXPECT_FALSE(AppPackage::readEntry(package_, "assets/machines/ocean/reel.txt").has_value());
    EXPECT_FALSE(AppPackage::containsEntry(package_ + ".missing", "assets/Greetings.json"));
}

TEST_F(AppPackageTest, TenThousandLookupsLeaveNoDescriptorOpen) {
    // Counted before the first lookup of this test, so a descriptor left open by the lookups or
    // reads shows up in the last comparison.
    const std::size_t before = testing_support::openDescriptorCount();
    std::size_t found = 0;
    for (int i = 0; i < 10000; ++i) {
        // The bool adds 0 or 1. Odd rounds ask for the exact name and even rounds for the
        // lower-case one, which is not in the package, so 10000 rounds find 5000.
        found +=
            AppPackage::containsEntry(package_, i % 2 ? "assets/Greetings.json" : "assets/greetings.json");
        if (i % 1000 == 0) {
            ASSERT_TRUE(AppPackage::readEntry(package_, "assets/Greetings.json").has_value());
        }
    }
    EXPECT_EQ(found, 5000u);
    EXPECT_EQ(testing_support::openDescriptorCount(), before);
}

TEST_F(AppPackageTest, SeesAPackageReplacedOnDiskAndRefusesDamagedEntries) {
    testing_support::TempDocuments folder;
    const std::string path = folder.file("package.zip");
    ASSERT_TRUE(testing_support::writeZip(path, {{"assets/one.txt", "1"}}));
    // This lookup comes before the swap, so anything remembered about the package at this path
    // would be out of date after the rename and give a wrong answer below.
    EXPECT_TRUE(AppPackage::containsEntry(path, "assets/one.txt"));
    // A new file under the same name (the build repacks while the game is not running).
    ASSERT_TRUE(testing_support::writeZip(path + ".new",
                                          {{"assets/two.txt", "2"}, {"assets/data.txt", "payload"}},
                                          /*stored=*/true));
    std::filesystem::rename(path + ".new", path);
    EXPECT_FALSE(AppPackage::containsEntry(path, "assets/one.txt"));
    EXPECT_EQ(AppPackage::readEntry(path, "assets/data.txt"), "payload");
    EXPECT_EQ(AppPackage::entryCount(path), 2u);

    // Flip one stored byte: the entry's CRC no longer matches.
    std::string bytes = folder.read("package.zip");
    // The package was written with stored entries, so "payload" stands in the file byte for byte
    // and find can locate it. With compressed data find could return npos, and the index would be
    // out of range.
    bytes[bytes.find("payload")] = 'P';
    folder.write("damaged.zip", bytes);
    testing_support::LogCapture capture;
    EXPECT_FALSE(AppPackage::readEntry(folder.file("damaged.zip"), "assets/data.txt").has_value());
    EXPECT_TRUE(capture.contains("is damaged"));

    folder.write("not-a-zip.zip", "plain text");
    EXPECT_FALSE(AppPackage::containsEntry(folder.file("not-a-zip.zip"), "assets/data.txt"));
}

TEST(FileUtils, FindsAssetsInFoldersBeforeThePackage) {
    testing_support::TempDocuments folder;
    folder.write("Greetings.json", "from the folder");
    folder.write("Only/Here.txt", "here");
    // The package path and the asset folders are static and would carry over into other tests. The
    // path is saved here and put back at the end, where the folder list is emptied.
    const std::string previousPackage = FileUtils::packagePath();
    FileUtils::setPackagePath(GLH_TEST_PACKAGE);
    FileUtils::setAssetFolders({folder.path() + "/"});

    // The package holds this name too, under "assets/", but the folder is asked first. The slash
    // at the end of the folder set above must not be doubled in the result.
    EXPECT_EQ(FileUtils::fullPathForFilename("Greetings.json"), folder.file("Greetings.json"));
    // A name found only in the package gives the entry name, not a path on disk, and readFile
    // below accepts that form.
    EXPECT_EQ(FileUtils::fullPathForFilename("Layouts/Lobby.json"), "assets/Layouts/Lobby.json");
    // A name found nowhere comes back unchanged, so the lookup itself reports no failure. Callers
    // learn of it from readFile, which gives no value for the same name below.
    EXPECT_EQ(FileUtils::fullPathForFilename("layouts/lobby.json"), "layouts/lobby.json");
    EXPECT_EQ(FileUtils::fullPathForFilename("/abs/path"), "/abs/path");
    EXPECT_EQ(FileUtils::readFile(FileUtils::fullPathForFilename("Greetings.json")), "from the folder");
    EXPECT_EQ(FileUtils::readFile(FileUtils::fullPathForFilename("Layouts/Lobby.json")),
              "{\"name\":\"lobby\"}");
    EXPECT_FALSE(FileUtils::readFile("layouts/lobby.json").has_value());
    EXPECT_FALSE(FileUtils::readFile(folder.file("missing")).has_value());

    EXPECT_TRUE(FileUtils::assetExists("Only/Here.txt"));
    EXPECT_TRUE(FileUtils::assetExists("Machines/Ocean/Reel.txt"));
    EXPECT_FALSE(FileUtils::assetExists("Machines/Ocean/reel.txt"));
    // Asset names may not climb out of an asset folder.
    folder.write("outside.txt", "x");
    // With the asset folder moved down to "Only", the name "../outside.txt" would reach a file
    // that really exists, so the refusal cannot come from the file being absent.
    FileUtils::setAssetFolders({folder.path() + "/Only"});
    EXPECT_FALSE(FileUtils::assetExists("../outside.txt"));
    EXPECT_EQ(FileUtils::fullPathForFilename("../outside.txt"), "../outside.txt");

    FileUtils::setAssetFolders({});
    FileUtils::setPackagePath(previousPackage);
}

}  // namespace
