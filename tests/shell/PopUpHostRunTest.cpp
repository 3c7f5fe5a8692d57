// Scripted headless runs of the game host, one per popup of the shell: the screenshots while it
// grows, once it shows and after it closed, checked by pixel samples of the fixture's colours.
#include <gtest/gtest.h>

#include "game/shell/popups/CheatPopUp.h"
#include "game/shell/popups/DefaultBetUIPopUp.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/shell/popups/RateUsScreen.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using testing_support::describe;
using testing_support::HostShot;
using testing_support::rgbNear;
using testing_support::ShellHostRun;

class PopUpHostRunTest : public testing_support::ShellHostTest {
protected:
    // The start hook: a white game screen with the popup over it.
    template <typename MakePopUp>
    static std::function<void()> overWhite(MakePopUp make) {
        return [make] {
            lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
            stack->AddScreen(new testing_support::ColourScreen(1, 1, 1));
            stack->AddScreen(make());
        };
    }
    static testing::AssertionResult near(const HostShot& shot, int x, int y, std::uint8_t r, std::uint8_t g,
                                         std::uint8_t b, int tolerance = 4) {
        if (rgbNear(shot.at(x, y), r, g, b, tolerance)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "at " << x << "," << y << ": " << describe(shot.at(x, y));
    }
    // Every corner of the window the same grey.
    static void expectCorners(const HostShot& shot, std::uint8_t grey) {
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {957, 2}, {2, 637}, {957, 637}}) {
            EXPECT_TRUE(near(shot, x, y, grey, grey, grey));
        }
    }
    static void expectGrowing(const HostShot& shot) {
        // Dimmed by less than the full 0.8, and the frame's corner piece not yet at its place.
        const testing_support::Rgba corner = shot.at(2, 2);
        EXPECT_GT(corner.r, 80) << describe(corner);
        EXPECT_LT(corner.r, 230) << describe(corner);
        EXPECT_FALSE(near(shot, 80, 560, 220, 0, 0, 40));
        EXPECT_TRUE(
            near(shot, 480, 320, 0, 200, 0, 50));  // the centre piece is where it will stay (small yet)
    }
    // The shared frame at full size with its default yellow tint, over white dimmed by 0.8.
    static void expectFrameShown(const HostShot& shot) {
        expectCorners(shot, 51);
        EXPECT_TRUE(near(shot, 480, 320, 0, 200, 0));      // solid5
        EXPECT_TRUE(near(shot, 80, 560, 220, 0, 0));       // Corner
        EXPECT_TRUE(near(shot, 480, 60, 255, 255, 0));     // EdgeX, tinted
        EXPECT_TRUE(near(shot, 240, 440, 255, 255, 0));    // Panel, tinted
        EXPECT_TRUE(near(shot, 800, 520, 255, 255, 255));  // Glow, untinted
        EXPECT_TRUE(near(shot, 890, 50, 255, 128, 0));     // CloseButton
    }
};

TEST_F(PopUpHostRunTest, ConnectionLostGrowsShowsAndClosesOnItsButton) {
    ShellHostRun run("NoNetworkScreen");
    run.frames(60).screenshotEvery(4).script("45 down 0 480 480\n45 up 0 480 480\n");
    run.start(overWhite([] { return new oxb::NoNetworkScreen(); }));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot growing = run.shot(4);
    const HostShot shown = run.shot(40);
    const HostShot closed = run.shot(60);
    ASSERT_TRUE(growing.ok() && shown.ok() && closed.ok());
    expectGrowing(growing);
    expectFrameShown(shown);
    EXPECT_TRUE(near(shown, 480, 480, 0, 255, 255));  // its own button
    // "CONNECTION LOST" in white glyphs left of the centre line, at design height 250.
    EXPECT_TRUE(shown.anyNear(200, 105, 470, 135, 255, 255, 255, 12));
    EXPECT_FALSE(shown.anyNear(200, 390, 470, 420, 255, 255, 255, 12));
    expectCorners(closed, 255);
    EXPECT_TRUE(near(closed, 480, 320, 255, 255, 255));
    EXPECT_EQ(kestrane::KELoadingStub::GetInstance()->internetChecks(), 1);
}

TEST_F(PopUpHostRunTest, ConnectionLostStaysWhileOffline) {
    desktop::DesktopDeviceUtils::setConnected(false);
    ShellHostRun run("NoNetworkScreenOffline");
    run.frames(60).screenshotEvery(60).script("45 down 0 480 480\n45 up 0 480 480\n50 back\n");
    run.start(overWhite([] { return new oxb::NoNetworkScreen(); }));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot last = run.shot(60);
    ASSERT_TRUE(last.ok());
    expectFrameShown(last);
    EXPECT_EQ(kestrane::KELoadingStub::GetInstance()->internetChecks(), 2);
}

TEST_F(PopUpHostRunTest, RateUsOpensTheStoreAndCloses) {
    ShellHostRun run("RateUsScreen");
    run.frames(60).screenshotEvery(4).script("45 down 0 620 480\n45 up 0 620 480\n");
    run.start(overWhite([] { return new oxb::RateUsScreen(); }));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot growing = run.shot(4);
    const HostShot shown = run.shot(40);
    const HostShot closed = run.shot(60);
    ASSERT_TRUE(growing.ok() && shown.ok() && closed.ok());
    expectGrowing(growing);
    expectFrameShown(shown);
    EXPECT_TRUE(near(shown, 340, 480, 255, 255, 0));                    // maybe later
    EXPECT_TRUE(near(shown, 620, 480, 0, 0, 200));                      // rate
    EXPECT_TRUE(near(shown, 480, 200, 51, 51, 51));                     // no logo
    EXPECT_TRUE(shown.anyNear(200, 160, 470, 200, 255, 255, 255, 12));  // "Having Fun? Give us"
    expectCorners(closed, 255);
    EXPECT_EQ(desktop::DesktopDeviceUtils::openedLinks(),
              std::vector<std::string>{"market://details?id=com.kestrane.glimmerhall"});
}

TEST_F(PopUpHostRunTest, DefaultBetSlidesUpShowsItsTextsAndClosesItself) {
    testing_support::setShellSheets(
        R"({"defaultBetUI": [{"text1": "YOUR BET", "text2": "IS SET TO", "text3": "COINS"}]})");
    ShellHostRun run("DefaultBetUI");
    run.frames(400).screenshotEvery(24);
    run.start(overWhite([] { return new oxb::DefaultBetUIPopUp(250000); }));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot sliding = run.shot(24);
    const HostShot first = run.shot(72);
    const HostShot third = run.shot(384);
    const HostShot closed = run.shot(400);
    ASSERT_TRUE(sliding.ok() && first.ok() && third.ok() && closed.ok());
    // A quarter of the way up by the ease: the banner far below its place, the dim light.
    EXPECT_TRUE(sliding.anyNear(470, 560, 490, 620, 0, 0, 96));
    EXPECT_FALSE(near(sliding, 480, 360, 0, 0, 96, 20));
    EXPECT_GT(sliding.at(2, 2).r, 200);
    // In place over a 0.4 dim, no popup frame, the first text.
    expectCorners(first, 153);
    EXPECT_TRUE(near(first, 480, 360, 0, 0, 96));
    EXPECT_TRUE(first.anyNear(380, 305, 580, 335, 255, 255, 255, 12));
    EXPECT_FALSE(first.anyNear(400, 390, 560, 410, 255, 255, 255, 12));  // no amount yet
    EXPECT_TRUE(third.anyNear(400, 390, 560, 410, 255, 255, 255, 12));   // the amount with the third text
    expectCorners(closed, 255);
    EXPECT_TRUE(near(closed, 480, 360, 255, 255, 255));
}

TEST_F(PopUpHostRunTest, CheatChoosesJackpotWhileGrowingAndClosesOnTheFrameButton) {
    ShellHostRun run("CheatPopUp");
    run.frames(60).screenshotEvery(4).script(
        "10 down 0 660 540\n10 up 0 660 540\n42 down 0 890 50\n42 up 0 890 50\n");
    run.start(overWhite([] { return new oxb::CheatPopUp(); }));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot growing = run.shot(4);
    const HostShot shown = run.shot(40);
    const HostShot closed = run.shot(60);
    ASSERT_TRUE(growing.ok() && shown.ok() && closed.ok());
    expectGrowing(growing);
    EXPECT_TRUE(near(shown, 890, 50, 255, 128, 0));
    EXPECT_TRUE(shown.anyNear(560, 520, 760, 560, 255, 0, 0, 30));      // "Jackpot Win" in red
    EXPECT_FALSE(shown.anyNear(200, 100, 400, 140, 255, 0, 0, 30));     // "No Cheat" not
    EXPECT_TRUE(shown.anyNear(200, 100, 400, 140, 255, 255, 255, 12));  // but white
    expectCorners(closed, 255);
    EXPECT_EQ(oxb::GameUtils::GetInstance()->getCurrentCheatType(), 7);
}

}  // namespace
