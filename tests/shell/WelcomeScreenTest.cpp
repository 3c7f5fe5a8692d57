// The welcome popup: its captions and starting coins, the one collect that credits the bonus and
// marks it given (also on the server), the hidden close button, and the tutorial after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/analytics/AnalyticManager.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/support/PlayerRecordServer.h"

namespace {

using oxb::WelcomeScreen;
using testing_support::LobbyPopUpsTest;

class WelcomeScreenTest : public LobbyPopUpsTest {
protected:
    // The lobby of a new player with its welcome popup grown.
    WelcomeScreen* welcome() {
        enterLobby();
        auto* popup = dynamic_cast<WelcomeScreen*>(top());
        EXPECT_NE(popup, nullptr) << topKind();
        frames(oxb::PopUp::kTweenInUpdates + 1);
        return popup;
    }
    static oxb::GHButton* collectButton(WelcomeScreen* popup) { return popup->GetGHButtonByName("Collect"); }
    static void tapCollect(WelcomeScreen* popup) {
        oxb::GHButton* button = collectButton(popup);
        ASSERT_NE(button, nullptr);
        tapDesign(button->GetCenterX(), button->GetCenterY());
    }
};

TEST_F(WelcomeScreenTest, ShowsTheCaptionsAndTheStartingCoinsWithItsCloseButtonHidden) {
    WelcomeScreen* popup = welcome();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(testing_support::labelTexts(popup),
              (std::vector<std::string>{"WELCOME!", "Thanks for playing Glimmerhall!", "COLLECT\nTOKENS",
                                        "ADVANCE\nLEVELS", "WIN\nCOINS", "You start with 25,000 Coins!"}));
    ASSERT_NE(popup->GetCloseButton(), nullptr);
    EXPECT_FALSE(popup->GetCloseButton()->IsVisible());
    ASSERT_NE(collectButton(popup), nullptr);
    EXPECT_TRUE(collectButton(popup)->IsVisible());
    struct Case {
        long long coins;
        const char* text;
    };
    for (const Case& c : {Case{0, "You start with 0 Coins!"}, Case{1000, "You start with 1,000 Coins!"},
                          Case{1234567, "You start with 1,234,567 Coins!"}}) {
        EXPECT_EQ(WelcomeScreen::CoinText(c.coins), c.text);
    }
}

TEST_F(WelcomeScreenTest, CollectCreditsTheBonusOnceMarksItGivenAndOpensTheTutorialAfterTheTweenOut) {
    WelcomeScreen* popup = welcome();
    ASSERT_NE(popup, nullptr);
    // The back key leaves it alone: its close button is hidden.
    backKey();
    frames(2);
    EXPECT_FALSE(popup->IsClosing());
    EXPECT_EQ(user_->getCoins(), 0);

    tapCollect(popup);
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_EQ(user_->getCoins(), kWelcomeBonus);
    EXPECT_TRUE(user_->getWelcomeBonusAwarded());
    // A second press while it shrinks, through the touch road and directly: nothing more.
    tapCollect(popup);
    popup->Collect();
    EXPECT_EQ(user_->getCoins(), kWelcomeBonus);
    EXPECT_EQ(analytics_->inHouse("economy|source_coins", 2),
              (std::vector<std::string>{"welcome_bonus|25000"}));
    EXPECT_EQ(testing_support::soundCallCount("playEffect award_coin_transfer.wav once"), 1);
    EXPECT_EQ(topKind(), "WelcomeScreen") << "the tutorial waits for the tween-out";

    frames(oxb::PopUp::kTweenOutUpdates + 3);
    EXPECT_EQ(stackKinds(), (std::vector<std::string>{"MachineSelectionScreen", "TutorialScreen 2"}));
    // The tutorial is not left through the back key either.
    backKey();
    frames(2);
    EXPECT_EQ(topKind(), "TutorialScreen 2");
}

// Against the real server: the bonus and the flag reach the player's record there, so a new run
// neither greets nor credits again.
class WelcomeScreenServerTest : public WelcomeScreenTest {
protected:
    void SetUp() override {
        WelcomeScreenTest::SetUp();
        ASSERT_TRUE(home_.start());
    }
    void TearDown() override {
        home_.finish();
        WelcomeScreenTest::TearDown();
    }

    testing_support::PlayerRecordServer home_;
};

TEST_F(WelcomeScreenServerTest, TheCollectedBonusAndTheFlagAreTheServersForTheNextRun) {
    user_ = home_.loadRecord();
    const long long start = user_->getCoins();
    WelcomeScreen* popup = welcome();
    ASSERT_NE(popup, nullptr);
    tapCollect(popup);
    ASSERT_TRUE(home_.waitFor([] { return !testing_support::PlayerRecordServer::manager()->isSaving(); }));
    EXPECT_FALSE(home_.server.paramsOf("User.setData").empty());
    testing_support::ScreenStackScope::reset();

    testing_support::PlayerRecordServer::resetManager();
    oxb::User* next = home_.loadRecord();
    EXPECT_EQ(next->getCoins(), start + kWelcomeBonus);
    EXPECT_TRUE(next->getWelcomeBonusAwarded());
    oxb::MachineSelectionScreen* lobby = enterLobby();
    EXPECT_EQ(top(), lobby) << topKind();
}

}  // namespace
