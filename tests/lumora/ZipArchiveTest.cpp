/*
 * Checks the unpacking of zip archives into a folder: what is written, what is refused, and what
 * the log says about it. Archives come from the zip writer or from a Python reference script,
 * which also describes folder trees for comparison. Most tests go through ExtractFilesIn; the
 * overwrite test drives ZipArchive itself through open, unzip, close and release. A bad entry
 * makes the result false, yet good entries already unpacked stay on disk. The tests therefore
 * check both the return value and the exact names left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Files/ZipArchive.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using lumora::LMRFileSaverAdapter;
using testing_support::runPythonReference;

class ZipExtraction : public testing_support::DesktopFilesTest {
protected:
    // Every file ("path sha256") and folder ("path/") below the folder, sorted.
    std::string tree(const std::string& folder) const {
        // The walking and hashing are done in Python, so two trees can be compared as plain text
        // and without the code under test.
        const auto result = runPythonReference("zip_reference.py", {"tree", folder});
        EXPECT_EQ(result.exitCode, 0);
        return result.output;
    }
    // Lists one level only, files and folders alike. Directory iteration has no fixed order, so
    // the names are sorted before they are compared with a literal list.
    std::vector<std::string> names(const std::string& folder) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The reference script's archives of one kind ("hostile", "sizes"), written into a folder of
    // that name; their paths.
    std::vector<std::string> referenceArchives(const std::string& kind) {
        fs::create_directories(documents_.file(kind));
        const auto written = runPythonReference("zip_reference.py", {kind, documents_.file(kind)});
        EXPECT_EQ(written.exitCode, 0);
        // The script prints one path per line.
        return testing_support::outputLines(written.output);
    }
    std::string zip(const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = documents_.file(name);
        // A failed write is reported here, so it is not mistaken for a failure to unpack.
        EXPECT_TRUE(testing_support::writeZip(path, entries));
        return path;
    }
};

TEST_F(ZipExtraction, UnpacksWhatTheZipToolPacksExactlyAsUnzipDoes) {
    documents_.write("source/readme.txt", "hello\n");
    // The length is given because the text holds NUL bytes: 8 bytes of PNG signature, two NULs and
    // 0xff make 11. Without it the string would end at the first NUL.
    documents_.write("source/img/reel.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11));
    documents_.write("source/sounds/empty.wav", "");
    documents_.write("source/deep/a/b/c/data.json", std::string(200000, 'z') + "{\"x\":1}");
    // Has no file inside that would bring it into being, so it survives only if folder entries are
    // unpacked too.
    fs::create_directories(documents_.file("source/empty-folder"));
    const std::string archive = documents_.file("tool.zip");
    ASSERT_EQ(
        runPythonReference("zip_reference.py", {"zip-tool", documents_.file("source"), archive}).exitCode, 0);
    ASSERT_EQ(
        runPythonReference("zip_reference.py", {"unzip-tool", archive, documents_.file("by-unzip")}).exitCode,
        0);

    EXPECT_TRUE(LMRFileSaverAdapter::ExtractFilesIn(archive, documents_.file("by-us")));
    const std::string expected = tree(documents_.file("by-unzip"));
    // These two checks make sure that the reference tree holds the deep file and the empty folder;
    // otherwise two trees lacking both would compare as equal.
    EXPECT_NE(expected.find("deep/a/b/c/data.json "), std::string::npos) << expected;
    EXPECT_NE(expected.find("empty-folder/"), std::string::npos) << expected;
    EXPECT_EQ(tree(documents_.file("by-us")), expected);
}

TEST_F(ZipExtraction, MakesFoldersForNamesAndNormalisesBackslashes) {
    // Backslashes count as separators, so img\reel.png lands in a folder img. A name ending in a
    // separator, of either kind, makes a folder and no file.
    const std::string archive =
        zip("names.zip",
            {{"img\\reel.png", "png"}, {"a/b/c.txt", "abc"}, {"sounds/", ""}, {"win\\folder\\", ""}});
    EXPECT_TRUE(LMRFileSaverAdapter::ExtractFilesIn(archive, documents_.file("out")));
    EXPECT_EQ(documents_.read("out/img/reel.png"), "png");
    EXPECT_EQ(documents_.read("out/a/b/c.txt"), "abc");
    EXPECT_TRUE(fs::is_directory(documents_.file("out/sounds")));
    EXPECT_TRUE(fs::is_empty(documents_.file("out/sounds")));
    EXPECT_TRUE(fs::is_directory(documents_.file("out/win/folder")));
}

TEST_F(ZipExtraction, HostileArchivesWriteNothingOutsideTheTargetAndFail) {
    const auto archives = referenceArchives("hostile");
    // Eight archives, one for each reason in the table below.
    ASSERT_EQ(archives.size(), 8u);
    const std::string absoluteEscape = "/tmp/glh-escaped-absolute.txt";
    // Clears what an earlier run may have left, so that the check at the end speaks of this run
    // alone.
    fs::remove(absoluteEscape);

    for (const std::string& archive : archives) {
        SCOPED_TRACE(archive);
        // The target lies one level inside a root of its own. An entry that climbs out by one
        // level lands in the root, where names(root) would show it beside "target".
        const std::string root = documents_.file("root-" + fs::path(archive).stem().string());
        const std::string target = root + "/target";
        testing_support::LogCapture capture;
        EXPECT_FALSE(LMRFileSaverAdapter::ExtractFilesIn(archive, target));
        // The good entries on either side are unpacked; the bad one is not, anywhere.
        EXPECT_EQ(names(target), (std::vector<std::string>{"first.txt", "last.txt"}));
        EXPECT_EQ(names(root), std::vector<std::string>{"target"});
        // Keyed by the archive's file name without its extension. at() throws for a name not
        // listed, so an archive without an expected reason fails the test.
        const std::map<std::string, std::string> reasons = {
            {"dotdot", "leads out of the folder"},    {"absolute", "has an absolute name"},
            {"backslash", "leads out of the folder"}, {"drive", "has a drive prefix"},
            {"nul", "has a NUL in its name"},         {"empty", "has no name"},
            {"crc", "damaged.txt is damaged"},        {"inflate", "[ZipArchive] Failed to reading zip file"}};
        EXPECT_TRUE(capture.contains(reasons.at(fs::path(archive).stem().string())));
    }
    EXPECT_FALSE(fs::exists(absoluteEscape));
    // Catches entries that climb further than the root: eight roots and the "hostile" folder make
    // nine names.
    EXPECT_EQ(names(documents_.path()).size(), archives.size() + 1);  // the roots and the archive folder
}

TEST_F(ZipExtraction, ADamagedEntryLeavesNoPartialFileAndKeepsTheOldOne) {
    fs::create_directories(documents_.file("hostile"));
    ASSERT_EQ(runPythonReference("zip_reference.py", {"hostile", documents_.file("hostile")}).exitCode, 0);
    const std::string archive = documents_.file("hostile/crc.zip");
    testing_support::LogCapture capture;
    // Bears the damaged entry's own name. The CRC error shows up only once the data have been
    // read, so the old copy must still be intact at that point.
    documents_.write("kept/damaged.txt", "the earlier good copy");
    EXPECT_FALSE(LMRFileSaverAdapter::ExtractFilesIn(archive, documents_.file("kept")));
    EXPECT_EQ(documents_.read("kept/damaged.txt"), "the earlier good copy");
    EXPECT_TRUE(capture.contains("damaged.txt is damaged, Error: -105"));  // UNZ_CRCERROR
}

TEST_F(ZipExtraction, AnEntryHoldingFewerBytesThanItDeclaresLeavesNoFileAndFails) {
    // minizip checks the CRC only after the declared size was read, so each of these would close
    // cleanly: a changed byte with the original's CRC (stored and deflated), 5 bytes declaring
    // 4 GiB - 2, and an intact deflated stream ending a byte short.
    const auto archives = referenceArchives("sizes");
    ASSERT_EQ(archives.size(), 4u);
    for (const std::string& archive : archives) {
        SCOPED_TRACE(archive);
        const std::string target = documents_.file("out-" + fs::path(archive).stem().string());
        testing_support::LogCapture capture;
        EXPECT_FALSE(LMRFileSaverAdapter::ExtractFilesIn(archive, target));
        // last.txt is there too, so one damaged entry does not stop the walk.
        EXPECT_EQ(names(target), (std::vector<std::string>{"first.txt", "last.txt"}));
        EXPECT_TRUE(capture.contains("[ZipArchive] m.bin is damaged"));
    }
}

TEST_F(ZipExtraction, ArchivesPastTheBoundsAreRefusedBeforeTheirDataAreWritten) {
    // Two names for one stream, data running past the archive's end, and 8 MiB of zeros in a few
    // KiB: each fails at that entry, leaves only the good first entry and says why.
    const std::map<std::string, std::string> reasons = {
        {"overlap", "[ZipArchive] n.bin is damaged: its data overlap another entry's"},
        {"past-end", "[ZipArchive] m.bin is damaged: its data run past the end of the archive"},
        {"ratio", "[ZipArchive] m.bin is damaged: the archive unpacks past its bounds"},
    };
    const auto archives = referenceArchives("bounds");
    // Asserted so that no listed reason goes untried.
    ASSERT_EQ(archives.size(), reasons.size());
    for (const std::string& archive : archives) {
        const std::string kind = fs::path(archive).stem().string();
        SCOPED_TRACE(kind);
        const std::string target = documents_.file("out-" + kind);
        testing_support::LogCapture capture;
        EXPECT_FALSE(LMRFileSaverAdapter::ExtractFilesIn(archive, target));
        // In the overlap archive the entry at fault is the second name, n.bin, so m.bin has been
        // unpacked by then. In the other two m.bin itself is refused.
        const std::vector<std::string> kept = kind == "overlap"
                                                  ? std::vector<std::string>{"first.txt", "m.bin"}
                                                  : std::vector<std::string>{"first.txt"};
        EXPECT_EQ(names(target), kept);
        EXPECT_TRUE(capture.contains(reasons.at(kind)));
    }
}

TEST_F(ZipExtraction, ACentralDirectoryEndingBeforeItsCountFails) {
    // The end record's entry count is patched: one more than the directory holds makes the walk
    // to that entry fail on a damaged directory; 0xffff is minizip's unknown count, whose walk ends
    // the same way after the last entry, and that archive is whole.
    struct Case {
        const char* name;
        std::uint16_t count;
        bool extracted;
    };
    for (const Case& c : {Case{"short", 3, false}, Case{"unknown", 0xffff, true}}) {
        SCOPED_TRACE(c.name);
        const std::string archive = zip(std::string(c.name) + ".zip", {{"a.txt", "a"}, {"b.txt", "b"}});
        std::string bytes = documents_.read(std::string(c.name) + ".zip");
        // Searched from the back, because the end record closes the archive and the same four
        // bytes might also occur earlier in the data.
        const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
        ASSERT_NE(end, std::string::npos);
        // The end record holds the entry count twice, for this disk at offset 8 and in total at
        // offset 10. Both are patched so that they agree.
        for (const std::size_t field : {end + 8, end + 10}) {
            // Proves that the offsets are right before anything is changed: two entries, low byte
            // first.
            ASSERT_EQ(bytes.substr(field, 2), std::string("\x02\x00", 2));
            // Low byte first, as zip stores numbers: 3 becomes 03 00, and 0xffff becomes ff ff.
            bytes[field] = static_cast<char>(c.count & 0xff);
            bytes[field + 1] = static_cast<char>(c.count >> 8);
        }
        documents_.write(std::string(c.name) + ".zip", bytes);

        testing_support::LogCapture capture;
        EXPECT_EQ(LMRFileSaverAdapter::ExtractFilesIn(archive, documents_.file(c.name)), c.extracted);
        // Both files are there in the failing case as well: the walk breaks only on its way to the
        // third entry, which does not exist.
        EXPECT_EQ(documents_.read(std::string(c.name) + "/a.txt"), "a");
        EXPECT_EQ(documents_.read(std::string(c.name) + "/b.txt"), "b");
        // UNZ_BADZIPFILE
        EXPECT_EQ(capture.contains("[ZipArchive] Error occurs, Error: -103"), !c.extracted);
    }
}

TEST_F(ZipExtraction, OverwriteFlagDecidesWhetherExistingFilesAreReplaced) {
    const std::string archive = zip("over.zip", {{"present.txt", "new"}, {"absent.txt", "fresh"}});
    struct Case {
        bool overwrite;
        const char* present;
    };
    for (const Case& c : {Case{false, "old"}, Case{true, "new"}}) {
        SCOPED_TRACE(c.overwrite);
        const std::string folder = documents_.file(c.overwrite ? "on" : "off");
        documents_.write(std::string(c.overwrite ? "on" : "off") + "/present.txt", "old");
        auto* zipArchive = new lumora::ZipArchive();
        ASSERT_TRUE(zipArchive->UnzipOpenFile(archive));
        // True in both cases: leaving an existing file alone is not a failure.
        EXPECT_TRUE(zipArchive->UnzipFileTo(folder, c.overwrite));
        EXPECT_TRUE(zipArchive->UnzipCloseFile());
        // Drops the reference that new gave; closing the archive does not free the object.
        zipArchive->release();
        EXPECT_EQ(documents_.read(std::string(c.overwrite ? "on" : "off") + "/present.txt"), c.present);
        // The flag matters only for files that exist; a missing one is written either way.
        EXPECT_EQ(documents_.read(std::string(c.overwrite ? "on" : "off") + "/absent.txt"), "fresh");
    }
}

TEST_F(ZipExtraction, MissingOrUnwritableInputsFail) {
    testing_support::LogCapture capture;
    EXPECT_FALSE(
        LMRFileSaverAdapter::ExtractFilesIn(documents_.file("no-such.zip"), documents_.file("made")));
    // The target folder is made even though the archive cannot be opened.
    EXPECT_TRUE(fs::is_directory(documents_.file("made")));
    EXPECT_TRUE(capture.contains("[ZipArchive] Failed"));
    EXPECT_TRUE(capture.contains("[ZipArchive] Error occurs, Error: "));

    // A file that opens but holds no zip structure must fail like a missing one.
    documents_.write("not.zip", "not a zip archive");
    EXPECT_FALSE(LMRFileSaverAdapter::ExtractFilesIn(documents_.file("not.zip"), documents_.file("made")));

    auto* neverOpened = new lumora::ZipArchive();
    // Closing an archive that was never opened does nothing and counts as success.
    EXPECT_TRUE(neverOpened->UnzipCloseFile());
    neverOpened->release();

    // A folder where a file should go: that entry fails, the next is still written.
    fs::create_directories(documents_.file("blocked/x.txt"));
    const std::string archive = zip("blocked.zip", {{"x.txt", "x"}, {"y.txt", "y"}});
    EXPECT_FALSE(LMRFileSaverAdapter::ExtractFilesIn(archive, documents_.file("blocked")));
    // The folder in the way must not be removed to make room for the file.
    EXPECT_TRUE(fs::is_directory(documents_.file("blocked/x.txt")));
    EXPECT_EQ(documents_.read("blocked/y.txt"), "y");
    // The exact list also shows that the failed entry left no temporary file behind.
    EXPECT_EQ(names(documents_.file("blocked")), (std::vector<std::string>{"x.txt", "y.txt"}));
}

}  // namespace
