/*
 * Exercises an append-only text log with a byte cap and a store of 64-bit counters kept as decimal
 * text in the user settings. Each test writes through the class and then reads the file or setting
 * behind it, so the stored form is checked as well as the values returned. The settings object is
 * shared by the whole process, so the fixture drops it before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "studio/slots/GameLogFile.h"
#include "studio/slots/SpinRecordStore.h"
#include "tests/support/DesktopFilesFixture.h"

using kestrane::GameLogFile;
using kestrane::SpinRecordStore;

namespace {

class GameLogAndRecordsTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    }
    // Undoes SetUp in reverse, so the settings object goes while the files fixture is still in
    // place.
    void TearDown() override {
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }
};

}  // namespace

TEST_F(GameLogAndRecordsTest, EntriesAreTimeColonTextOnTheirOwnLines) {
    GameLogFile::EnsureExists();
    ASSERT_TRUE(documents_.exists("GAME_LOG"));
    EXPECT_EQ(documents_.read("GAME_LOG"), "");
    GameLogFile::WriteEntry("Starting Session : Fixture");
    GameLogFile::WriteEntry("\n1, 2, ");
    GameLogFile::EnsureExists();  // an existing log is left alone
    // The whole file must match, so a stray byte from either EnsureExists call would fail. The
    // second entry's own newline comes after its time prefix, and the seconds pattern also admits
    // a leap second, 60.
    const std::regex expected(
        "\n[0-2][0-9]:[0-5][0-9]:[0-6][0-9]:Starting Session : Fixture"
        "\n[0-2][0-9]:[0-5][0-9]:[0-6][0-9]:\n1, 2, ");
    EXPECT_TRUE(std::regex_match(documents_.read("GAME_LOG"), expected)) << documents_.read("GAME_LOG");
}

TEST_F(GameLogAndRecordsTest, TheLogMovesAsideBeforeAnEntryWouldTakeItPastTheCap) {
    // Only the length of this text is used; the time prefix has a fixed width, so the clock may
    // move on before WriteEntry runs.
    const std::string entry = GameLogFile::FormatEntry("x");
    // Full but for one entry: the entry still fits.
    documents_.write("GAME_LOG", std::string(GameLogFile::kCapBytes - entry.size(), 'a'));
    documents_.write("GAME_LOG.old", "older history");
    // The cap is inclusive: cap - n bytes plus an entry of n bytes gives exactly the cap, and
    // nothing is moved.
    GameLogFile::WriteEntry("x");
    EXPECT_EQ(documents_.read("GAME_LOG").size(), GameLogFile::kCapBytes);
    EXPECT_EQ(documents_.read("GAME_LOG.old"), "older history");

    // The log now sits exactly at the cap, so one more entry moves it over the older history and
    // starts a new file holding that entry alone.
    GameLogFile::WriteEntry("next");
    EXPECT_EQ(documents_.read("GAME_LOG.old").size(), GameLogFile::kCapBytes);
    const std::string fresh = documents_.read("GAME_LOG");
    EXPECT_EQ(fresh.size(), GameLogFile::FormatEntry("next").size());
    EXPECT_EQ(fresh.substr(fresh.size() - 5), ":next");
}

TEST_F(GameLogAndRecordsTest, RecordsAre64BitDecimalTextsUnlessIsolated) {
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    // The value comes first and the key second.
    settings->setString("junk", SpinRecordStore::kSpinCount);
    SpinRecordStore store;
    EXPECT_EQ(store.Get(SpinRecordStore::kSpinCount), 0);  // no whole number reads 0
    // 2^40 + 7 is 1099511627783, too large for 32 bits; adding 3 gives the text ending in 786
    // below.
    const std::int64_t big = (std::int64_t{1} << 40) + 7;
    store.Set(SpinRecordStore::kCoinsWon, big);
    store.Add(SpinRecordStore::kCoinsWon, 3);
    EXPECT_EQ(settings->getString(SpinRecordStore::kCoinsWon), "1099511627786");
    EXPECT_EQ(store.Get(SpinRecordStore::kCoinsWon), big + 3);

    // An isolated store starts from 0 even where a record is saved, and its additions stay in the
    // object: the settings keep their old texts, and a key not written before still yields the
    // default.
    SpinRecordStore isolated;
    isolated.SetIsolated(true);
    EXPECT_EQ(isolated.Get(SpinRecordStore::kCoinsWon), 0);
    isolated.Add(SpinRecordStore::kCoinsWon, 500);
    isolated.Add(SpinRecordStore::kCoinsSpent, 200);
    isolated.Add(SpinRecordStore::kSpinCount, 1);
    EXPECT_EQ(isolated.Get(SpinRecordStore::kCoinsWon), 500);
    EXPECT_EQ(isolated.Get(SpinRecordStore::kCoinsSpent), 200);
    EXPECT_EQ(settings->getString(SpinRecordStore::kCoinsWon), "1099511627786");
    EXPECT_EQ(settings->getString(SpinRecordStore::kCoinsSpent, "none"), "none");
    EXPECT_EQ(settings->getString(SpinRecordStore::kSpinCount), "junk");
}
