/*
 * Checks the lobby tile without a network: how a configuration row decides its name and state,
 * what it asks of the asset jobs, how taps and job results move it between states, and what it
 * paints. The fixture installs a player, the fixture configuration and scripted asset jobs, which
 * the tiles reach through a global hook. Tests make tiles by machine name, lay them out on a
 * screen, then change the script and step frames to see the reaction. Answers and job status must
 * be set before the call or frame that reads them, because the tile acts on what it finds at that
 * moment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "game/shell/lobby/MachineReel.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/state/User.h"
#include "tests/shell/LobbyTileSupport.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::MachineInfo;
using oxb::MachineState;
using testing_support::machineRow;
using testing_support::ReadyRecorder;
using testing_support::ScriptedAssetJobs;
using testing_support::TileScreen;

// Expected urls are made by plain concatenation with the archive path, so the trailing slash is
// needed.
constexpr const char* kBase = "http://archives.test/";

// Owns the scripted jobs and one reference to each tile made, so tiles stay valid when a test
// clears the screens between its cases.
class LobbyTileTest : public testing_support::ShellTest {
protected:
    // The configuration must be set before make(), which looks rows up in it.
    void SetUp() override {
        ShellTest::SetUp();
        user_ = testing_support::installNewUser();
        oxb::GameData::GetInstance()->setMachineConfig(testing_support::lobbyMachineConfig());
        lumora::ServerAddresses::setGameServerBase(kBase);
        desktop::DesktopDeviceUtils::setGameVersion("1.0");
        // The hook points at a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        oxb::MachineAssetJobs::SetForTesting(&jobs_);
        // With an answer of its own, CREATION starts out playable and leaves the scripted job slot
        // free. Tests that want a real download sequence clear the answers first.
        jobs_.answers["CREATION"] = kestrane::kAssetJobReady;
    }
    void TearDown() override {
        oxb::MachineAssetJobs::SetForTesting(nullptr);
        for (MachineInfo* tile : made_) {
            // Gives back the creation reference that make() kept.
            tile->release();
        }
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        ShellTest::TearDown();
    }

    // An unknown name gives a null row, and the expectation then reports which name was missing
    // from the fixture. The tile belongs to the fixture, so callers must not release it.
    MachineInfo* make(const std::string& name) {
        engine::Dictionary* row = machineRow(name);
        EXPECT_NE(row, nullptr) << name;
        auto* tile = new MachineInfo(row);
        made_.push_back(tile);
        return tile;
    }
    // The tiles on a screen laid out from the lobby layout, left to right, after one frame.
    TileScreen* layOut(std::vector<MachineInfo*> tiles) {
        TileScreen* screen = push(new TileScreen(std::move(tiles)));
        frames(1);
        return screen;
    }
    // Counts through the whole stack, not just its top, because repeated failures pile several
    // popups on each other.
    int noNetworkPopups() const {
        int count = 0;
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            count += dynamic_cast<oxb::NoNetworkScreen*>(stack()->GetScreenAt(i)) != nullptr ? 1 : 0;
        }
        return count;
    }
    // "(none)" keeps a tile without a label apart from one whose label is empty, as a locked
    // tile's is.
    static std::string statusText(const MachineInfo* tile) {
        const lumora::LMRBMFontLabel* label = tile->GetStatusLabel();
        return label && label->getEngineLabel() ? label->getEngineLabel()->string() : "(none)";
    }
    // The full bar is 200 wide, so a level of 50 reads as 100 and a level of 60 as 120.
    static float barWidth(const MachineInfo* tile) { return tile->GetProgressBar()->GetDrawRect()->width; }

    oxb::User* user_ = nullptr;
    ScriptedAssetJobs jobs_;
    std::vector<MachineInfo*> made_;
};

// Rows: the display name, the unlock flag in its spellings, the version test, and the rows that
// the record refuses or reports.
TEST_F(LobbyTileTest, RowsDecideNameStateAndReports) {
    struct Case {
        const char* machine;
        const char* gameVersion;
        MachineState state;
        const char* displayName;
        bool queried;  // whether the status query ran (it may start a download)
        int reports;
    };
    // VERSION_20 plays with game 2.0 and is incoming with 1.9, while VERSION_12 plays with the
    // longer 1.2.3. A report does not by itself stop a machine: NO_CHECKSUM and BAD_BONUS report
    // and still play, whereas the refused name and BAD_ARCHIVE report, stay incoming and are not
    // queried.
    const Case cases[] = {
        {"CREATION", "1.0", oxb::MachinePlay, "Creation", true, 0},
        {"COOLDOWN", "1.0", oxb::MachineLocked, "Cool Down", false, 0},
        {"NODISPLAY", "1.0", oxb::MachinePlay, "", true, 0},
        {"UNLOCK_S1", "1.0", oxb::MachinePlay, "Unlock_S1", true, 0},
        {"UNLOCK_STRUE", "1.0", oxb::MachinePlay, "Unlock_Strue", true, 0},
        {"UNLOCK_JTRUE", "1.0", oxb::MachinePlay, "Unlock_Jtrue", true, 0},
        {"UNLOCK_S0", "1.0", oxb::MachineLocked, "Unlock_S0", false, 0},
        {"UNLOCK_SFALSE", "1.0", oxb::MachineLocked, "Unlock_Sfalse", false, 0},
        {"UNLOCK_ABSENT", "1.0", oxb::MachineLocked, "Unlock_Absent", false, 0},
        {"VERSION_20", "2.0", oxb::MachinePlay, "Version_20", true, 0},
        {"VERSION_20", "1.9", oxb::MachineIncoming, "Version_20", true, 0},
        {"VERSION_12", "1.2.3", oxb::MachinePlay, "Version_12", true, 0},
        {"VERSION_11", "1.1", oxb::MachinePlay, "Version_11", true, 0},
        {"LOCKED_INCOMING", "1.0", oxb::MachineIncoming, "Locked_Incoming", false, 0},
        {"NO_CHECKSUM", "1.0", oxb::MachinePlay, "No_Checksum", true, 1},
        {"../up", "1.0", oxb::MachineIncoming, "../Up", false, 1},
        {"BAD_ARCHIVE", "1.0", oxb::MachineIncoming, "Bad_Archive", false, 1},
        {"BAD_BONUS", "1.0", oxb::MachinePlay, "Bad_Bonus", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " with game " + c.gameVersion);
        // The state is checked straight after construction, so the game version has to be in place
        // before the tile is made.
        desktop::DesktopDeviceUtils::setGameVersion(c.gameVersion);
        // Without a ready answer the first unlocked row would take the free job slot and later
        // rows would be told to wait.
        jobs_.answers[c.machine] = kestrane::kAssetJobReady;
        jobs_.queries.clear();
        lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
        // Delivers what earlier cases left in the queue before the log starts listening, so that
        // the count below belongs to this row alone.
        centre->ProcessFiredNotifications();
        testing_support::NotificationLog reports({kestrane::KEInhouseErrorEvents::AddToQueue()});
        MachineInfo* tile = make(c.machine);
        // Reports are queued when posted, so they must be delivered before the log can be counted.
        centre->ProcessFiredNotifications();
        EXPECT_EQ(tile->GetMachineState(), c.state);
        EXPECT_EQ(tile->getMachineDisplayName(), c.displayName);
        EXPECT_EQ(!jobs_.queries.empty(), c.queried);
        ASSERT_EQ(static_cast<int>(reports.entries().size()), c.reports);
        for (const std::string& report : reports.entries()) {
            EXPECT_NE(report.find("\"error_tag\":\"Machine_Config_Error\""), std::string::npos) << report;
            EXPECT_NE(report.find(c.machine), std::string::npos) << report;
            EXPECT_NE(report.find("\"owner_id\":\"\""), std::string::npos) << report;
        }
    }
}

// The machine name doubles as the folder handed to the jobs, where "../up" would climb out of the
// documents folder. Tapping, resuming and unpacking are tried in turn, and none may pass the name
// on.
TEST_F(LobbyTileTest, RefusedNamesNeverReachTheAssetJobs) {
    MachineInfo* hostile = make("../up");
    // Empties the record so that a query found below must come from the three calls that follow.
    jobs_.queries.clear();
    hostile->InitiateDownload();
    hostile->ResumeDownloadIfActive();
    hostile->ExtractAssets();
    EXPECT_TRUE(jobs_.queries.empty());
    EXPECT_TRUE(jobs_.extracted.empty());
    EXPECT_EQ(hostile->GetMachineState(), oxb::MachineIncoming);

    // The hostile bonus row is left out; its sound neighbour stays.
    MachineInfo* bonus = make("BAD_BONUS");
    const std::string assets = testing_support::json(bonus->GetAdditionalAssets());
    EXPECT_EQ(bonus->GetAdditionalAssets()->count(), 4u) << assets;  // two wild, one symbol, one bonus
    EXPECT_EQ(assets.find("glh_mac_IceBonus"), std::string::npos) << assets;
    EXPECT_NE(assets.find("\"destinationFolder\":\"glh_mac_FireBonus\""), std::string::npos) << assets;
}

// The descriptor lists as the asset jobs receive them.
TEST_F(LobbyTileTest, StatusQueryDescribesSkinSymbolThenSheetRows) {
    MachineInfo* tile = make("DESCRIBED");
    jobs_.answers["DESCRIBED"] = kestrane::kAssetJobDownloadNeeded;
    EXPECT_EQ(tile->GetSlotEngineAssetStatus(), kestrane::kAssetJobDownloadNeeded);
    // The record also covers the tile's construction, so a total of one means that the explicit
    // call alone asked.
    ASSERT_EQ(jobs_.queries.size(), 1u);
    EXPECT_EQ(jobs_.queries[0].folder, "DESCRIBED");
    engine::Array* list = testing_support::parseArray(jobs_.queries[0].assets);
    // Fatal on purpose: the loop below indexes six entries.
    ASSERT_EQ(list->count(), 6u) << jobs_.queries[0].assets;
    struct Expected {
        const char* fileName;
        const char* fileVersion;
        const char* url;
        const char* destination;  // "" when the descriptor names none
        const char* checksum;
    };
    // The order is part of the check, as entries are compared by index. Versions are written with
    // six decimals, so 2 becomes 2.000000. Skin and symbol archives name no destination and belong
    // in the machine's own folder; the bonus archive's destination is its file name without the
    // extension.
    const Expected expected[] = {
        {"glh_mac_described.zip", "2.000000", "machines/DESCRIBED/glh_mac_described.zip", "", "0a1b"},
        {"glh_sym_described.zip", "1.500000", "machines/DESCRIBED/glh_sym_described.zip", "", "2c3d"},
        {"edge_wild_a.zip", "2.000000", "animations/wild/edge_wild_a.zip", "WildAnimation", "c1"},
        {"edge_wild_b.zip", "3.000000", "animations/wild/edge_wild_b.zip", "WildAnimation", "c2"},
        {"edge_symbols.zip", "4.000000", "animations/symbols/edge_symbols.zip", "SymbolsAndAnimations", "c3"},
        {"edge_bonus.zip", "5.000000", "bonus/edge_bonus.zip", "edge_bonus", "c4"},
    };
    // A missing key and an empty text both come back empty, which lets one comparison cover
    // descriptors without a destination.
    auto textAt = [](engine::Object* item, const char* key) {
        const auto* value =
            dynamic_cast<const engine::String*>(static_cast<engine::Dictionary*>(item)->objectForKey(key));
        return value ? value->text() : std::string();
    };
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i].fileName);
        engine::Object* item = list->objectAt(i);
        EXPECT_EQ(textAt(item, "fileName"), expected[i].fileName);
        EXPECT_EQ(textAt(item, "fileVersion"), expected[i].fileVersion);
        EXPECT_EQ(textAt(item, "url"), std::string(kBase) + expected[i].url);
        EXPECT_EQ(textAt(item, "destinationFolder"), expected[i].destination);
        EXPECT_EQ(textAt(item, "md5checksum"), expected[i].checksum);
    }
}

// The packaged copies: the app package holds the skin archive and one wild archive.
TEST_F(LobbyTileTest, UnpackingTakesPackagedArchivesAndLeavesTheRestAtZero) {
    const std::filesystem::path package = std::filesystem::path(documents_.path()) / "package";
    std::filesystem::create_directories(package);
    // The content need not be a valid archive, since the scripted jobs just record what they are
    // told to unpack.
    std::ofstream(package / "glh_mac_creation.zip") << "zip";
    std::ofstream(package / "edge_wild_a.zip") << "zip";
    std::vector<std::string> folders = testing_support::shellAssetFolders();
    // Added to the usual shell folders instead of replacing them, so the shell's other assets are
    // still found.
    folders.push_back(package.string());
    engine::FileUtils::setAssetFolders(folders);

    MachineInfo* tile = make("PACKAGED");
    tile->ExtractAssets();  // no current job: the packaged copies
    ASSERT_EQ(jobs_.extracted.size(), 1u);
    EXPECT_EQ(jobs_.extracted[0].folder, "PACKAGED");
    engine::Array* list = testing_support::parseArray(jobs_.extracted[0].assets);
    ASSERT_EQ(list->count(), 5u);
    // The two archives placed in the package stand at index 0 (skin, version 3) and index 2 (first
    // wild archive, version 0.5). Version 0 marks the three that have no packaged copy.
    const char* versions[] = {"3.000000", "0.000000", "0.500000", "0.000000", "0.000000"};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto* version = dynamic_cast<const engine::String*>(
            static_cast<engine::Dictionary*>(list->objectAt(i))->objectForKey("fileVersion"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), versions[i]) << i;
    }
    // Unpacking also leaves a copy of the packaged skin archive in the documents folder.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(documents_.path()) / "glh_mac_creation.zip"));
}

// A tap by the status query's answer.
TEST_F(LobbyTileTest, TapFollowsTheStatusAnswer) {
    struct Case {
        int answer;
        MachineState state;
        bool opened;
        bool popup;
    };
    // The tile starts in PLAY, so PLAY with neither an opening nor a popup means that the tap
    // changed nothing. A failed job keeps the state too, but adds the popup.
    const Case cases[] = {
        {kestrane::kAssetJobNone, oxb::MachinePlay, false, false},
        {kestrane::kAssetJobInProgress, oxb::MachineDownloading, false, false},
        {kestrane::kAssetJobFinished, oxb::MachinePlay, false, false},
        {kestrane::kAssetJobReady, oxb::MachinePlay, true, false},
        {kestrane::kAssetJobDownloadNeeded, oxb::MachineDownload, false, false},
        {kestrane::kAssetJobFailed, oxb::MachinePlay, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer));
        // Put back for each case so that the tile is made playable; the case's own answer is set
        // just before the tap.
        jobs_.answers["CREATION"] = kestrane::kAssetJobReady;
        MachineInfo* tile = make("CREATION");
        TileScreen* screen = layOut({tile});
        // Gives the bar a width of 120 beforehand, so a reset to 0 can be told from a bar that was
        // never touched.
        tile->SetDownloadLevel(60.0f);
        ReadyRecorder recorder;
        tile->SetTargetFunction(&recorder, &ReadyRecorder::Ready);
        jobs_.answers["CREATION"] = c.answer;
        tile->InitiateDownload();
        EXPECT_EQ(tile->GetMachineState(), c.state);
        EXPECT_EQ(recorder.names,
                  c.opened ? std::vector<std::string>{"CREATION"} : std::vector<std::string>{});
        EXPECT_EQ(noNetworkPopups(), c.popup ? 1 : 0);
        // A download that starts shows the bar from 0.
        EXPECT_FLOAT_EQ(barWidth(tile), c.state == oxb::MachineDownloading ? 0.0f : 120.0f);
        // Clears the popup as well, so the next case counts from zero. The tile itself lives on
        // through the fixture's reference.
        testing_support::ScreenStackScope::reset();
        (void)screen;
    }
}

// Follows two tiles competing for the single job slot, through a finished job, a failed one and a
// restart.
TEST_F(LobbyTileTest, OneDownloadAtATimeFinishesOrFailsAndStartsAgain) {
    jobs_.answers.clear();
    // Making this tile queries its status, and with no answers scripted that query takes the free
    // slot. The second tile's query then names another folder and is told that a download is
    // needed.
    MachineInfo* first = make("CREATION");
    MachineInfo* second = make("UNLOCK_S1");
    first->ResumeDownloadIfActive();
    second->ResumeDownloadIfActive();
    layOut({first, second});
    EXPECT_EQ(statusText(first), "DOWNLOADING");
    EXPECT_EQ(statusText(second), "DOWNLOAD");

    second->InitiateDownload();  // the first one's files are being fetched
    EXPECT_EQ(statusText(second), "DOWNLOAD");

    // A lobby built again while the job runs finds it.
    MachineInfo* rebuilt = make("CREATION");
    // Making a tile does not show a running job; ResumeDownloadIfActive is what picks it up.
    EXPECT_EQ(rebuilt->GetMachineState(), oxb::MachinePlay);
    rebuilt->ResumeDownloadIfActive();
    EXPECT_EQ(rebuilt->GetMachineState(), oxb::MachineDownloading);

    jobs_.progress = 50.0f;
    frames(1);
    EXPECT_FLOAT_EQ(barWidth(first), 100.0f);
    jobs_.status = kestrane::kAssetJobFinished;
    // The job ends with its progress at 98, which would leave the bar at 196. The width of 200
    // below shows that finishing fills it.
    jobs_.progress = 98.0f;
    frames(1);
    // Closing the job empties the slot, without which the second tile's tap below could not start
    // its download.
    EXPECT_EQ(jobs_.closedFinished, 1);
    EXPECT_EQ(statusText(first), "PLAY");
    EXPECT_FLOAT_EQ(barWidth(first), 200.0f);

    // The second one now starts at a tap, and fails.
    second->InitiateDownload();
    EXPECT_EQ(statusText(second), "DOWNLOADING");
    jobs_.status = kestrane::kAssetJobFailed;
    frames(1);
    // The failed job is closed as well, so the next tap finds the slot free and starts over.
    EXPECT_EQ(jobs_.closedFailed, 1);
    EXPECT_EQ(statusText(second), "DOWNLOAD");
    EXPECT_EQ(noNetworkPopups(), 1);
    second->InitiateDownload();
    EXPECT_EQ(statusText(second), "DOWNLOADING");
    EXPECT_FLOAT_EQ(barWidth(second), 0.0f);

    // A job that fails at once pushes a popup at every tap and leaves the tile as it was.
    jobs_.answers["CREATION"] = kestrane::kAssetJobFailed;
    first->InitiateDownload();
    first->InitiateDownload();
    // One popup from the failed download plus one from each of the two taps.
    EXPECT_EQ(noNetworkPopups(), 3);
    EXPECT_EQ(statusText(first), "PLAY");
}

TEST_F(LobbyTileTest, LockedAndIncomingTilesShowTheirLabels) {
    struct Case {
        const char* machine;
        const char* status;
        const char* unlock;
        bool title;
    };
    // The title flag serves twice: it says whether the title has a picture, and it marks the
    // locked tile, whose tap asks for the status once. The incoming tile's tap asks nothing.
    const Case cases[] = {
        {"COOLDOWN", "", "15      TO \nUNLOCK", true},
        {"LOCKED_INCOMING", "-INCOMING-", "NEXT ZEPHYRION", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        MachineInfo* tile = make(c.machine);
        layOut({tile});
        EXPECT_EQ(statusText(tile), c.status);
        ASSERT_NE(tile->GetUnlockLabel(), nullptr);
        EXPECT_EQ(tile->GetUnlockLabel()->getEngineLabel()->string(), c.unlock);
        EXPECT_EQ(tile->GetTitle()->GetSpriteFrame() != nullptr, c.title);
        // Taken just before the tap, so queries from making or laying out the tile are not
        // counted.
        const std::size_t before = jobs_.queries.size();
        tile->InitiateDownload();
        EXPECT_EQ(jobs_.queries.size(), before + (c.title ? 1u : 0u));
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(LobbyTileTest, ProgressBarGrowsFromItsLeftEdgeWithTheTokenOnIt) {
    // Without a scripted answer CREATION takes the free slot, so resuming puts the tile into its
    // download state.
    jobs_.answers.clear();
    MachineInfo* tile = make("CREATION");
    tile->ResumeDownloadIfActive();
    layOut({tile});
    ASSERT_NE(tile->GetProgressBar()->GetSpriteFrame(), nullptr);
    EXPECT_FLOAT_EQ(tile->GetProgressBarLeft(), 10.0f);
    tile->SetDownloadLevel(50.0f);
    EXPECT_FLOAT_EQ(barWidth(tile), 100.0f);
    // The left edge stays at 10 while the width changes, so the bar grows to the right.
    EXPECT_FLOAT_EQ(tile->GetProgressBar()->GetX(), 10.0f);
    // At 50 % the bar ends at 10 + 100 = 110, and the token's centre sits 4 short of that, at 106.
    EXPECT_FLOAT_EQ(tile->GetRidingToken()->GetCenterX(), 10.0f + 96.0f);
}

// The strip is drawn as two copies of one picture, 100 high, stacked without a gap. When a copy
// has left at the bottom it jumps two heights up, which makes the scroll endless.
TEST_F(LobbyTileTest, ReelCopiesLeapFrogDownward) {
    layOut({make("CREATION")});  // loads the lobby sheet
    auto* reel = new oxb::MachineReel();
    reel->SetImage("MachineSelectionScreen_00/machineReelSet/CREATION_machineReel", 80, 150);
    ASSERT_FLOAT_EQ(reel->getImage()->GetHeight(), 100.0f);
    EXPECT_FLOAT_EQ(reel->getDummy()->GetCenterY(), 150.0f);
    EXPECT_FLOAT_EQ(reel->getImage()->GetCenterY(), 50.0f);
    reel->setReelPositons(0);
    // One step moves a copy down by 2.25, from 150 to 147.75.
    EXPECT_FLOAT_EQ(reel->getDummy()->GetCenterY(), 147.75f);
    // The lower copy would land at 50 - 2.25 = 47.75, wholly below the wrap line, so it is raised
    // by 200 to 247.75 and now sits on top.
    EXPECT_FLOAT_EQ(reel->getImage()->GetCenterY(), 247.75f);
    // Only one copy jumps a step, and only once it is wholly below the wrap line.
    for (int i = 0; i < 200; ++i) {
        reel->setReelPositons(i);
        const float gap = reel->getImage()->GetCenterY() - reel->getDummy()->GetCenterY();
        // The sign flips whenever the other copy jumps, so the distance is compared without it. A
        // distance other than one picture height would show as a gap or an overlap in the strip.
        ASSERT_FLOAT_EQ(std::abs(gap), 100.0f) << "step " << i;
    }
    // This reel was made by hand and belongs to no tile, so the test releases it.
    reel->release();
}

// Scrolling needs both the flag and a playable machine. Each case that must stand still lacks
// exactly one of the two.
TEST_F(LobbyTileTest, ReelsScrollOnlyOnTheFlaggedPlayingTile) {
    struct Case {
        bool flag;
        const char* machine;  // CREATION plays, COOLDOWN is locked
        bool moves;
    };
    const Case cases[] = {{true, "CREATION", true}, {false, "CREATION", false}, {true, "COOLDOWN", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.flag ? " flagged" : ""));
        MachineInfo* tile = make(c.machine);
        layOut({tile});
        ASSERT_EQ(tile->GetReels()->count(), 1u);
        auto* reel = static_cast<oxb::MachineReel*>(tile->GetReels()->objectAt(0));
        tile->setPlayReelAnim(c.flag);
        // Read after the flag is set and before the frames run, so the comparison covers just
        // these four frames.
        const float before = reel->getDummy()->GetCenterY();
        frames(4);
        EXPECT_EQ(reel->getDummy()->GetCenterY() != before, c.moves);
        testing_support::ScreenStackScope::reset();
    }
    // "TRANSFORMATION" takes its own reel object and not the others'.
    jobs_.answers["TRANSFORMATION"] = kestrane::kAssetJobReady;
    MachineInfo* transformation = make("TRANSFORMATION");
    layOut({transformation});
    EXPECT_EQ(transformation->GetReels()->count(), 1u);
}

// What each state paints, sampled on screen: the bar (green), the token price (magenta), the
// title (tinted), the status label, and the reels only inside the clip band.
TEST_F(LobbyTileTest, PaintingByState) {
    struct Case {
        const char* machine;
        bool download;  // put into "DOWNLOADING" at 50 %
        bool bar, price, title, strip;
    };
    // CREATION appears twice to show that downloading adds the bar and leaves title and strip in
    // place. The price shows on the locked machine alone.
    const Case cases[] = {
        {"CREATION", false, false, false, true, true},
        {"CREATION", true, true, false, true, true},
        {"COOLDOWN", false, false, true, true, true},
        {"LOCKED_INCOMING", false, false, false, false, false},  // the fixture has no strip for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.download ? " downloading" : ""));
        MachineInfo* tile = make(c.machine);
        layOut({tile});
        if (c.download) {
            // StartDownload changes the tile without going through the scripted jobs, so the job's
            // status, folder and progress are set to match. The next frame takes the bar's level
            // from the job, and a progress left at 0 would empty it again.
            tile->StartDownload();
            tile->SetDownloadLevel(50.0f);
            jobs_.status = kestrane::kAssetJobInProgress;
            jobs_.current = c.machine;
            jobs_.progress = 50.0f;
        }
        // The state changed after layOut had run its frame, so another one must be painted before
        // the pixels are read.
        frames(1);
        readBack();
        // At 50 % the bar covers 10 to 110, so x = 30 lies on it. The second sample at 130 is past
        // its end, yet inside the 10 to 210 of a full bar.
        EXPECT_EQ(testing_support::rgbNear(designPixel(30.0f, 60.0f), 0, 220, 0, 10), c.bar);
        EXPECT_FALSE(testing_support::rgbNear(designPixel(130.0f, 60.0f), 0, 220, 0, 10));  // past 50 %
        EXPECT_EQ(testing_support::rgbNear(designPixel(45.0f, 80.0f), 255, 0, 255, 10), c.price);
        // The title is tinted, so the test asks for something other than black instead of one
        // exact colour.
        EXPECT_EQ(!testing_support::rgbNear(designPixel(80.0f, 275.0f), 0, 0, 0, 10), c.title);
        // The reel strip shows inside the band and not below it, where the screen frame is.
        EXPECT_EQ(!testing_support::rgbNear(designPixel(80.0f, 140.0f), 10, 30, 10, 10), c.strip);
        EXPECT_TRUE(testing_support::rgbNear(designPixel(80.0f, 121.0f), 10, 30, 10, 10));
        // Frees the job slot, so the next case does not begin with this one's download still
        // running.
        jobs_.status = kestrane::kAssetJobNone;
        testing_support::ScreenStackScope::reset();
    }
}

// An icon can become available after the tile is already on screen. The tile must then swap it in
// for the placeholder and take its touch area from it.
TEST_F(LobbyTileTest, LateIconReplacesThePlaceholderAndTakesTouches) {
    jobs_.answers["COOLDOWN"] = kestrane::kAssetJobReady;
    MachineInfo* tile = make("COOLDOWN");
    layOut({tile});
    EXPECT_FALSE(tile->getIconAvailable());
    EXPECT_TRUE(tile->ContainsPoint(80, 230));  // the placeholder
    EXPECT_FALSE(tile->ContainsPoint(80, 300));
    // The list maps a machine name to the name of its icon. The tile was laid out without this
    // entry, so it has to find it during a later frame.
    oxb::GameUtils::GetInstance()->getMachineIconList()->setObject(
        lumora::LMRString::createWithString("icon_COOLDOWN"), "COOLDOWN");
    frames(1);
    ASSERT_TRUE(tile->getIconAvailable());
    // The icon is 60 wide and centred on 80, the same x as the placeholder touched above.
    EXPECT_FLOAT_EQ(tile->GetIcon()->GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(tile->GetIcon()->GetCenterX(), 80.0f);
    // The previous frame put the icon in place; this one makes sure that it is drawn before the
    // pixels are read.
    frames(1);
    readBack();
    EXPECT_TRUE(testing_support::rgbNear(designPixel(80.0f, 250.0f), 250, 120, 200, 10));
    EXPECT_TRUE(tile->ContainsPoint(80, 255));
}

}  // namespace
