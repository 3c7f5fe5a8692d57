// The lobby's popups as the host plays them headless on the shell fixtures: a new player's welcome
// popup, its collect button, and the tutorial's cover with the first machine's tile above it; and
// a returning player's sale button with its countdown ticking on the host's clock.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/LobbyPopUpsSupport.h"

namespace {

using testing_support::HostShot;
using testing_support::rgbNear;
using testing_support::ShellHostRun;

class LobbyPopUpsHostRun : public testing_support::ShellHostTest {
protected:
    void TearDown() override {
        oxb::MachineAssetJobs::SetForTesting(nullptr);
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        oxb::GameData::GetInstance()->setMobileDefaults(nullptr);
        ShellHostTest::TearDown();
        if (event_ != nullptr) {
            event_->release();
        }
    }
    // A lobby of three ready tiles for a player, pushed at the host's start.
    void startLobby(bool newPlayer) {
        oxb::User* user = testing_support::installNewUser();
        user->setWelcomeBonusAwarded(!newPlayer);
        desktop::DesktopDeviceUtils::setGameVersion("1.0");
        oxb::MachineAssetJobs::SetForTesting(&jobs_);
        testing_support::configureLobbyStrip(jobs_, "PPP");
        testing_support::setWelcomeSheets();
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new oxb::MachineSelectionScreen(false));
    }
    static testing::AssertionResult near(const HostShot& shot, float x, float y, std::uint8_t r,
                                         std::uint8_t g, std::uint8_t b, int tolerance = 4) {
        if (rgbNear(shot.atDesign(x, y), r, g, b, tolerance)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "at " << x << "," << y << ": " << testing_support::describe(shot.atDesign(x, y));
    }

    testing_support::ScriptedAssetJobs jobs_;
    kestrane::LTEMEventVO* event_ = nullptr;
};

// The welcome popup grows in over the lobby from its first frame; Collect (window 480, 464) closes
// it and the tutorial's cover darkens all but the first tile's pieces: its title, blue (100, 200,
// 255) at (80, 275), against the second tile's at (235, 275), (120, 180, 255) at 15 %.
TEST_F(LobbyPopUpsHostRun, TheWelcomeCollectsAndTheTutorialCoversAllButTheFirstMachine) {
    ShellHostRun run("lobby-welcome-tutorial");
    run.frames(110).screenshotEvery(10).script("45 down 0 480 464\n45 up 0 480 464\n").start([this] {
        startLobby(true);
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot welcome = run.shot(40);
    const HostShot tutorial = run.shot(110);
    ASSERT_TRUE(welcome.ok() && tutorial.ok());
    EXPECT_TRUE(near(welcome, 240, 88, 0, 180, 90));  // Collect
    EXPECT_TRUE(near(welcome, 450, 10, 12, 6, 18));   // the lobby's bottom strip under the popup's dim
    EXPECT_TRUE(near(tutorial, 80, 275, 100, 200, 255, 6));
    EXPECT_TRUE(near(tutorial, 235, 275, 18, 27, 38, 4));
    EXPECT_TRUE(near(tutorial, 450, 10, 9, 5, 14, 3));       // the bottom strip at 15 %
    EXPECT_TRUE(near(tutorial, 255, 230, 20, 200, 120, 6));  // the step's green panel, above the cover
}

// The button (pink, 60 x 30 at (440, 70)) and its countdown from (300, 70) for an offer already shown
// this run; the host's clock moves a second every 60 frames, and the countdown's text with it.
TEST_F(LobbyPopUpsHostRun, TheSaleButtonShowsItsCountdownTickingOnTheHostsClock) {
    ShellHostRun run("lobby-sale-button");
    run.frames(100).screenshotEvery(10).start([this] {
        testing_support::downloadSaleButton();
        event_ = testing_support::arriveEvent("hostsale",
                                              testing_support::saleOffer(2, R"("offerDuration": 3600)"));
        oxb::GameUtils::GetInstance()->setSaleOfferShown(true);
        lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "isRateUsShown");
        startLobby(false);
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot early = run.shot(20);
    const HostShot later = run.shot(90);
    ASSERT_TRUE(early.ok() && later.ok());
    EXPECT_TRUE(near(early, 440, 70, 255, 40, 120));
    EXPECT_TRUE(near(early, 465, 80, 255, 40, 120));
    int lit = 0;
    int changed = 0;
    for (float y = 63; y <= 77; y += 0.5f) {
        for (float x = 300; x <= 400; x += 0.5f) {
            const testing_support::Rgba a = early.atDesign(x, y);
            const testing_support::Rgba b = later.atDesign(x, y);
            lit += a.r > 200 && a.g > 200 && a.b > 200 ? 1 : 0;
            changed += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 40) << "no countdown text";
    EXPECT_GT(changed, 5) << "the countdown did not tick";
}

}  // namespace
