// The splash screen: the two fades and the hand-over in update 204, where it goes after loading,
// the version label, and that it reacts to nothing, with or without its art.
#include <gtest/gtest.h>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "engine/java/JavaPart.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/screens/SplashScreen.h"
#include "game/social/FBLoginScreen.h"
#include "studio/services/platform/MiscAdapter.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using oxb::SplashScreen;

class SplashScreenTest : public testing_support::ShellTest {
protected:
    static kestrane::KELoadingStub* stub() { return kestrane::KELoadingStub::GetInstance(); }
    static int handOvers() { return stub()->loadRequests() + stub()->reloadRequests(); }
    static float alphaOf(const SplashScreen* splash, const char* logo) {
        return splash->GetLayoutObjectByName(logo)->GetAlpha();
    }
};

TEST_F(SplashScreenTest, FadesOutThenInAndHandsOverInUpdate204) {
    SplashScreen* splash = push(new SplashScreen(false));
    EXPECT_EQ(alphaOf(splash, "KT"), 1.0f);
    EXPECT_EQ(alphaOf(splash, "OXB"), 0.0f);
    struct Step {
        int update;  // counted from 1
        float studio;
        float game;
        bool gamePhase;
    };
    // The fades run on a float stepped by 0.01 and never clamped: the studio logo ends just under
    // 0 (its 101st step), the game logo just over 1 (its 101st step), the switch takes an update of
    // its own.
    const Step steps[] = {{1, 0.99f, 0.0f, false},   {100, 0.0f, 0.0f, false},  {101, -0.01f, 0.0f, false},
                          {102, -0.01f, 0.0f, true}, {202, -0.01f, 1.0f, true}, {203, -0.01f, 1.01f, true}};
    int done = 0;
    for (const Step& step : steps) {
        frames(step.update - done);
        done = step.update;
        SCOPED_TRACE(step.update);
        EXPECT_NEAR(alphaOf(splash, "KT"), step.studio, 1e-4);
        EXPECT_NEAR(alphaOf(splash, "OXB"), step.game, 1e-4);
        EXPECT_EQ(splash->isGameLogoPhase(), step.gamePhase);
        EXPECT_EQ(handOvers(), 0);
    }
    frames(1);
    EXPECT_EQ(handOvers(), 1);
    // The transition updates only itself from now on: no second hand-over.
    frames(20);
    EXPECT_EQ(handOvers(), 1);
}

TEST_F(SplashScreenTest, GoesToTheLobbyWithASessionOrCachedTokenElseToTheLogin) {
    struct Case {
        bool session;
        bool cachedToken;
        bool reload;
        bool lobby;
    };
    const Case cases[] = {{true, false, false, true},   {false, true, false, true},
                          {false, false, false, false}, {true, false, true, true},
                          {false, true, true, true},    {false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "session " << c.session << ", token " << c.cachedToken << ", reload " << c.reload);
        testing_support::ScreenStackScope::reset();
        stub()->Reset();
        using Session = desktop::DesktopFacebookManager::Session;
        desktop::DesktopFacebookManager::setSession(c.session       ? Session::Open
                                                    : c.cachedToken ? Session::CachedToken
                                                                    : Session::None);
        push(new SplashScreen(c.reload));
        frames(204);
        EXPECT_EQ(stub()->loadRequests(), c.reload ? 0 : 1);
        EXPECT_EQ(stub()->reloadRequests(), c.reload ? 1 : 0);
        lumora::LMRGameScreen* next = stub()->getLaunchingScreen();
        // The stub hands the same screen to the transition.
        EXPECT_EQ(lumora::LMRLoadingScreen::GetInstance()->nextScreen(), next);
        if (c.lobby) {
            auto* lobby = dynamic_cast<oxb::MachineSelectionScreen*>(next);
            ASSERT_NE(lobby, nullptr);
            EXPECT_FALSE(lobby->flag());
        } else {
            auto* login = dynamic_cast<oxb::FBLoginScreen*>(next);
            ASSERT_NE(login, nullptr);
            EXPECT_FALSE(login->isInGame());
        }
    }
}

TEST_F(SplashScreenTest, TouchesAndTheBackKeyChangeNothing) {
    SplashScreen* splash = push(new SplashScreen(false));
    frames(10);
    for (int i = 0; i < 5; ++i) {
        tapDesign(200, 160);
        tapDesign(280, 160);
        backKey();
        frames(1);
    }
    EXPECT_NEAR(alphaOf(splash, "KT"), 0.85f, 1e-4);  // fifteen updates, touched or not
    EXPECT_EQ(stack()->GetScreenCount(), 1u);
    EXPECT_EQ(handOvers(), 0);
    EXPECT_EQ(testing_support::quitAlerts(), 0);
}

TEST_F(SplashScreenTest, ShowsTheVersionLabelOfTheJavaPart) {
    const std::string version = engine::JavaPart::callStaticText(kestrane::MiscAdapter::kJavaClass,
                                                                 "GetVersionName", "()Ljava/lang/String;");
    ASSERT_FALSE(version.empty());
    SplashScreen* splash = push(new SplashScreen(false));
    lumora::LMRBMFontLabel* label = testing_support::bitmapLabelWithText(splash, "v" + version);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getEngineLabel()->fntFile(), "AdobeClean-BoldSemiCn_12-hd.fnt");
    // White at 0.2, centred at (4, 6) with no letterbox on the design-sized surface.
    EXPECT_NEAR(label->GetAlpha(), 51, 1);
    EXPECT_EQ(label->GetOrigin().x, 4.0f);
    EXPECT_EQ(label->GetOrigin().y, 6.0f);
}

TEST_F(SplashScreenTest, WithoutItsArtItKeepsTheTimingAndHandsOver) {
    engine::FileUtils::setAssetFolders({GLH_SHELL_FONTS_DIR});
    SplashScreen* splash = push(new SplashScreen(false));
    ASSERT_NE(splash->currentLogo(), nullptr);
    frames(203);
    EXPECT_EQ(handOvers(), 0);
    frames(1);
    EXPECT_EQ(handOvers(), 1);
}

}  // namespace
