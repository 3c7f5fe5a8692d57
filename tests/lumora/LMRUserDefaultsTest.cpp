/*
 * Tests the LMRUserDefaults settings store against real files in a documents folder. Setters
 * change the store in memory; every twentieth counted change, or a call to synchronize, queues the
 * whole store as one JSON file, which is put in place by a rename. The tests drop the store to
 * play a restart and read the file back as text, through python's json or through a new store. The
 * last ones hold a write half way, or kill a child process while it saves, to check what a new
 * store then finds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/Array.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "tests/support/ChildTest.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

namespace {

using lumora::LMRUserDefaults;

// The store is one object for the whole process, so it is dropped before and after a test: none
// may see the values or the change count of another.
class StoredSettings : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        LMRUserDefaults::DropStandardUserDefaultsForTesting();
    }
    void TearDown() override {
        engine::AtomicFile::setBeforeRenameHookForTesting(nullptr);
        LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }
    LMRUserDefaults* store() { return LMRUserDefaults::standardUserDefaults(); }
    // A new process: the next store loads the file.
    void restart() { LMRUserDefaults::DropStandardUserDefaultsForTesting(); }
    bool fileExists() const { return documents_.exists(LMRUserDefaults::kFileName); }
    std::string fileText() const { return documents_.read(LMRUserDefaults::kFileName); }
    // The settings file as python's json reads it: "object N", then "key<TAB>json value" lines.
    std::vector<std::string> fileAsPythonReadsIt() const {
        const auto result = testing_support::runPythonReference(
            "json_settings.py", {documents_.file(LMRUserDefaults::kFileName)});
        EXPECT_EQ(result.exitCode, 0);
        return testing_support::outputLines(result.output);
    }
};

TEST_F(StoredSettings, TheTwentiethChangeWritesAFileHoldingAllTwenty) {
    // These reads show that asking for a missing key neither adds it nor counts as a change: the
    // save still comes at change 20, with 20 keys.
    EXPECT_EQ(store()->getInt("missing"), 0);
    EXPECT_EQ(store()->getString("missing"), "");
    EXPECT_FALSE(store()->haveString("missing"));
    for (int i = 1; i <= 19; ++i) {
        store()->setInt(i, "key" + std::to_string(i));
    }
    EXPECT_FALSE(fileExists());
    store()->setInt(20, "key20");
    ASSERT_TRUE(fileExists());
    std::vector<std::string> expected = {"object 20"};
    for (int i = 1; i <= 20; ++i) {
        expected.push_back("key" + std::to_string(i) + "\t" + std::to_string(i));
    }
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(fileAsPythonReadsIt(), expected);
}

TEST_F(StoredSettings, SynchronizeDoesNotMoveThePeriodicSave) {
    for (int i = 0; i < 10; ++i) {
        store()->setInt(i, "a" + std::to_string(i));
    }
    // Writes the ten values but leaves the count at ten, so nine more changes make 19 and only b9
    // saves.
    store()->synchronize();
    EXPECT_EQ(fileAsPythonReadsIt()[0], "object 10");
    for (int i = 0; i < 9; ++i) {
        store()->setInt(i, "b" + std::to_string(i));
    }
    EXPECT_EQ(fileAsPythonReadsIt()[0], "object 10");
    store()->setInt(9, "b9");  // the twentieth counted change since the store was made
    EXPECT_EQ(fileAsPythonReadsIt()[0], "object 20");

    // Neither a removal nor a reset counts.
    store()->RemoveObjectForKey("a0");
    EXPECT_EQ(fileAsPythonReadsIt()[0], "object 20");
    store()->resetDefaults();
    EXPECT_EQ(fileText(), "{}");
    // The count stands at 20 here, so the next save is due at 40. c0 to c18 bring it to 39; had
    // the removal or the reset counted, one of them would have saved already.
    for (int i = 0; i < 19; ++i) {
        store()->setBool(true, "c" + std::to_string(i));
    }
    EXPECT_EQ(fileText(), "{}");
    store()->setBool(true, "c19");
    EXPECT_EQ(fileAsPythonReadsIt()[0], "object 20");
}

TEST_F(StoredSettings, AnObjectThatMakesTheTwentiethChangeIsInThatSave) {
    for (int i = 0; i < 19; ++i) {
        store()->setDouble(i + 0.5, "d" + std::to_string(i));
    }
    auto* list = engine::Array::create();
    list->addObject(lumora::LMRString::createWithInt(7));
    // The value has to be in the store before the count triggers the save, or the file would lack
    // its own twentieth key.
    store()->setCCObject(list, "list");
    const auto lines = fileAsPythonReadsIt();
    EXPECT_EQ(lines[0], "object 20");
    EXPECT_EQ(lines[1], "d0\t0.5");
    EXPECT_EQ(lines.back(), "list\t[7]");
    EXPECT_EQ(store()->getCCObject("list"), list);
}

TEST_F(StoredSettings, TextsWithQuotesAndBackslashesSurviveARestart) {
    // The text with a zero byte gets its length because a plain literal would end at that byte: 3
    // + 1 + 4 = 8.
    const std::vector<std::string> texts = {"plain-token_123",           "say \"hi\"", "C:\\games\\slots",
                                            "tab\there\nline",           "\"\\\"",     "caf\xc3\xa9",
                                            std::string("nul\0byte", 8), "\x01\x1f"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        store()->setString(texts[i], "t" + std::to_string(i));
    }
    store()->synchronize();
    EXPECT_NE(fileText().find("\"t0\":\"plain-token_123\""), std::string::npos) << fileText();
    const auto lines = fileAsPythonReadsIt();
    ASSERT_EQ(lines.size(), texts.size() + 1);
    EXPECT_EQ(lines[2], "t1\t\"say \\\"hi\\\"\"");
    EXPECT_EQ(lines[3], "t2\t\"C:\\\\games\\\\slots\"");

    restart();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store()->getString("t" + std::to_string(i)), texts[i]) << i;
    }
    EXPECT_EQ(store()->getString("missing", "fallback"), "fallback");
}

TEST_F(StoredSettings, LoadsTypedValuesAndWritesThemBackTheSameWay) {
    // The keys come in as c, a, b, n and go out sorted. The double is written with six decimals,
    // and inside the nested array 1 stays a number and "v" a text.
    documents_.write(LMRUserDefaults::kFileName,
                     "{\"c\":\"x\",\"a\":true,\"b\":2.5,\"n\":{\"k\":[1,\"v\"]}}");
    EXPECT_TRUE(store()->getBool("a"));
    EXPECT_DOUBLE_EQ(store()->getDouble("b"), 2.5);
    EXPECT_EQ(store()->getLong("b"), 2);
    EXPECT_EQ(store()->getString("c"), "x");
    EXPECT_NE(dynamic_cast<engine::Dictionary*>(store()->getCCObject("n")), nullptr);
    store()->synchronize();
    EXPECT_EQ(fileText(), "{\"a\":true,\"b\":2.500000,\"c\":\"x\",\"n\":{\"k\":[1,\"v\"]}}");
}

TEST_F(StoredSettings, GettersReadAnyStoredTextTheirWay) {
    const std::vector<std::pair<std::string, bool>> truths = {{"false", false}, {"0", false}, {"", false},
                                                              {"yes", true},    {"2", true},  {"true", true}};
    for (const auto& [text, truth] : truths) {
        store()->setString(text, "flag");
        // The fallback is the opposite of the expected answer, so a getter that ignored the stored
        // text would fail. The empty text counts as stored and gives false, not the fallback.
        EXPECT_EQ(store()->getBool("flag", !truth), truth) << text;
    }
    store()->setDouble(12.75, "d");
    EXPECT_EQ(store()->getLong("d"), 12);
    EXPECT_EQ(store()->getInt("d"), 12);
    store()->setLong(9000000000L, "l");
    EXPECT_EQ(store()->getLong("l"), 9000000000L);
    EXPECT_TRUE(store()->haveLong("l"));
    EXPECT_EQ(store()->getLong("absent", 5), 5);
    EXPECT_TRUE(store()->getBool("absent", true));
    EXPECT_DOUBLE_EQ(store()->getDouble("absent", 1.5), 1.5);
}

TEST_F(StoredSettings, AnUnreadableFileGivesAnEmptyStore) {
    // A cut object, an array, nothing at all and a bare string: none is a complete JSON object, so
    // the store starts empty rather than with the part that could be read, such as a = 1.
    for (const char* text : {"{\"a\":1", "[1,2]", "", "\"text\""}) {
        SCOPED_TRACE(text);
        documents_.write(LMRUserDefaults::kFileName, text);
        restart();
        EXPECT_FALSE(store()->haveString("a"));
        EXPECT_EQ(store()->getInt("a"), 0);
    }
}

TEST_F(StoredSettings, AWriteInterruptedBeforeTheRenameLeavesTheOldFile) {
    store()->setString("first", "value");
    store()->synchronize();
    const std::string before = fileText();
    // Returning false from the hook stops the write just before the rename, so the file in place
    // is left as it was.
    engine::AtomicFile::setBeforeRenameHookForTesting([](const std::string&) { return false; });
    store()->setString("second", "value");
    store()->synchronize();
    EXPECT_EQ(fileText(), before);
    engine::AtomicFile::setBeforeRenameHookForTesting(nullptr);

    restart();
    EXPECT_EQ(store()->getString("value"), "first");
}

// The disk as it is, without waiting for the saves queued.
std::string fileOnDisk(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

TEST_F(StoredSettings, AStoreMadeWhileASaveIsOnItsWayReadsThatSave) {
    store()->setInt(1, "n");
    store()->synchronize();
    // The first save has to be on disk before the hook is set, or that write would be the one
    // held.
    LMRUserDefaults::FlushSaves();
    // The next write is held just before it replaces the file.
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    engine::AtomicFile::setBeforeRenameHookForTesting([&](const std::string&) {
        std::unique_lock<std::mutex> lock(mutex);
        reached = true;
        changed.notify_all();
        // The wait gives up the mutex while it sleeps, so the test can take it below; the
        // predicate guards against spurious wake-ups.
        changed.wait(lock, [&] { return released; });
        return true;
    });
    store()->setInt(2, "n");
    store()->synchronize();  // returns at once: the frame does not wait for the held write
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }
    EXPECT_EQ(fileOnDisk(documents_.file(LMRUserDefaults::kFileName)), "{\"n\":1}");
    restart();
    // The new store must see the queued 2, although the file holds 1 until the hook returns.
    EXPECT_EQ(store()->getInt("n"), 2);
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // Besides finishing the write, this keeps mutex and changed alive until the hook, which refers
    // to them, has returned.
    LMRUserDefaults::FlushSaves();
    EXPECT_EQ(fileOnDisk(documents_.file(LMRUserDefaults::kFileName)), "{\"n\":2}");
}

// The killed game of the next test: saves a growing count as fast as it can, says when the 50th is
// written, and goes on saving until it is killed.
TEST(StoredSettingsKilledChild, SavesUntilKilled) {
    // The parent test sets this variable; in an ordinary run the test skips itself instead of
    // saving on and on.
    const char* documents = std::getenv("GLH_SETTINGS_CHILD_DOCUMENTS");
    if (!documents) {
        GTEST_SKIP() << "the kill test's child process";
    }
    auto javaPart = desktop::installDesktopJavaPart();
    engine::DocumentsFolder::setPath(documents);
    lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    LMRUserDefaults* settings = LMRUserDefaults::standardUserDefaults();
    // Large enough that a kill often lands inside a write.
    settings->setString(std::string(200000, 'p'), "padding");
    for (int count = 1; count < 1000000; ++count) {
        settings->setInt(count, "count");
        settings->synchronize();
        if (count == 50) {
            // A call to synchronize does not wait for the write. Flushing first makes the printed
            // line a promise that count 50 is on disk, and fflush sends the line at once, as
            // output to a pipe is buffered.
            LMRUserDefaults::FlushSaves();
            std::printf("written 50\n");
            std::fflush(stdout);
        }
    }
    std::this_thread::sleep_for(std::chrono::minutes(10));
}

TEST_F(StoredSettings, AGameKilledWhileSavingLeavesItsLastWrittenSaveWhole) {
    testing_support::ChildTest child = testing_support::startChildTest(
        "StoredSettingsKilledChild.SavesUntilKilled",
        {"ASAN_OPTIONS=detect_leaks=0", "GLH_SETTINGS_CHILD_DOCUMENTS=" + documents_.path()});
    ASSERT_TRUE(child.waitForLine("written 50", 60000));
    child.kill();  // right after a save, most likely in the middle of a later one

    restart();
    // At least 50, as later saves may have been finished too. A file cut short would load as an
    // empty store, giving 0 here and an empty padding.
    EXPECT_GE(store()->getInt("count"), 50);
    EXPECT_EQ(store()->getString("padding").size(), 200000u);
    // The next save clears the temp file the killed writer may have left.
    store()->synchronize();
    // Without the wait the listing could run while this save is still being written.
    LMRUserDefaults::FlushSaves();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents_.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), LMRUserDefaults::kFileName), 1);
    for (const std::string& name : names) {
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
}

}  // namespace
