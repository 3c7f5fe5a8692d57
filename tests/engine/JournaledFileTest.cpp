// The snapshot-and-journal file: entries count only after the snapshot they were appended to, a
// crash at any step of a rewrite applies no entry twice and loses none, and a line a crash cut
// does not count.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/files/AtomicFile.h"
#include "engine/files/JournaledFile.h"
#include "tests/support/TempDocuments.h"

using engine::AtomicFile;
using engine::JournaledFile;

namespace {

using Entries = std::vector<std::string>;

class JournaledFileTest : public testing::Test {
protected:
    void TearDown() override { AtomicFile::setBeforeRenameHookForTesting(nullptr); }
    // What a new start of the program finds: the snapshot (or none) and the entries after it.
    JournaledFile::Contents reload() { return JournaledFile(path()).load(); }
    void expectFound(const char* snapshot, const Entries& entries) {
        const JournaledFile::Contents contents = reload();
        EXPECT_EQ(contents.exists, snapshot != nullptr);
        EXPECT_EQ(contents.snapshot, snapshot ? snapshot : "");
        EXPECT_EQ(contents.entries, entries);
    }
    std::string path() const { return documents_.file("queue.json"); }
    // A crash just before the rename that would put this file in place.
    void stopTheWriteOf(const std::string& stopped) {
        AtomicFile::setBeforeRenameHookForTesting(
            [stopped](const std::string& target) { return target != stopped; });
    }
    testing_support::TempDocuments documents_;
};

TEST_F(JournaledFileTest, EntriesFollowTheirSnapshotUntilItIsRewritten) {
    JournaledFile file(path());
    EXPECT_EQ(file.journalPath(), documents_.file("queue.journal"));
    EXPECT_FALSE(file.load().exists);
    ASSERT_TRUE(file.append("a"));
    ASSERT_TRUE(file.append("b \"quoted\""));
    expectFound(nullptr, {"a", "b \"quoted\""});

    ASSERT_TRUE(file.rewrite("[a,b]"));
    expectFound("[a,b]", {});
    ASSERT_TRUE(file.append("c"));
    EXPECT_EQ(reload().entries, Entries{"c"});

    // A later start goes on appending to the journal it found.
    JournaledFile later(path());
    EXPECT_EQ(later.load().entries, Entries{"c"});
    ASSERT_TRUE(later.append("d"));
    EXPECT_EQ(reload().entries, (Entries{"c", "d"}));

    // A file written whole by an older build, with no journal: as it was, and entries after it.
    later.remove();
    documents_.write("queue.json", "[old]");
    expectFound("[old]", {});
    JournaledFile older(path());
    older.load();
    ASSERT_TRUE(older.append("e"));
    expectFound("[old]", Entries{"e"});
}

TEST_F(JournaledFileTest, ACrashInARewriteNeitherLosesNorRepeatsAnEntry) {
    JournaledFile file(path());
    file.load();
    ASSERT_TRUE(file.rewrite("[]"));
    ASSERT_TRUE(file.append("a"));

    // Stopped before the snapshot is in place: the old snapshot and its entry.
    stopTheWriteOf(path());
    EXPECT_FALSE(file.rewrite("[a]"));
    expectFound("[]", Entries{"a"});

    // Stopped after it, before the emptied journal is: the journal follows the old snapshot, so the
    // new one (which holds its entry already) is read alone.
    stopTheWriteOf(file.journalPath());
    EXPECT_TRUE(file.rewrite("[a]"));
    expectFound("[a]", {});

    // The next entry goes to a journal renewed for the snapshot in place.
    AtomicFile::setBeforeRenameHookForTesting(nullptr);
    ASSERT_TRUE(file.append("b"));
    expectFound("[a]", Entries{"b"});
}

TEST_F(JournaledFileTest, ALineACrashCutIsDroppedAndTheNextChangeAsksForARewrite) {
    JournaledFile file(path());
    file.load();
    ASSERT_TRUE(file.append("a"));
    std::ofstream(file.journalPath(), std::ios::app) << "b, half writ";

    JournaledFile restarted(path());
    EXPECT_EQ(restarted.load().entries, Entries{"a"});
    EXPECT_FALSE(restarted.append("c"));
    ASSERT_TRUE(restarted.rewrite("[a,c]"));
    ASSERT_TRUE(restarted.append("d"));
    expectFound("[a,c]", Entries{"d"});
}

}  // namespace
