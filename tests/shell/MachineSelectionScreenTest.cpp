/*
 * Drives the machine lobby with touches, arrow presses, counted frames and a set server clock,
 * then checks where the camera rests, which machine opens and which popups are due. A test
 * describes the machine strip, sets the player's and the run's state, and then creates the lobby,
 * since the lobby takes its opening decisions from that state. Opened machines are seen as the
 * pending screen of the loading transition. Camera, transition, run state and machine config live
 * in singletons, so loops over cases clear the screen stack between rounds and the fixture undoes
 * its own settings at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Clock.h"
#include "engine/text/BitmapFontLabel.h"
#include "game/machines/ExpandingWildsMachine.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/machines/ZivaDurudMachine.h"
#include "game/machines/transformation/TransformationMachine.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineInfo.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/popups/MachineUnlockScreen.h"
#include "game/shell/popups/NoticeScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/downloads/AssetHolder.h"
#include "tests/shell/LobbyTileSupport.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::MachineSelectionScreen;
using testing_support::ScriptedAssetJobs;

// Strip positions are whole multiples of this spacing. The tests below also write the results as
// numbers based on 155: 310, 620, 775, 930 and 1085 are 2, 4, 5, 6 and 7 steps, so a changed
// spacing means changing those numbers too.
constexpr int kStep = MachineSelectionScreen::kTileSpacing;

// A machine that the lobby opens appears here as nextScreen(), which lets a test check its class
// without playing it. A null nextScreen() means that nothing was opened.
lumora::LMRLoadingScreen* transition() {
    return lumora::LMRLoadingScreen::GetInstance();
}

float cameraX() {
    return lumora::EngineUtils::GetInstance()->getCameraX();
}

void setCameraX(float x) {
    lumora::EngineUtils::GetInstance()->setCameraX(x);
}

// A lobby over a strip described by letters (testing_support::configureLobbyStrip).
class LobbyTest : public testing_support::ShellTest {
protected:
    // The base set-up runs first, and the scripted jobs are in place before a test can create a
    // lobby.
    void SetUp() override {
        ShellTest::SetUp();
        user_ = testing_support::installNewUser();
        desktop::DesktopDeviceUtils::setGameVersion("1.0");
        oxb::MachineAssetJobs::SetForTesting(&jobs_);
    }
    // Undoes the settings in the singletons before the base class tears down. The asset jobs must
    // be taken back because they point at jobs_, a member that dies with this fixture.
    void TearDown() override {
        transition()->Reset();
        oxb::MachineAssetJobs::SetForTesting(nullptr);
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        ShellTest::TearDown();
    }

    // One letter per machine, in strip order: P is a tile ready to play, L a locked one. "PLPPPPP"
    // is seven machines with the second one locked.
    void configure(const std::string& strip) { testing_support::configureLobbyStrip(jobs_, strip); }
    // Content loaded, before the first frame takes the first popup off the queue.
    MachineSelectionScreen* enter() { return push(new MachineSelectionScreen(false)); }
    // The frame run here may already take a popup off the queue, so tests that read the popup
    // flags use enter() instead.
    MachineSelectionScreen* open(bool forUnlock = false) {
        MachineSelectionScreen* lobby = push(new MachineSelectionScreen(forUnlock));
        frames(1);
        return lobby;
    }
    // A lobby at rest on the strip position of the tile before the last played one.
    MachineSelectionScreen* openAt(const std::string& strip, int lastPlayed) {
        // Strip and last played index must be set before the lobby is created, because its camera
        // target comes from them. Index 5 gives the target 4 * 155 = 620; index 0 has no tile
        // before it and gives 0.
        configure(strip);
        oxb::GameUtils::GetInstance()->setLastPlayedMachineIndex(lastPlayed);
        MachineSelectionScreen* lobby = open();
        frames(1);
        return lobby;
    }
    // Gives the camera enough frames to ease to its target. The count is a number of frames, not a
    // time.
    static void settle(int count = 120) { frames(count); }
    static oxb::GHButton* arrow(MachineSelectionScreen* lobby, const char* name) {
        return lobby->GetGHButtonByName(name);
    }

    oxb::User* user_ = nullptr;
    // Owned by the fixture; MachineAssetJobs holds its address from SetUp to TearDown.
    ScriptedAssetJobs jobs_;
};

TEST_F(LobbyTest, TheCameraOpensOnTheFirstLockedTileAndEasesToTheTileBeforeTheLastPlayed) {
    struct Case {
        const char* strip;
        int lastPlayed;
        bool forUnlock;
        bool tutorial;
        float start;
        float rest;
    };
    // The rows show, in order: no locked tile, so no travel; a locked tile 7, so the camera starts
    // at 1085 and eases back to 620 for last played 5; a lobby opened for an unlock, which stays
    // on the locked tile; and an active tutorial, which skips the locked tile and starts at rest.
    const Case cases[] = {
        {"PPPPPPP", 0, false, false, 0.0f, 0.0f},
        {"PPPPPPPL", 5, false, false, 7.0f * kStep, 4.0f * kStep},
        {"PPPPPPPL", 5, true, false, 7.0f * kStep, 7.0f * kStep},
        {"PPPPPPPL", 5, false, true, 4.0f * kStep, 4.0f * kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.strip) + " last " + std::to_string(c.lastPlayed));
        configure(c.strip);
        oxb::GameUtils::GetInstance()->setLastPlayedMachineIndex(c.lastPlayed);
        oxb::GameUtils::GetInstance()->setTutorialActive(c.tutorial);
        // Built by hand and not through open(), because the start position has to be read before
        // the first frame begins to ease the camera.
        auto* lobby = new MachineSelectionScreen(c.forUnlock);
        stack()->AddScreen(lobby);
        EXPECT_FLOAT_EQ(cameraX(), c.start);
        settle(200);
        EXPECT_FLOAT_EQ(cameraX(), c.rest);
        EXPECT_EQ(lobby->getTargetCameraX(), static_cast<int>(c.rest));
        testing_support::ScreenStackScope::reset();
    }
}

// A touch's road: down at the rest position, moves, up. Coordinates are the lobby's screen units.
TEST_F(LobbyTest, DragsSnapToWholeTilesWithinTheStrip) {
    struct Case {
        const char* name;
        const char* strip;
        int lastPlayed;
        float cameraOffset;  // away from the target at the touch-down
        int downX;
        std::vector<int> moves;
        int upX;
        int target;
        bool dragging;  // the touch-down was taken
    };
    // In the first row the camera rests at 4 * 155 = 620 and the finger goes from 200 to 175, 25
    // px left, so the target is the next position, 775. In the second row the finger first goes
    // left to 120 but lifts at 225, right of the down, and the target is 620 again. With eight
    // machines a drag ends at 930, one step short of the 1085 that the arrows reach.
    const Case cases[] = {
        {"25 left of the down at 640 goes on to the next tile", "PPPPPPP", 5, 0, 200, {180}, 175, 775, true},
        {"25 right of the down at 700 goes back", "PPPPPPP", 5, 0, 200, {120}, 225, 620, true},
        {"eight machines never beyond 930", "PPPPPPPP", 7, 0, 300, {100}, 100, 930, true},
        {"the first 20 px keep the strip still", "PPPPPPP", 0, 0, 200, {185}, 185, 0, true},
        {"one machine: the drag's limit is 0", "P", 0, 0, 300, {200}, 200, 0, true},
        {"45 px from the target: ignored", "PPPPPPP", 3, 45, 300, {100}, 100, 310, false},
        {"39 px from the target: a drag", "PPPPPPP", 3, 39, 300, {100}, 100, 620, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MachineSelectionScreen* lobby = openAt(c.strip, c.lastPlayed);
        settle();
        // Moves the camera but not its target, which makes the distance that decides whether a
        // touch-down is taken: 39 px is accepted, 45 px is refused.
        setCameraX(cameraX() + c.cameraOffset);
        lobby->HandleTouchAtX(c.downX, 160);
        EXPECT_EQ(lobby->getIsDragging(), c.dragging);
        for (int x : c.moves) {
            lobby->HandleTouchMoveAtX(x, 160);
        }
        // A last move of 20 px or less must leave the camera exactly on its target. Rows whose
        // touch-down was refused are left out, as their camera was put off the target on purpose.
        if (c.dragging && std::abs(c.downX - c.moves.back()) <= 20) {
            EXPECT_FLOAT_EQ(cameraX(), static_cast<float>(lobby->getTargetCameraX()));
        }
        lobby->HandleTouchEndAtX(c.upX, 160);
        EXPECT_EQ(lobby->getTargetCameraX(), c.target);
        // Holds for refused touches as well: lifting the finger leaves no drag behind.
        EXPECT_FALSE(lobby->getIsDragging());
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(LobbyTest, ATapOnAReadyTileOpensItsMachineAndAShortDragIsStillATap) {
    MachineSelectionScreen* lobby = openAt("PLPPPPP", 0);
    // The locked tile 1 makes the camera open at 155 and ease to 0. Touching earlier would meet a
    // camera too far from its target, and the tile would not yet be under x = 80.
    settle();
    // Tile 0's placeholder is centred on (80, 230).
    lobby->HandleTouchAtX(80, 230);
    // 15 px is within the 20 px that keep the strip still, so the camera stays at 0 and lifting
    // the finger counts as a tap.
    lobby->HandleTouchMoveAtX(95, 230);
    EXPECT_FLOAT_EQ(cameraX(), 0.0f);
    lobby->HandleTouchEndAtX(95, 230);
    EXPECT_NE(dynamic_cast<oxb::ExpandingWildsMachine*>(transition()->nextScreen()), nullptr);
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getLastPlayedMachineIndex(), 0);
}

TEST_F(LobbyTest, ALockedTileAsksForItsUnlockAndClosingAfterTheUnlockOpensIt) {
    MachineSelectionScreen* lobby = openAt("PLPPPPP", 0);
    settle();
    // Tile 1 lies one step right of tile 0, so its centre is at 80 + 155 = 235.
    lobby->HandleTouchAtX(80 + kStep, 230);
    lobby->HandleTouchEndAtX(80 + kStep, 230);
    oxb::MachineUnlockScreen* popup = nullptr;
    // Looks through the whole stack and keeps the lowest match, because other popups may lie over
    // the lobby and the unlock request need not be on top.
    for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
        popup = popup != nullptr ? popup : dynamic_cast<oxb::MachineUnlockScreen*>(stack()->GetScreenAt(i));
    }
    ASSERT_NE(popup, nullptr) << stack()->GetScreenCount();
    EXPECT_EQ(popup->getForm(), oxb::UnlockRequest);
    EXPECT_EQ(transition()->nextScreen(), nullptr);

    // Closing without the unlock leaves the tile locked.
    lobby->MachineUnlockPopupClosed();
    EXPECT_EQ(lobby->getTile(1)->GetMachineState(), oxb::MachineLocked);

    // The key is the machine's name; COOLDOWN is the machine at index 1, the tile tapped above.
    // The test gives up its own reference once the record has been handed the dictionary.
    auto* unlocked = new engine::Dictionary();
    unlocked->setObject(engine::String::create("1"), "COOLDOWN");
    user_->setUnlockedMachines(unlocked);
    unlocked->release();
    // The same call as before now has another outcome, since closing the popup checks the record
    // again: the tile turns playable and its machine opens without another tap.
    lobby->MachineUnlockPopupClosed();
    EXPECT_EQ(lobby->getTile(1)->GetMachineState(), oxb::MachinePlay);
    EXPECT_NE(dynamic_cast<oxb::ExpandingWildsMachine*>(transition()->nextScreen()), nullptr);
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getLastPlayedMachineIndex(), 1);
}

TEST_F(LobbyTest, TheTournamentTileOpensTheBattleOnlyWhenItIsReady) {
    for (const char* strip : {"PPLPPPP", "PPPPPPP"}) {
        SCOPED_TRACE(strip);
        MachineSelectionScreen* lobby = openAt(strip, 0);
        settle();
        // This point belongs to the tournament tile, whose state comes from the third letter of
        // the strip: locked in the first round, ready in the second.
        lobby->HandleTouchAtX(450, 30);
        lobby->HandleTouchEndAtX(450, 30);
        const bool ready = std::string(strip)[2] == 'P';
        EXPECT_EQ(transition()->nextScreen() != nullptr, ready);
        if (ready) {
            EXPECT_NE(dynamic_cast<oxb::ZivaDurudMachine*>(transition()->nextScreen()), nullptr);
            EXPECT_EQ(oxb::GameUtils::GetInstance()->getCurrentMachineType(), oxb::GameUtils::TypeTheBattle);
        }
        // The pending screen lives in the transition and not in the lobby, so clearing the stack
        // alone is not relied on to remove it.
        transition()->Reset();
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(LobbyTest, ArrowsMoveOneTileHideAtTheEndsAndComeBackOnArrival) {
    MachineSelectionScreen* lobby = openAt("PPPPPPPP", 7);
    settle();
    ASSERT_FLOAT_EQ(cameraX(), 930.0f);
    // From 930 one step right is 1085, position 7 and the last of eight machines. The right arrow
    // therefore hides, while the left one is disabled until the scroll arrives.
    lobby->OnRightButtonPushed();
    EXPECT_EQ(lobby->getTargetCameraX(), 1085);
    EXPECT_FALSE(arrow(lobby, "RightArrow")->IsVisible());
    EXPECT_EQ(arrow(lobby, "LeftArrow")->getCurrentState(), oxb::ButtonDisabled);
    lobby->HandleTouchAtX(300, 160);
    EXPECT_FALSE(lobby->getIsDragging()) << "no touch while the arrow scroll runs";
    settle();
    EXPECT_FLOAT_EQ(cameraX(), 1085.0f);
    EXPECT_FALSE(lobby->getIsArrowScrolling());
    EXPECT_EQ(arrow(lobby, "LeftArrow")->getCurrentState(), oxb::ButtonEnabled);

    // From 150 the left arrow reaches 0 and hides itself.
    setCameraX(150.0f);
    // The target is worked out from the camera and not from the earlier target: one step from 1085
    // would give 930. From 150 a full step would end at -5, so the strip's start, 0, is the
    // expected target.
    lobby->OnLeftButtonPushed();
    EXPECT_EQ(lobby->getTargetCameraX(), 0);
    EXPECT_FALSE(arrow(lobby, "LeftArrow")->IsVisible());
    EXPECT_TRUE(arrow(lobby, "RightArrow")->IsVisible());
    settle();
    EXPECT_EQ(arrow(lobby, "RightArrow")->getCurrentState(), oxb::ButtonEnabled);

    // A press onto the current position ends at once, and the lobby takes touches again.
    lobby->OnLeftButtonPushed();
    EXPECT_FALSE(lobby->getIsArrowScrolling());
    EXPECT_EQ(arrow(lobby, "RightArrow")->getCurrentState(), oxb::ButtonEnabled);
    lobby->HandleTouchAtX(300, 160);
    EXPECT_TRUE(lobby->getIsDragging());
}

TEST_F(LobbyTest, OpeningAMachineBuildsItsClassByTypeAndEarnsTheTypesAchievementOnce) {
    struct Case {
        const char* name;
        const char* achievement;  // null: none
        int index;
    };
    // The index is both the machine's place in the strip and its expected type number, as the
    // checks on getCurrentMachineType and getLastPlayedMachineIndex show.
    const Case cases[] = {{"CREATION", nullptr, 0},      {"COOLDOWN", "ach_007", 1},
                          {"THEBATTLE", "ach_008", 2},   {"RUVIROZUV", "ach_009", 3},
                          {"ICEAGE", "ach_010", 4},      {"HARMONY", "ach_011", 5},
                          {"TRANSFORMATION", nullptr, 6}};
    MachineSelectionScreen* lobby = openAt("PPPPPPP", 0);
    // The second round opens all seven again with the achievements already held. No frame runs in
    // between, so the same lobby serves each opening and the pending screen is simply replaced.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            oxb::HUD::GetInstance()->SetLevelTextColor(0.0f, 0.0f, 0.0f);
            lobby->OpenMachine(engine::String::create(c.name));
            lumora::LMRGameScreen* next = transition()->nextScreen();
            ASSERT_NE(next, nullptr);
            const bool expanding = c.index <= 1;
            const bool cold = c.index >= 2 && c.index <= 5;
            // The second cast is needed to tell the classes apart: types 2 to 5 must give false
            // here even if a ZivaDurudMachine also passes the first cast.
            EXPECT_EQ(dynamic_cast<oxb::ExpandingWildsMachine*>(next) != nullptr &&
                          dynamic_cast<oxb::ZivaDurudMachine*>(next) == nullptr,
                      expanding);
            EXPECT_EQ(dynamic_cast<oxb::ZivaDurudMachine*>(next) != nullptr, cold);
            EXPECT_EQ(dynamic_cast<oxb::TransformationMachine*>(next) != nullptr, c.index == 6);
            // This cast is unchecked, so a machine class added to the table must derive from
            // GenericGlimmerhallMachine.
            EXPECT_EQ(static_cast<oxb::GenericGlimmerhallMachine*>(next)->getSlotMachineName(), c.name);
            EXPECT_EQ(oxb::GameUtils::GetInstance()->getCurrentMachineType(), c.index);
            EXPECT_EQ(oxb::GameUtils::GetInstance()->getLastPlayedMachineIndex(), c.index);
            oxb::GHMachineLoadingScreen* loading =
                oxb::GameUtils::GetInstance()->getMachineLoadingScreenDelegate();
            EXPECT_EQ(transition()->delegate, loading);
            EXPECT_EQ(loading->getMachineName(), c.name);
            // Searching backwards from position 0 can match only at the very start, so the result
            // 0 means that the text begins with "Loading ".
            EXPECT_EQ(loading->getLoadingText().rfind("Loading ", 0), 0u) << loading->getLoadingText();
            if (c.achievement != nullptr) {
                EXPECT_NE(user_->getAchievements()->objectForKey(c.achievement), nullptr);
            }
        }
    }
    // Five of the seven types carry an achievement. The count of 5 after 14 openings shows that
    // the second round added no entry and that CREATION and TRANSFORMATION earned none.
    EXPECT_EQ(user_->getAchievements()->count(), 5u);
    EXPECT_EQ(user_->getAchievements()->objectForKey("ach_000"), nullptr);
}

TEST_F(LobbyTest, UnknownNamesAndTypesOpenNothing) {
    configure("PPPPPPP");
    auto* rows = oxb::GameData::GetInstance()->GetMachineConfigValues();
    // Row 6 is TRANSFORMATION. Type 9 lies outside the types 0 to 6 that the lobby can build, and
    // it is set before the lobby is created. setObject takes the value first and the key second.
    static_cast<engine::Dictionary*>(rows->objectAt(6))
        ->setObject(engine::String::create("9"), "machineType");
    MachineSelectionScreen* lobby = open();
    const int musicStops = testing_support::soundCallCount("stopMusic");
    // No row has this name, so the call must end before any effect: no pending screen, the music
    // still playing and the last played index unchanged.
    lobby->OpenMachine(engine::String::create("NOSUCH"));
    EXPECT_EQ(transition()->nextScreen(), nullptr);
    EXPECT_EQ(testing_support::soundCallCount("stopMusic"), musicStops);
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getLastPlayedMachineIndex(), 0);

    // This name is found and only its type is unknown. The transition must get neither a screen
    // nor a delegate, the current type must stay as it was, and the lobby must remain on the
    // stack.
    lobby->OpenMachine(engine::String::create("TRANSFORMATION"));
    EXPECT_EQ(transition()->nextScreen(), nullptr);
    EXPECT_EQ(transition()->delegate, nullptr);
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getCurrentMachineType(), oxb::GameUtils::TypeCreation);
    EXPECT_TRUE(testing_support::isStacked(lobby));
}

TEST_F(LobbyTest, GetInstanceAnswersTheLiveLobbyOnly) {
    EXPECT_EQ(MachineSelectionScreen::GetInstance(), nullptr);
    configure("PPPPPPP");
    // The lobby is not put on the stack, so the test holds its one reference. Construction alone
    // registers the instance, and release() destroys it and clears the registration.
    auto* lobby = new MachineSelectionScreen(false);
    EXPECT_EQ(MachineSelectionScreen::GetInstance(), lobby);
    lobby->release();
    EXPECT_EQ(MachineSelectionScreen::GetInstance(), nullptr);
}

TEST_F(LobbyTest, TheBackKeySendsTheOffsetsAndAsksToQuit) {
    user_->setWelcomeBonusAwarded(true);  // no welcome popup over the lobby to take the key
    MachineSelectionScreen* lobby = openAt("PPPPPPP", 0);
    (void)lobby;
    // Compared as a difference, so alerts counted before this point do not matter.
    const int alerts = testing_support::quitAlerts();
    backKey();
    frames(1);
    EXPECT_EQ(testing_support::quitAlerts(), alerts + 1);
}

TEST_F(LobbyTest, ALobbyWithoutMachinesShowsItsFrameWithoutTilesOrArrows) {
    // Without a config there are no rows to build tiles from. The lobby must still open, run its
    // frames and take a touch where tile 0 would be.
    oxb::GameData::GetInstance()->setMachineConfig(nullptr);
    user_->setWelcomeBonusAwarded(true);  // nothing over the lobby
    MachineSelectionScreen* lobby = open();
    settle(130);
    EXPECT_EQ(lobby->getMachineCount(), 0);
    EXPECT_FALSE(arrow(lobby, "LeftArrow")->IsVisible());
    EXPECT_FALSE(arrow(lobby, "RightArrow")->IsVisible());
    lobby->HandleTouchAtX(80, 230);
    lobby->HandleTouchEndAtX(80, 230);
    EXPECT_EQ(transition()->nextScreen(), nullptr);
    readBack();
    // The backdrop is drawn.
    const testing_support::Rgba backdrop = designPixel(240, 160);
    EXPECT_EQ(backdrop.r, 20);
    EXPECT_EQ(backdrop.g, 40);
    EXPECT_EQ(backdrop.b, 80);
}

TEST_F(LobbyTest, TheFirstLobbyOfARunChoosesTheRigFromTheRecordAndCountsTheLogIn) {
    constexpr double kNow = 1800000000.0;
    constexpr long long kThreeDays = 3 * 86400;
    struct Case {
        const char* stored;
        long long away;  // seconds since the last login; negative rows stay clear of the clock's tick
        oxb::GameUtils::riggingType type;
        const char* mode;
        bool creationRow;  // the sheets hold CREATION's steering row for position 3
        int spins;         // the record's steered spins after the lobby, from 5
    };
    // The first three rows keep a known stored mode; an unknown or empty one becomes RigNone and
    // is stored as "". In the last two, three days away (259200 s) exceed the limit of 86400 s, so
    // the return replaces "onLoss". The steered spins then become the 12 of CREATION's row for
    // position 3, or stay 5 when that row is absent.
    const Case cases[] = {
        {"onLoss", -60, oxb::GameUtils::RigOnLoss, "onLoss", true, 5},
        {"firstUser", -60, oxb::GameUtils::RigFirstUser, "firstUser", true, 5},
        {"onPurchase", -60, oxb::GameUtils::RigOnPurchase, "onPurchase", true, 5},
        {"sometimes", -60, oxb::GameUtils::RigNone, "", true, 5},
        {"", -60, oxb::GameUtils::RigNone, "", true, 5},
        {"onLoss", kThreeDays, oxb::GameUtils::RigOnReturn, "onReturn", true, 12},
        {"onLoss", kThreeDays, oxb::GameUtils::RigOnReturn, "onReturn", false, 5},
    };
    // Rows of other positions and machines around the one the return reads.
    const std::string rows = R"({"machineName": "CREATION", "rigPosition": 2, "numSpins": 30},)"
                             R"({"machineName": "COOLDOWN", "rigPosition": 3, "numSpins": 40})";
    configure("PPPPPPP");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " away " + std::to_string(c.away) +
                     (c.creationRow ? "" : " no row"));
        // The two fixed rows come first and CREATION's row for position 3 is added with its own
        // leading comma, so the JSON is valid with and without it. Picking a wrong row would show
        // as 30 or 40 spins.
        testing_support::setShellSheets(
            R"({"mobileDefaults": [{"rigReturnLimit": "86400"}], "superChargedReels": [)" + rows +
            (c.creationRow ? R"(, {"machineName": "CREATION", "rigPosition": 3, "numSpins": 12})" : "") +
            "]}");
        user_->setRiggedSpinsLeft(5);
        // The rig type and the first-login flag belong to this instance. The loop calls
        // GetInstance() anew each time, as a pointer kept from an earlier round would refer to the
        // dropped instance.
        oxb::GameUtils::DropInstanceForTesting();  // a new run
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(kNow);
        // A negative away puts the last login ahead of the clock: -60 gives kNow + 60, which also
        // lets the check below tell a newly stored log-in from the old value.
        user_->setLastLogin(static_cast<long long>(kNow) - c.away);
        user_->setRigModeActive(c.stored);
        open();
        EXPECT_EQ(oxb::GameUtils::GetInstance()->getActiveRigType(), c.type);
        EXPECT_EQ(user_->getRigModeActive(), c.mode);
        EXPECT_EQ(user_->getRiggedSpinsLeft(), c.spins);
        EXPECT_FALSE(oxb::GameUtils::GetInstance()->getFirstLogin());
        EXPECT_NEAR(static_cast<double>(user_->getLastLogin()), kNow, 5.0) << "the log-in is stored";

        // A second lobby of the run decides nothing again.
        user_->setRigModeActive("onPurchase");
        testing_support::ScreenStackScope::reset();
        open();
        // A fresh decision would read "onPurchase" and give RigOnPurchase, as in the third row.
        // The type chosen by the first lobby has to stand.
        EXPECT_EQ(oxb::GameUtils::GetInstance()->getActiveRigType(), c.type);
        EXPECT_EQ(user_->getRigModeActive(), "onPurchase");
        testing_support::ScreenStackScope::reset();
    }
}

TEST_F(LobbyTest, EntriesOfARunDecideTheWelcomeRateUsAndCrossPromotionAndCountTheReturns) {
    constexpr double kNow = 1800000000.0;
    configure("PPPPPPP");
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(kNow);
    user_->setLastLogin(static_cast<long long>(kNow));
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    auto* event = new engine::Dictionary();
    // The test keeps the reference to the event and must hold it for as long as the state points
    // at it.
    state->crossPromoEvent = event;  // as the event's arrival leaves it: not shown yet
    state->setCrossPromoShown(false);
    lumora::LMRUserDefaults* defaults = lumora::LMRUserDefaults::standardUserDefaults();
    // The expected time is taken from kNow, while the lobby reads a running server clock, hence
    // the tolerance of 5 seconds below.
    const long later = static_cast<long>(kNow) + MachineSelectionScreen::kRateUsDelaySeconds;

    // No experience yet: the welcome is due; "rateUsPopEnableTime" absent: it is set, nothing due.
    MachineSelectionScreen* first = enter();
    EXPECT_TRUE(first->getShowWelcome());
    EXPECT_FALSE(first->getShowRateUs());
    EXPECT_NEAR(static_cast<double>(defaults->getLong("rateUsPopEnableTime", 0)), static_cast<double>(later),
                5.0);
    EXPECT_FALSE(first->getShowCrossPromo()) << "never on the first entry of a run";
    EXPECT_TRUE(state->getIsMainLobbyReached());
    EXPECT_EQ(state->getLobbyReturnCount(), 1);
    testing_support::ScreenStackScope::reset();

    // Experience 40 without the welcome bonus: it is marked given and no welcome is due. The
    // rate-us time has come: due and moved on; the cross-promotion waits behind it.
    user_->AddXP(40);
    // setLong takes the value first and the key second, while getLong takes the key first. A
    // stored time equal to the current one already counts as due.
    defaults->setLong(static_cast<long>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime()),
                      "rateUsPopEnableTime");
    MachineSelectionScreen* second = enter();
    EXPECT_TRUE(user_->getWelcomeBonusAwarded());
    EXPECT_FALSE(second->getShowWelcome());
    EXPECT_TRUE(second->getShowRateUs());
    EXPECT_FALSE(second->getShowCrossPromo());
    EXPECT_EQ(state->getLobbyReturnCount(), 2);
    testing_support::ScreenStackScope::reset();

    // A rate-us time still ahead: the cross-promotion is due from the second entry on.
    MachineSelectionScreen* third = enter();
    EXPECT_FALSE(third->getShowRateUs());
    EXPECT_TRUE(third->getShowCrossPromo());
    // The third entry leaves the count at 2, so it cannot be read as the number of entries.
    EXPECT_EQ(state->getLobbyReturnCount(), 2);
    testing_support::ScreenStackScope::reset();
    // Cleared before the release, so the state is not left pointing at an event that may be gone.
    state->crossPromoEvent = nullptr;
    event->release();
}

// A documents folder that cannot be written is told to the player once a run, before the other
// popups; a writable one says nothing.
TEST_F(LobbyTest, AnUnwritableDocumentsFolderIsToldOnceARun) {
    configure("PPPPPPP");
    user_->AddXP(40);  // no welcome due
    // Counts the notices anywhere in the stack, so one hidden under another popup would be found
    // too.
    const auto notices = [] {
        int count = 0;
        const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
        for (std::size_t i = 0; i < stack->GetScreenCount(); ++i) {
            count += dynamic_cast<const oxb::NoticeScreen*>(stack->GetScreenAt(i)) != nullptr ? 1 : 0;
        }
        return count;
    };
    open();
    frames(2);
    EXPECT_EQ(notices(), 0);
    testing_support::ScreenStackScope::reset();

    // A new run whose documents folder lies under a file: nothing can be made there.
    oxb::GameUtils::GetInstance()->setSavingChecked(false);
    const std::string writable = engine::DocumentsFolder::path();
    documents_.write("blocked", "a file, not a folder");
    // A path that runs through a regular file cannot be created whatever the user's rights are,
    // which makes the failure certain on any account.
    engine::DocumentsFolder::setPath(documents_.file("blocked") + "/documents");
    open();
    frames(2);
    ASSERT_EQ(notices(), 1);
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    // Takes the topmost screen, which shows that the notice comes before the other popups.
    const auto* notice =
        dynamic_cast<const oxb::NoticeScreen*>(stack->GetScreenAt(stack->GetScreenCount() - 1));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetTitle(), "CANNOT SAVE");
    EXPECT_EQ(notice->GetLine(), "Progress cannot be saved on this device.");
    testing_support::ScreenStackScope::reset();

    // Later lobbies of the run do not tell it again.
    open();
    frames(2);
    EXPECT_EQ(notices(), 0);
    testing_support::ScreenStackScope::reset();
    engine::DocumentsFolder::setPath(writable);
}

// The daily bonus's clock as the record's reply sets it: "Syncing..." until the reply, then the
// time left each second, then "Ready!" with the bonus animation once it has run out; a new
// request syncs again and stops the animation.
TEST_F(LobbyTest, TheBonusCountdownFollowsTheRecordsClock) {
    constexpr double kNow = 1800000000.0;
    // The clock is held still and moved by hand, so the expected texts depend on the milliseconds
    // added and not on how fast the test runs.
    engine::Clock::setFixedMilliseconds(1000000);
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(kNow);
    user_->setWelcomeBonusAwarded(true);
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    state->setDailyBonusInSync(false);
    state->setDailyBonusActive(false);
    MachineSelectionScreen* lobby = openAt("PPPPPPP", 0);
    auto text = [lobby] {
        const lumora::LMRBMFontLabel* label = lobby->getBonusTimerLabel();
        return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                      : std::string("<none>");
    };
    EXPECT_EQ(text(), "Syncing...");
    EXPECT_FALSE(lobby->getPlayBonusAnim());

    // The server says 1 h 1 min 2 s are left.
    auto* reply = testing_support::parseObject(R"({"data": {"remainingTime": "3662"}})");
    user_->GetDailyBonusTimeRemainingSuccess(reply);
    frames(1);
    EXPECT_EQ(text(), "Ready in 01:01:02");
    engine::Clock::advanceMilliseconds(1000);
    frames(1);
    EXPECT_EQ(text(), "Ready in 01:01:01");
    EXPECT_FALSE(lobby->getPlayBonusAnim());

    engine::Clock::advanceMilliseconds(3661 * 1000);
    frames(2);
    EXPECT_EQ(text(), "Ready!");
    EXPECT_TRUE(lobby->getPlayBonusAnim());

    // Both flags go back to their values from before the reply, the state of a new request. The
    // next frame must drop "Ready!" and stop the animation.
    state->setDailyBonusInSync(false);
    state->setDailyBonusActive(false);
    frames(1);
    EXPECT_EQ(text(), "Syncing...");
    EXPECT_FALSE(lobby->getPlayBonusAnim());
}

TEST_F(LobbyTest, TheReelAnimationMovesOnEveryHundredAndTwentyFramesAndAfterASnap) {
    MachineSelectionScreen* lobby = openAt("PPPPPPP", 0);
    // The first rotation ran at the first update: tile 0 turns, tile 1 is next.
    EXPECT_TRUE(lobby->getTile(0)->getPlayReelAnim());
    EXPECT_EQ(lobby->getAnimatedTileIndex(), 1);
    // openAt has run one frame beyond the first rotation, so tile 0 still turns 120 frames after
    // it. Two frames later tile 1 has taken over, so the change falls within those two.
    frames(119);
    EXPECT_TRUE(lobby->getTile(0)->getPlayReelAnim());
    frames(2);
    EXPECT_FALSE(lobby->getTile(0)->getPlayReelAnim());
    EXPECT_TRUE(lobby->getTile(1)->getPlayReelAnim());
    // A snap 0.5 short of the target lands on the next frame and moves the reels on the one after.
    lobby->OnRightButtonPushed();
    frames(60);
    setCameraX(static_cast<float>(lobby->getTargetCameraX()) - 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(cameraX(), static_cast<float>(lobby->getTargetCameraX()));
    // Landing on the target sets the counter to its full value, which makes the reels move on in
    // the very next frame instead of after another full wait.
    EXPECT_EQ(lobby->getReelAnimationCounter(), MachineSelectionScreen::kReelTurnFrames);
    // Read before the frame runs, because the rotation itself moves this index on to the tile that
    // follows.
    const int next = lobby->getAnimatedTileIndex();
    frames(1);
    EXPECT_TRUE(lobby->getTile(next)->getPlayReelAnim());
}

}  // namespace
