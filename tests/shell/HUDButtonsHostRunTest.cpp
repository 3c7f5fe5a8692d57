// Scripted headless runs of the game host in which the HUD's buttons and the lobby's are tapped:
// the settings popup over the lobby with its toggles, the statistics popup in both modes with its
// grid dragged and flung, and a machine's store and Home, then the new lobby's own buttons.
#include <gtest/gtest.h>

#include "app/desktop/DesktopLeanplumManager.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "tests/shell/GamePackSupport.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/OpenedScreens.h"
#include "tests/support/PackManifest.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using testing_support::HostShot;
using testing_support::ShellHostRun;
using testing_support::tapAt;

class HUDButtonsHostRunTest : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        testing_support::removeHUDPlayer();
        ShellHostTest::TearDown();
    }
    static testing::AssertionResult near(const HostShot& shot, float x, float y, std::uint8_t r,
                                         std::uint8_t g, std::uint8_t b, int tolerance = 10) {
        return testing_support::shotNear(shot, x, y, r, g, b, tolerance);
    }
    // The HUD over a dark host screen, as the lobby or a machine shows it, for a player made ready by more.
    static std::function<void()> hudOver(oxb::CurrentScreen screen, std::function<void(oxb::User*)> more) {
        return [=] {
            oxb::User* user = testing_support::installHUDPlayer();
            user->AddCoins(25000);
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                new testing_support::HUDHostScreen());
            oxb::HUD::GetInstance()->SetCurrentScreen(screen);
            more(user);
        };
    }
};

TEST_F(HUDButtonsHostRunTest, TheSettingsPopupOverTheLobbyFlipsItsToggles) {
    ShellHostRun run("hud-settings");
    // Settings on the bar, then both toggles once the popup has grown.
    run.frames(120).screenshotEvery(10).script(tapAt(10, 468, 302) + tapAt(60, 180, 200) +
                                               tapAt(80, 300, 200));
    run.start(hudOver(oxb::ScreenLobby, [](oxb::User*) {}));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot before = run.shot(50);
    ASSERT_TRUE(before.ok());
    // The frame's white pieces tinted (0.255, 0.412, 1), the bar dimmed below, both toggles on.
    EXPECT_TRUE(near(before, 240, 290, 65, 105, 255));
    EXPECT_TRUE(near(before, 446, 302, 16, 16, 40));
    EXPECT_TRUE(near(before, 180, 200, 0, 200, 0));
    EXPECT_TRUE(near(before, 300, 200, 0, 200, 0));
    EXPECT_TRUE(near(before, 240, 120, 255, 0, 255));  // the statistics button
    const HostShot after = run.shot(100);
    EXPECT_TRUE(near(after, 180, 200, 220, 0, 0));
    EXPECT_TRUE(near(after, 300, 200, 220, 0, 0));
    EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->getBool("Sound", true));
    EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->getBool("Notification", true));
}

TEST_F(HUDButtonsHostRunTest, TheStatisticsPopupInBothModesWithItsGridDraggedAndFlung) {
    ShellHostRun run("hud-stats");
    // Stats on the bar; the achievements tab; a drag of the grid 20 up, held, then let go.
    std::string script = tapAt(10, 446, 302) + tapAt(70, 250, 270);
    script += "90 down 0 480 350\n92 move 0 480 330\n94 move 0 480 310\n130 up 0 480 310\n";
    run.frames(250).screenshotEvery(5).script(script);
    run.start(hudOver(oxb::ScreenLobby, [](oxb::User* user) {
        engine::Dictionary* earned = engine::Dictionary::create();
        for (int i = 0; i < 12; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "ach_%03d", i);
            earned->setObject(engine::String::create("1"), id);
        }
        user->setAchievements(earned);
        user->setTotalSpin(4321);
    }));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot stats = run.shot(60);
    ASSERT_TRUE(stats.ok());
    EXPECT_TRUE(near(stats, 240, 290, 186, 85, 211));  // the frame's tint (0.729, 0.333, 0.827)
    EXPECT_TRUE(near(stats, 120, 200, 255, 128, 0));   // the profile picture's layout frame
    EXPECT_TRUE(near(stats, 250, 270, 0, 0, 200));     // the achievements tab
    EXPECT_FALSE(near(stats, 100, 180, 20, 200, 60));  // no badges in statistics mode

    const HostShot grid = run.shot(85);
    EXPECT_TRUE(near(grid, 100, 180, 20, 200, 60));  // badge 0, earned
    EXPECT_TRUE(near(grid, 370, 90, 76, 158, 102));  // badge 7, earned
    EXPECT_TRUE(near(grid, 150, 270, 0, 200, 0));    // the statistics tab
    EXPECT_TRUE(near(grid, 452, 225, 255, 255, 0));  // the pip at its top

    // Dragged 20 up: the third row at y 20 shows only above the clip's floor at 16.
    const HostShot dragged = run.shot(100);
    EXPECT_TRUE(near(dragged, 100, 200, 20, 200, 60));
    EXPECT_TRUE(near(dragged, 100, 24, 84, 152, 108));  // badge 8
    EXPECT_FALSE(near(dragged, 100, 12, 84, 152, 108));
    // Let go: the fling carries the grid about 189 further; the shaded fourth row is at about 119.
    const HostShot flung = run.shot(250);
    EXPECT_TRUE(near(flung, 100, 209, 84, 152, 108, 14));
    EXPECT_TRUE(near(flung, 100, 119, 0, 0, 0, 60));       // badge 12 under its shade
    EXPECT_FALSE(near(flung, 100, 255, 20, 200, 60, 40));  // badge 0 clipped above 251
    EXPECT_TRUE(flung.atDesign(452, 225).r < 100);         // the pip has left its top
}

TEST_F(HUDButtonsHostRunTest, AMachinesStoreAndHomeThenTheLobbysButtons) {
    ShellHostRun run("hud-machine-lobby");
    testing_support::AnalyticsRecording analytics;  // every client there, so the tap reaches the vendor log
    std::string script = tapAt(10, 200, 302) + tapAt(60, 445, 295) + tapAt(90, 18, 302);
    // In the new lobby: the daily bonus, more games and the daily deal's store, each closed again,
    // then the invitations (signed in, the log-in button's place).
    script += tapAt(220, 240, 20) + tapAt(270, 445, 295);
    // The more-games screen widens the shared frame: its close button sits 25 in from the others'.
    script += tapAt(300, 150, 20) + tapAt(350, 420, 270);
    script += tapAt(380, 320, 20) + tapAt(430, 445, 295);
    script += tapAt(460, 380, 20);
    run.frames(480).screenshotEvery(10).script(script);
    run.start(hudOver(oxb::ScreenMachine, [](oxb::User* user) {
        // A returning player: the new lobby opens no start-of-lobby popup over its buttons.
        user->setWelcomeBonusAwarded(true);
        lumora::LMRUserDefaults::standardUserDefaults()->setBool(false, "showKRCWelcome");
        lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "isRateUsShown");
        // The deal's button shows for a signed-in player while the remote variables run the deal;
        // its values do not parse: the store.
        testing_support::setSocialSession(true);
        testing_support::setHUDSheet("mobileDefaults", R"([{"id":1,"xpFactor":10,"giftingActive":true,)"
                                                       R"("leanplumActive":true,"krcEnabled":true}])");
        desktop::DesktopLeanplumManager::setContent(
            R"({"dailyDealActive":true,"dailyDealButtonText":"DEAL"})");
        desktop::DesktopLeanplumManager::setText("ddValues", "");
    }));
    testing_support::OpenedScreens opened;
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot store = run.shot(50);
    ASSERT_TRUE(store.ok());
    EXPECT_TRUE(near(store, 445, 295, 255, 128, 0));  // the store's close button
    EXPECT_TRUE(near(store, 18, 302, 40, 8, 8));      // Home, machine form, dimmed
    const HostShot lobby = run.shot(210);
    EXPECT_TRUE(near(lobby, 18, 302, 128, 128, 128));          // Home greyed out: the bar in lobby form
    EXPECT_TRUE(near(run.shot(260), 445, 295, 255, 128, 0));   // the daily bonus popup
    EXPECT_TRUE(near(run.shot(260), 240, 290, 125, 252, 0));   // its frame tinted its own green
    EXPECT_TRUE(near(run.shot(450), 18, 302, 128, 128, 128));  // every popup closed again
    EXPECT_NE(run.document("AnalyticsVendors.log").find(R"("eventName":"home_button")"), std::string::npos);
    // Home brought a new lobby.
    for (const char* screen :
         {"PurchaseScreen 0 ", "MachineSelectionScreen", "CrossPromoScreen", "PurchaseScreen 0 DDC"}) {
        EXPECT_NE(std::find(opened.all().begin(), opened.all().end(), screen), opened.all().end()) << screen;
    }
    // The invitations' popup asked the social network for the friends to invite.
    const auto asked = desktop::DesktopFacebookManager::callNames();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "GetInvitableFriendsCount"), asked.end());
    desktop::DesktopLeanplumManager::reset();
}

TEST_F(HUDButtonsHostRunTest, TheBarsStoreClubAndGiftButtonsInTheLobby) {
    ShellHostRun run("hud-store-club-gift");
    const float closeX = 445, closeY = 295;
    std::string script = tapAt(10, 374, 302) + tapAt(50, closeX, closeY);  // BuyToken
    script += tapAt(70, 340, 302) + tapAt(110, closeX, closeY);            // TokenHolder
    script += tapAt(130, 145, 302) + tapAt(170, closeX, closeY);           // AmountHolder
    script += tapAt(190, 398, 302) + tapAt(230, 388, 248);                 // KRC: the reminder's close
    script += tapAt(280, 405, 272);                                        // the status it opened
    script += tapAt(300, 422, 302) + tapAt(360, 280, 100);                 // Gift signed out, later
    run.frames(420).screenshotEvery(10).script(script);
    // The club enabled (its button not greyed out) but not initialised yet.
    kestrane::KEGameDataManager::GetInstance()->setKRCEnabled(true);
    run.start(hudOver(oxb::ScreenLobby, [](oxb::User*) {}));
    testing_support::OpenedScreens opened;
    ASSERT_EQ(run.run(), 0) << run.output();
    EXPECT_EQ(opened.startingWith("PurchaseScreen"),
              (std::vector<std::string>{"PurchaseScreen 1 ", "PurchaseScreen 1 ", "PurchaseScreen 0 "}));
    // The club's reminder, grown: its connect button and its close button; then the status it
    // opened on closing, in its record-points form: its close button and the logo drawn over all.
    // Each as the pack's own sheet pixels there.
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    const auto shows = [&](const HostShot& shot, const char* layout, const char* object, int x, int y) {
        const auto own = pack.objectColour(layout, object, std::string(layout) + "_00/" + object, x, y);
        return near(shot, static_cast<float>(x), static_cast<float>(y), static_cast<std::uint8_t>(own[0]),
                    static_cast<std::uint8_t>(own[1]), static_cast<std::uint8_t>(own[2]))
               << layout << "/" << object;
    };
    const HostShot reminder = run.shot(220);
    ASSERT_TRUE(reminder.ok());
    EXPECT_TRUE(shows(reminder, "KRCFBReminder", "Connect", 200, 95));
    EXPECT_TRUE(shows(reminder, "KRCFBReminder", "CloseButton", 388, 248));
    const HostShot status = run.shot(270);
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(shows(status, "KRCBasePopUp", "CloseButton", 405, 272));
    EXPECT_TRUE(shows(status, "KRCBasePopUp", "Logo", 240, 272));
    const HostShot login = run.shot(350);
    EXPECT_TRUE(near(login, 200, 100, 0, 255, 255));  // the login screen's button over the game
    const HostShot after = run.shot(420);
    EXPECT_TRUE(near(after, 446, 302, 80, 80, 200));  // all gone: the bar undimmed
}

}  // namespace
