// Scripted headless runs of the game host with a host screen that updates and draws the HUD: the
// bar in lobby and machine form, the achievement toast, and the level-up popup's coin flight.
#include <gtest/gtest.h>

#include "game/shell/hud/AchievementScreen.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using testing_support::HostShot;
using testing_support::rgbNear;
using testing_support::ShellHostRun;

class HUDHostRunTest : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        testing_support::removeHUDPlayer();
        ShellHostTest::TearDown();
    }

    static testing::AssertionResult near(const HostShot& shot, float x, float y, std::uint8_t r,
                                         std::uint8_t g, std::uint8_t b, int tolerance = 8) {
        return testing_support::shotNear(shot, x, y, r, g, b, tolerance);
    }
    // Rows of window pixels in the column at design x whose colour is near the given one.
    static int rowsNear(const HostShot& shot, float x, int fromRow, int toRow, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b) {
        int rows = 0;
        for (int row = fromRow; row <= toRow; ++row) {
            rows += rgbNear(shot.at(static_cast<int>(x * 2), row), r, g, b, 8) ? 1 : 0;
        }
        return rows;
    }
    // The start hook: the HUD's player with that balance and tokens, the host screen, the place.
    static std::function<void()> hudOver(long long coins, int tokens, oxb::CurrentScreen screen,
                                         std::function<void()> more = {}) {
        return [=] {
            oxb::User* user = testing_support::installHUDPlayer();
            user->AddCoins(coins);
            user->AddTokens(tokens);
            user->setLevel(3);
            user->AddXP(800);  // level 4: 200 of its 400, a half meter
            oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeCooldown);
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                new testing_support::HUDHostScreen());
            oxb::HUD::GetInstance()->SetCurrentScreen(screen);
            if (more) {
                more();
            }
        };
    }
};

TEST_F(HUDHostRunTest, TheBarInLobbyAndMachineForm) {
    for (oxb::CurrentScreen screen : {oxb::ScreenLobby, oxb::ScreenMachine}) {
        const bool machine = screen == oxb::ScreenMachine;
        ShellHostRun run(machine ? "hud-machine" : "hud-lobby");
        run.frames(80).screenshotEvery(80).start(hudOver(123456, 305, screen));
        ASSERT_EQ(run.run(), 0) << run.output();
        // The run's end purged the sprite frames the HUD points at: the next run makes a new one.
        testing_support::removeHUDPlayer();
        const HostShot shot = run.shot(80);
        ASSERT_TRUE(shot.ok());
        EXPECT_TRUE(near(shot, 240, 316, 24, 24, 48));  // the bar's background
        EXPECT_TRUE(
            near(shot, 10, 302, machine ? 200 : 128, machine ? 40 : 128, machine ? 40 : 128));  // Home
        EXPECT_TRUE(near(shot, 62, 302, machine ? 0 : 255, 255, machine ? 0 : 255));  // logo: lobby, COOLDOWN
        EXPECT_TRUE(near(shot, 446, 302, 80, 80, 200));                               // Stats
        // The token digits 3, 0, 5 at the row's centre (345, 270), left to right.
        EXPECT_EQ(near(shot, 345, 270, 250, 250, 250), machine);  // the 0 in the middle
        // The meter fill, counted in window pixels: half of its 40-pixel frame height.
        const int fill = rowsNear(shot, 262, 0, 100, 255, 128, 0);
        EXPECT_EQ(fill, machine ? 20 : 0);
    }
}

TEST_F(HUDHostRunTest, TheToastInPlace) {
    ShellHostRun run("hud-toast");
    run.frames(20).screenshotEvery(20).start(
        hudOver(5000, 3, oxb::ScreenLobby, [] { oxb::HUD::GetInstance()->SetAchievement("ach_012"); }));
    ASSERT_EQ(run.run(), 0) << run.output();
    testing_support::removeHUDPlayer();
    const HostShot shot = run.shot(20);
    ASSERT_TRUE(shot.ok());
    // The banner tinted yellow to its corners, the achievement's picture, all at their shown places.
    for (const auto& [x, y] :
         std::vector<std::pair<float, float>>{{284, 300}, {466, 300}, {466, 274}, {284, 274}}) {
        EXPECT_TRUE(near(shot, x, y, 255, 255, 0)) << x << "," << y;
    }
    EXPECT_TRUE(near(shot, 300, 287, 116, 128, 132));
    EXPECT_TRUE(shot.anyNear(700, 55, 900, 85, 255, 255, 255, 40));  // the name's white text at (400, 287)
}

TEST_F(HUDHostRunTest, TheLevelUpPopupFliesItsCoinsUnderTheUndimmedAmount) {
    ShellHostRun run("hud-level-up");
    // Collect sits 60 left of its place without an unlock: (240, 88), window (480, 464).
    run.frames(110).screenshotEvery(5).script("40 down 0 480 464\n41 up 0 480 464\n");
    run.start(hudOver(5000, 3, oxb::ScreenMachine, [] {
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new oxb::LevelUpScreen(4, 3000, 1, 40));
    }));
    ASSERT_EQ(run.run(), 0) << run.output();
    testing_support::removeHUDPlayer();
    const HostShot mid = run.shot(50);
    ASSERT_TRUE(mid.ok());
    EXPECT_TRUE(near(mid, 120, 302, 40, 160, 40));   // the amount holder, drawn again above the dim
    EXPECT_TRUE(near(mid, 446, 302, 16, 16, 40));    // Stats, dimmed by 0.8
    EXPECT_TRUE(near(mid, 240, 88, 0, 100, 0, 30));  // Collect, greyed out at half alpha
    // Gold coins between the button and the coin holder.
    EXPECT_TRUE(mid.anyNear(280, 60, 560, 470, 255, 255, 0, 30) ||
                mid.anyNear(280, 60, 560, 470, 255, 128, 0, 30));
    const HostShot after = run.shot(110);
    EXPECT_TRUE(near(after, 446, 302, 80, 80, 200));  // the popup has gone: the bar undimmed
}

}  // namespace
