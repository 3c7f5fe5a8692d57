// The free-coins popup pushed directly over the HUD's host screen: its text and the picture of its
// kind, one crediting on Collect, Close or the back key with the kind's coin source, the five coins
// flown from Collect to the coin holder, and a scripted host run read back by its pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/offers/FreeCoinsScreen.h"
#include "game/offers/TweeningParticle.h"
#include "game/shell/base/GHButton.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using oxb::FreeCoinsScreen;

class FreeCoinsScreenTest : public testing_support::HUDTest {
protected:
    FreeCoinsScreen* open(oxb::freeCoinsType kind, int amount) {
        push(new testing_support::HUDHostScreen());
        FreeCoinsScreen* popup = push(new FreeCoinsScreen(kind, amount));
        frames(oxb::PopUp::kTweenInUpdates + 1);
        return popup;
    }
    static void tapAt(const lumora::LMRBasicObject* object) {
        tapDesign(object->GetCenterX(), object->GetCenterY());
    }
};

TEST_F(FreeCoinsScreenTest, TheAmountWithCommasAndThePictureOfItsKind) {
    struct Case {
        oxb::freeCoinsType kind;
        int amount;
        const char* text;
        const char* shown;
        const char* absent;
    };
    const Case cases[] = {
        {oxb::FriendInviteReward, 1500, "1,500 FREE COINS", "InviteReward", "NewPlayerCoins"},
        {oxb::OutOfCoinsBonus, 25, "25 FREE COINS", "NewPlayerCoins", "InviteReward"},
        {oxb::OutOfCoinsBonus, 1234567, "1,234,567 FREE COINS", "NewPlayerCoins", "InviteReward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::ScreenStackScope::reset();
        FreeCoinsScreen* popup = open(c.kind, c.amount);
        EXPECT_NE(testing_support::bitmapLabelWithText(popup, c.text), nullptr);
        EXPECT_NE(testing_support::childNamed(popup, c.shown), nullptr);
        EXPECT_EQ(testing_support::childNamed(popup, c.absent), nullptr);
        EXPECT_FLOAT_EQ(popup->GetCoinTarget().x, 145.0f);
        EXPECT_FLOAT_EQ(popup->GetCoinTarget().y, 302.0f);
    }
}

// Every way out credits the amount once with the out-of-coins flag and the kind's source; Collect
// flies five coins to the coin holder, ignores touches meanwhile and closes after the last lands.
TEST_F(FreeCoinsScreenTest, EveryWayOutCreditsOnceAndCollectFliesFiveCoins) {
    enum Way { Collect, Close, BackKey };
    struct Case {
        const char* name;
        oxb::freeCoinsType kind;
        Way way;
        const char* source;
    };
    const Case cases[] = {
        {"collect", oxb::FriendInviteReward, Collect, "friendinvite_reward"},
        {"close", oxb::FriendInviteReward, Close, "friendinvite_reward"},
        {"back key", oxb::FriendInviteReward, BackKey, "friendinvite_reward"},
        {"out of coins, collect", oxb::OutOfCoinsBonus, Collect, "ooc_bonus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeHUDPlayerAndReinstall();
        testing_support::ScreenStackScope::reset();
        const long long before = user_->getCoins();
        FreeCoinsScreen* popup = open(c.kind, 1500);
        int frame = 0;
        if (c.way == Collect) {
            tapAt(popup->GetGHButtonByName("Collect"));
            ASSERT_EQ(popup->GetCoins()->count(), 5u);
            EXPECT_TRUE(popup->IsCollecting());
            // A second Collect and a Close while the coins fly do nothing.
            tapAt(popup->GetGHButtonByName("Collect"));
            tapAt(popup->GetGHButtonByName("Close"));
            EXPECT_EQ(popup->GetCoins()->count(), 5u);
            EXPECT_FALSE(popup->IsClosing());
            while (!popup->GetCoins()->empty() && frame < 100) {
                frames(1);
                ++frame;
                if (frame == 21) {
                    // The first coin (20 steps) has landed on the coin holder and left.
                    EXPECT_EQ(popup->GetCoins()->count(), 4u);
                }
            }
            // 52 steps of the last coin, the pass that ends it and the draw that drops it.
            EXPECT_EQ(frame, 53);
            EXPECT_TRUE(popup->IsClosing());
        } else if (c.way == Close) {
            tapAt(popup->GetGHButtonByName("Close"));
        } else {
            backKey();
        }
        frames(oxb::PopUp::kTweenOutUpdates + 3);
        EXPECT_FALSE(testing_support::isStacked(popup));
        EXPECT_EQ(user_->getCoins(), before + 1500);
        EXPECT_TRUE(user_->getOOCBonusAwarded());
        EXPECT_EQ(analytics_->inHouse("economy|source_coins", 2),
                  std::vector<std::string>{std::string(c.source) + "|1500"});
        EXPECT_EQ(testing_support::soundCallCount("playEffect award_coin_transfer.wav once"), 1);
        testing_support::recordingAudio()->clearCalls();
    }
}

// The popup drawn by the host: the dark panel over the dimmed bar, the kind's picture, the yellow
// text and the cyan Collect; mid-flight the coins on their way up and the coin holder undimmed.
TEST(FreeCoinsHostRunTest, ThePopupAndItsCoinsOnTheScreen) {
    testing_support::resetShellState();
    testing_support::ShellHostRun run("free-coins");
    // Collect at (240, 100): window (480, 440).
    run.frames(80).screenshotEvery(5).script("40 down 0 480 440\n41 up 0 480 440\n");
    run.start([] {
        oxb::User* user = testing_support::installHUDPlayer();
        user->AddCoins(25000);
        auto* stack = lumora::EngineUtils::GetInstance()->screenManager;
        stack->AddScreen(new testing_support::HUDHostScreen());
        oxb::HUD::GetInstance()->SetCurrentScreen(oxb::ScreenLobby);
        stack->AddScreen(new FreeCoinsScreen(oxb::FriendInviteReward, 1500));
    });
    ASSERT_EQ(run.run(), 0) << run.output();
    const testing_support::HostShot shown = run.shot(35);
    ASSERT_TRUE(shown.ok());
    using testing_support::shotNear;
    EXPECT_TRUE(shotNear(shown, 170, 180, 32, 48, 80));   // the panel
    EXPECT_TRUE(shotNear(shown, 240, 200, 255, 0, 255));  // the invite picture, not the blue "new"
    EXPECT_TRUE(shotNear(shown, 240, 100, 0, 255, 255));  // Collect
    EXPECT_TRUE(shotNear(shown, 380, 230, 220, 0, 0));    // Close
    EXPECT_TRUE(shotNear(shown, 446, 302, 16, 16, 40));   // the bar's Stats button, dimmed
    EXPECT_TRUE(shotNear(shown, 145, 302, 40, 160, 40));  // the coin holder drawn over the dim
    EXPECT_TRUE(shown.anyNear(240, 320, 720, 360, 255, 255, 0, 40));  // the yellow amount
    // Above the panel, between Collect and the coin holder: nothing before the press, the coins
    // (yellow or orange frames) on their way 14 frames after it.
    const auto coinIn = [](const testing_support::HostShot& shot) {
        return shot.anyNear(280, 80, 540, 215, 255, 255, 0, 30) ||
               shot.anyNear(280, 80, 540, 215, 255, 128, 0, 30);
    };
    EXPECT_FALSE(coinIn(shown));
    const testing_support::HostShot flying = run.shot(55);
    ASSERT_TRUE(flying.ok());
    EXPECT_TRUE(coinIn(flying));
    testing_support::removeHUDPlayer();
    testing_support::resetShellState();
}

}  // namespace
