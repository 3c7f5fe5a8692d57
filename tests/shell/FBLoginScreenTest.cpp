// The social-network login screen: its two buttons, where each goes in and out of the game, and
// its back key.
#include <gtest/gtest.h>

#include <algorithm>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/social/FBLoginScreen.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using oxb::FBLoginScreen;

// The fixture's buttons (see tests/fixtures/shell).
constexpr float kLoginX = 200.0f;
constexpr float kLaterX = 280.0f;
constexpr float kButtonY = 100.0f;

class FBLoginScreenTest : public testing_support::ShellTest {
protected:
    // Reads the settings file itself, so a test can tell a value that reached storage from one
    // held only in memory.
    std::string storedSettings() const { return documents_.read(lumora::LMRUserDefaults::kFileName); }
};

TEST_F(FBLoginScreenTest, MakesOnlyItsTwoButtonsAndTheVersionLabel) {
    FBLoginScreen* login = push(new FBLoginScreen(false));
    ASSERT_EQ(login->GetInteractiveList()->count(), 2u);
    EXPECT_NE(login->GetGHButtonByName("facebookButton"), nullptr);
    EXPECT_NE(login->GetGHButtonByName("MaybeLater"), nullptr);
    const std::vector<std::string> labels = testing_support::labelTexts(login);
    ASSERT_EQ(labels.size(), 1u);
    // A search limited to position 0 can match only at the beginning, so this asks for a leading
    // "v" and leaves the version itself open.
    EXPECT_EQ(labels[0].rfind("v", 0), 0u);
}

TEST_F(FBLoginScreenTest, LaterStoresNoLoginAndGoesOnToTheLobbyOrBackToTheGame) {
    for (const bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "in game" : "after loading");
        testing_support::ScreenStackScope::reset();
        lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "FBLoggedIn");  // an earlier run's
        FBLoginScreen* login = push(new FBLoginScreen(inGame));
        frames(1);
        tapDesign(kLaterX, kButtonY);
        EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->getBool("FBLoggedIn", true));
        EXPECT_NE(storedSettings().find("\"FBLoggedIn\""), std::string::npos);  // written at once
        // The cast gives null both for no next screen and for one of another type. The in-game
        // pass needs that null: there the login screen exits by itself, and no lobby may be on its
        // way.
        auto* lobby =
            dynamic_cast<oxb::MachineSelectionScreen*>(lumora::LMRLoadingScreen::GetInstance()->nextScreen());
        EXPECT_EQ(login->IsExiting(), inGame);
        if (inGame) {
            EXPECT_EQ(lobby, nullptr);
            continue;
        }
        ASSERT_NE(lobby, nullptr);
        EXPECT_FALSE(lobby->flag());
        frames(60);  // the transition's fade, the swap and the lobby's reveal
        ASSERT_EQ(stack()->GetScreenCount(), 1u);
        // Compares pointers: the lobby on the stack must be the very object the transition held
        // before the swap, not a second one made on the way.
        EXPECT_EQ(stack()->GetScreenAt(0), lobby);
    }
}

TEST_F(FBLoginScreenTest, LoginStoresTheChoiceAndStartsTheSignIn) {
    // Scripted before the screen is made, because the tap below starts the sign-in straight away.
    desktop::DesktopFacebookManager::scriptLogin(desktop::DesktopFacebookManager::Login::Silent);
    FBLoginScreen* login = push(new FBLoginScreen(false));
    frames(1);
    tapDesign(kLoginX, kButtonY);
    EXPECT_TRUE(lumora::LMRUserDefaults::standardUserDefaults()->getBool("FBLoggedIn"));
    EXPECT_NE(storedSettings().find("\"FBLoggedIn\""), std::string::npos);
    const auto asked = desktop::DesktopFacebookManager::callNames();
    // The list may hold other calls too, so this counts the one that matters: a single tap must
    // open a single session.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "OpenSessionWithAllowLoginUI"), 1);
    // It stays until the sign-in's reload replaces it.
    frames(5);
    EXPECT_TRUE(testing_support::isStacked(login));
    EXPECT_EQ(lumora::LMRLoadingScreen::GetInstance()->nextScreen(), nullptr);
}

TEST_F(FBLoginScreenTest, BackKeyClosesInGameAndAsksToQuitAfterLoading) {
    FBLoginScreen* afterLoading = push(new FBLoginScreen(false));
    backKey();
    frames(2);
    EXPECT_EQ(testing_support::quitAlerts(), 1);
    EXPECT_TRUE(testing_support::isStacked(afterLoading));

    FBLoginScreen* inGame = push(new FBLoginScreen(true));
    backKey();
    frames(2);
    // The count is a running total, still 1 from the first screen. The in-game screen lies on top
    // of that one, so a back key that also reached the screen below would raise it to 2.
    EXPECT_EQ(testing_support::quitAlerts(), 1);
    EXPECT_FALSE(testing_support::isStacked(inGame));
    EXPECT_TRUE(testing_support::isStacked(afterLoading));
}

}  // namespace
