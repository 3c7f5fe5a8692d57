// The icon and picture passes against the local server with data of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/MD5.h"
#include "game/state/GameUtils.h"
#include "studio/services/downloads/DownloadManager.h"
#include "tests/game/GameStateFixture.h"
#include "tests/support/SocialNetworkTestSupport.h"

using oxb::GameUtils;

namespace {

// Creates missing parent folders and replaces an existing file. The stream is a temporary that
// closes at the end of its statement, so the file is complete when the path is returned. Binary
// mode keeps the bytes exactly as the checksums in the tests expect them.
std::string writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The server's data: a folder of the test's own with the icons and pictures under files/.
std::string iconData(const std::string& folder) {
    const std::string data = folder + "/data";
    writeFile(data + "/gameConfig.json", R"({"forceUpdate":false,"config":{}})");
    // Left empty because the tests put their machine rows straight into the game data with
    // machines().
    writeFile(data + "/machineConfig.json", R"({"machines":[]})");
    for (const char* name : {"current", "missing", "damaged", "outdated"}) {
        // The tests compute their checksums from this same text, so a change here has to be made
        // there too.
        writeFile(data + "/files/icons/" + name + ".png", std::string("new picture of ") + name);
    }
    writeFile(data + "/files/promo/game2.png", "promo picture");
    writeFile(data + "/files/bots/ok1.png", "bot picture");
    return data;
}

class IconDownloads : public testing_support::GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        // With the HD display on, the server's icons/missing.png is expected on disk as
        // missing-hd.png. The setting is shared by the process, so TearDown() switches it back.
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
        lumora::ServerAddresses::setGameServerBase(server_.baseUrl());
        GameUtils::GetInstance();
    }
    void TearDown() override {
        // The queue belongs to a singleton; it is stopped before the base fixture is taken down so
        // that no download runs on into the next test.
        kestrane::DownloadManager::GetInstance()->StopAndForget();
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(false);
        GameStateTest::TearDown();
    }

    static std::string md5(const std::string& text) { return lumora::MD5::digestString(text.c_str()); }
    std::string icon(const std::string& name) const { return documents_.path() + "/Assets/Icons/" + name; }
    lumora::LMRUserDefaults* settings() { return lumora::LMRUserDefaults::standardUserDefaults(); }

    void machines(const std::string& rowsJson) {
        oxb::GameData::GetInstance()->StoreMachineConfig(parseObject(R"({"machines":)" + rowsJson + "}"));
    }
    // The game layer's download steps, frame after frame, until the queue is idle and no step is
    // asked for.
    void runPasses() {
        // Plays the part of the game layer: it runs whichever step is flagged and keeps going
        // until nothing is left. Each step must take back its own flag, since a flag that stays
        // set counts as work each time and the wait would run into its limit.
        GameUtils* state = GameUtils::GetInstance();
        int quiet = 0;
        EXPECT_TRUE(testing_support::pumpFramesUntil(
            [&] {
                bool work = false;
                if (state->getProcessDownloadedImage()) {
                    state->DownloadCompletedAction();
                    work = true;
                }
                if (state->getDownloadNextIcon()) {
                    state->DownloadMachineIcons();
                    work = true;
                }
                if (state->getDownloadNextCrossPromoIcon()) {
                    state->DownloadCrossPromoIcons();
                    work = true;
                }
                // A finished download may show only as a pending notification, with the manager
                // already stopped and no flag set yet, so all three signs are needed.
                const bool busy =
                    work || kestrane::DownloadManager::GetInstance()->isRunning() ||
                    lumora::LMRNotificationCenter::sharedNotificationCenter()->pendingCount() > 0;
                // One busy check starts the count again; the wait ends after 21 idle checks in a
                // row.
                quiet = busy ? 0 : quiet + 1;
                return quiet > 20;
            },
            20000))
            << "the passes did not end";
    }
    // GET requests of the server for the path.
    int fetches(const std::string& path) const {
        int count = 0;
        for (const Json::Value& entry : server_.requests()) {
            const std::string requested = entry["path"].asString();
            // The conditional binds more weakly than &&, so an entry counts as 1 only if both the
            // method and the whole path match.
            count += entry["httpMethod"].asString() == "GET" && requested == path ? 1 : 0;
        }
        return count;
    }
    // Gives an empty string when the machine has no entry, which the tests read as "not recorded".
    std::string pathOf(const std::string& machine) const {
        const auto* path = dynamic_cast<const engine::String*>(
            GameUtils::GetInstance()->getMachineIconPathList()->objectForKey(machine));
        return path ? path->text() : std::string();
    }

    struct Folder {
        std::string path = testing_support::makeUniqueTempFolder("icon-data");
        ~Folder() {
            // The overload with an error code does not throw, which matters inside a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } dataFolder_;
    // Must stay declared after dataFolder_: its initializer fills that folder, and members are
    // destroyed in reverse order, so the server goes before its files are removed.
    testing_support::LocalGameServer server_{iconData(dataFolder_.path)};
};

// Each row stands for one state of an icon on disk: up to date, absent, never matching its
// checksum, and of an older version. The last row has a name with a path step in it and must leave
// no entry.
TEST_F(IconDownloads, MachineIconsByPresenceVersionAndChecksum) {
    writeFile(icon("current-hd.png"), "new picture of current");
    // The value comes first and the key second: version "3" is stored under the file's name.
    settings()->setString("3", "current-hd.png");
    writeFile(icon("damaged-hd.png"), "old bytes");
    // These bytes already match the row's checksum, so only the stored version "1" against the
    // row's "2" can cause the fetch.
    writeFile(icon("outdated-hd.png"), "new picture of outdated");
    settings()->setString("1", "outdated-hd.png");
    machines(R"([
      {"machineName":"CURRENT","imageName":"icons/current.png","imageVersion":"3",
       "imageChecksum":")" +
             lumora::LMRString::toUpper(md5("new picture of current")) + R"("},
      {"machineName":"MISSING","imageName":"icons/missing.png","imageVersion":"1",
       "imageChecksum":")" +
             md5("new picture of missing") + R"("},
      {"machineName":"DAMAGED","imageName":"icons/damaged.png","imageVersion":"1",
       "imageChecksum":")" +
             md5("what the server should have") + R"("},
      {"machineName":"OUTDATED","imageName":"icons/outdated.png","imageVersion":"2",
       "imageChecksum":")" +
             md5("new picture of outdated") + R"("},
      {"machineName":"../EVIL","imageName":"icons/missing.png","imageVersion":"1","imageChecksum":""}
    ])");
    GameUtils::GetInstance()->DownloadMachineIcons();
    // The current icon is recorded at once, its checksum compared without regard to case.
    EXPECT_EQ(pathOf("CURRENT"), icon("current-hd.png"));
    runPasses();

    EXPECT_EQ(fetches("/icons/current.png"), 0);
    // The refused last row names this same image, so a count of one also shows that it caused no
    // fetch of its own.
    EXPECT_EQ(fetches("/icons/missing.png"), 1);
    EXPECT_EQ(pathOf("MISSING"), icon("missing-hd.png"));
    EXPECT_EQ(settings()->getString("missing-hd.png"), "1");
    // The outdated icon was removed first, so the queue fetched it again.
    EXPECT_EQ(fetches("/icons/outdated.png"), 1);
    EXPECT_EQ(pathOf("OUTDATED"), icon("outdated-hd.png"));
    EXPECT_EQ(settings()->getString("outdated-hd.png"), "2");
    // A checksum that never matches: fetched at most three times in the run, never recorded.
    EXPECT_EQ(fetches("/icons/damaged.png"), GameUtils::kMaxQueuesPerPath);
    EXPECT_EQ(pathOf("DAMAGED"), "");
    // The version is stored only together with a file that matches, so this icon never passes for
    // a current one.
    EXPECT_FALSE(settings()->haveString("damaged-hd.png"));
    EXPECT_EQ(pathOf("../EVIL"), "");
}

TEST_F(IconDownloads, CrossPromotionVersionsAreStoredOnlyForAMatchingFile) {
    GameUtils* state = GameUtils::GetInstance();
    // Marks the running downloads as cross-promotions, so that their reports lead to the
    // cross-promotion step and not to the machine icons.
    state->setDownloadingCrossPromoIcon(true);
    writeFile(icon("game2-hd.png"), "promo picture, version 2");
    // Cross-promotion versions are numbers in the sheet but are stored as text with six decimals:
    // 3 becomes "3.000000", which differs from this "2.000000" and causes the fetch.
    settings()->setString("2.000000", "game2-hd.png");
    setSheet("CrossPromo", R"([{"icon":"promo/game2.png","iconVersion":3,"checksum":")" +
                               md5("promo picture") +
                               R"("},{"icon":"promo/nothere.png","iconVersion":1,"checksum":"00"}])");
    // The absent picture is queued up to kMaxQueuesPerPath times, which is 3, and each queueing
    // makes three tries, so the server sees 3 * 3 = 9 requests for it.
    state->DownloadCrossPromoIcons();
    runPasses();
    EXPECT_EQ(fetches("/promo/game2.png"), 1);
    EXPECT_EQ(settings()->getString("game2-hd.png"), "3.000000");
    // The list's key is the bare name: "promo/game2.png" without its folder and extension, and
    // without the "-hd" of the local file.
    const auto* path =
        dynamic_cast<const engine::String*>(state->getCrossPromoIconPathList()->objectForKey("game2"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->text(), icon("game2-hd.png"));
    // Never downloaded: looked up with the default "1", missing on the server, no version stored.
    EXPECT_EQ(fetches("/promo/nothere.png"), 3 * GameUtils::kMaxQueuesPerPath);
    EXPECT_FALSE(settings()->haveString("nothere-hd.png"));
}

// Ids become part of local file names, so one with path steps or a space is refused before
// anything is requested.
TEST_F(IconDownloads, PicturesOfBotsAndThePlayerWithHostileIdsRefused) {
    setSheet("botUsers",
             R"([{"id":"ok1","profileImage":"bots/ok1.png"},)"
             R"({"id":"../../escape","profileImage":"bots/ok1.png"},{"id":"a b","profileImage":"x"}])");
    GameUtils* state = GameUtils::GetInstance();
    state->StartBotImageDownload();
    runPasses();
    EXPECT_EQ(fetches("/bots/ok1.png"), 1);
    EXPECT_TRUE(documents_.exists("Assets/Icons/Players/ok1-hd.png"));
    // The whole request log is counted, not just one path, so a request for either refused row
    // would show here.
    EXPECT_EQ(server_.requests().size(), 1u);
    // A picture's arrival asks for no icon step.
    EXPECT_FALSE(state->getProcessDownloadedImage());

    // Without a player's id the path ends at the bare prefix.
    EXPECT_EQ(state->IconPath(), icon("Player/PI_"));
    // No session is open yet, so this call has no player to ask for; the request total at the end
    // confirms that it sent nothing.
    state->DownloadPlayerIcon();
    testing_support::setSocialSession(true);
    testing_support::setSocialProfile({"../../x", ""});
    state->DownloadPlayerIcon();
    EXPECT_EQ(state->IconPath(), icon("Player/PI_"));
    testing_support::setSocialProfile({"77", ""});
    state->DownloadPlayerIcon();
    runPasses();
    // The path follows from the id alone and is given although the picture never arrived.
    EXPECT_EQ(state->IconPath(), icon("Player/PI_77-hd.jpeg"));
    EXPECT_EQ(fetches("/77/picture"), 3);  // the local server has no pictures: three tries, dropped
    // One bot picture and three tries for player 77 make 4, which leaves no room for the two
    // earlier calls.
    EXPECT_EQ(server_.requests().size(), 4u);
}

TEST_F(IconDownloads, WithTheServerGoneThePassesEnd) {
    machines(
        R"([{"machineName":"MISSING","imageName":"icons/missing.png","imageVersion":"1","imageChecksum":""}])");
    // The row is already stored, so only the download itself meets the stopped server.
    server_.stop();
    GameUtils::GetInstance()->DownloadMachineIcons();
    // Ends only because the tries for a path are limited; endless queueing would run into the time
    // limit and fail there.
    runPasses();
    EXPECT_EQ(pathOf("MISSING"), "");
    EXPECT_FALSE(documents_.exists("Assets/Icons/missing-hd.png"));
    // Looks in the download folder as well as the icon folder, so that a failed fetch leaves no
    // partial file in either.
    EXPECT_FALSE(documents_.exists("Download/Icons/missing-hd.png"));
}

}  // namespace
