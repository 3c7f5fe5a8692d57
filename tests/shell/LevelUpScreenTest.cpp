/*
 * Drives the level-up popup through the real HUD test harness and checks what it pays out, when,
 * and what follows on the screen stack. The fixture stores a small machine configuration and a
 * player with one unlocked machine, and show() then puts the popup over a host screen and runs it
 * to full size. Tokens and points are credited on showing, while the coins wait for Collect,
 * Unlock or a close, so several tests check that no second path pays them again. Layout, texts and
 * the flying coins are read back from the live popup.
 */
#include <gtest/gtest.h>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/TweeningParticle.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "game/social/FBLoginScreen.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using oxb::LevelUpScreen;
using testing_support::bitmapLabelWithText;
using testing_support::HUDTest;
using testing_support::isStacked;

// A machine row of the configuration: name, token price, version.
std::string machineRow(const std::string& name, int price, const std::string& version) {
    // The price goes in as a JSON string, not a number. Nothing is escaped, so a name or version
    // holding a quote would break the parsed object.
    return R"({"machineName": ")" + name + R"(", "zephTokensRequired": ")" + std::to_string(price) +
           R"(", "androidVersion": ")" + version + R"("})";
}

// The defaults shared by the tests: game version 1.1, ten tokens added, CREATION unlocked and
// ICEAGE locked at 15 tokens. A bonus of 5 therefore makes the unlock available, and a bonus of 2
// does not. A test that needs other machines or another version sets them again before it builds
// the popup.
class LevelUpScreenTest : public HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        desktop::DesktopDeviceUtils::setGameVersion("1.1");
        setMachines({machineRow("CREATION", 0, "1.0"), machineRow("ICEAGE", 15, "1.1")});
        user_->AddTokens(10);
        user_->setUnlockedMachines(testing_support::parseObject(R"({"CREATION": 1})"));
    }
    void TearDown() override { HUDTest::TearDown(); }
    static void setMachines(const std::vector<std::string>& rows) {
        std::string list;
        for (const std::string& row : rows) {
            // The comma goes before each row but the first, so an empty list gives a valid empty
            // array.
            list += (list.empty() ? "" : ",") + row;
        }
        oxb::GameData::GetInstance()->StoreMachineConfig(
            testing_support::parseObject(R"({"machines": [)" + list + "]}"));
    }
    // The popup over the HUD's host screen, grown in.
    LevelUpScreen* show(LevelUpScreen* popup) {
        // The host screen goes on first so that the popup has something beneath it; the frames
        // then carry it past its grow-in tween before a test taps or reads it.
        push(new testing_support::HUDHostScreen());
        push(popup);
        frames(oxb::PopUp::kTweenInUpdates + 1);
        return popup;
    }
    static oxb::GHButton* button(LevelUpScreen* popup, const std::string& name) {
        return popup->GetGHButtonByName(name);
    }
    static void tap(const lumora::LMRBasicObject* object) {
        tapDesign(object->GetCenterX(), object->GetCenterY());
    }
    // Each coin source as its name and amount.
    std::vector<std::string> coinSources() { return analytics_->inHouse("economy|source_coins", 2); }
};

// The first machine in configuration order that is not yet unlocked decides alone: its version
// must not be above the game's, and the player's tokens plus the bonus must reach its price. With
// 10 tokens, a bonus of 5 meets 15 and a bonus of 4 stops at 14. HARMONY at 1 token does not help
// while ICEAGE at 50 comes before it. Version 1.10 is expected to count as equal to 1.1, not as a
// later one.
TEST_F(LevelUpScreenTest, UnlockIsOfferedForTheFirstLockedMachineWithinReach) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int tokenBonus;
        const char* gameVersion;
        bool unlock;
    };
    const Case cases[] = {
        {"the bonus reaches the price",
         {machineRow("CREATION", 0, "1.0"), machineRow("ICEAGE", 15, "1.1")},
         5,
         "1.1",
         true},
        {"one token short",
         {machineRow("CREATION", 0, "1.0"), machineRow("ICEAGE", 15, "1.1")},
         4,
         "1.1",
         false},
        {"only the first locked machine counts",
         {machineRow("CREATION", 0, "1.0"), machineRow("ICEAGE", 50, "1.0"), machineRow("HARMONY", 1, "1.0")},
         5,
         "1.1",
         false},
        {"a newer machine",
         {machineRow("CREATION", 0, "1.0"), machineRow("ICEAGE", 1, "1.2")},
         5,
         "1.1",
         false},
        {"the same version written longer",
         {machineRow("CREATION", 0, "1.0"), machineRow("ICEAGE", 1, "1.10")},
         5,
         "1.1",
         true},
        {"everything unlocked", {machineRow("CREATION", 0, "1.0")}, 500, "1.1", false},
        {"no configuration", {}, 500, "1.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop::DesktopDeviceUtils::setGameVersion(c.gameVersion);
        setMachines(c.rows);
        // setMachines has just stored an object with an empty list; this case needs no
        // configuration at all, so null replaces it.
        if (c.rows.empty()) {
            oxb::GameData::GetInstance()->StoreMachineConfig(nullptr);
        }
        // The popup is never pushed, so no tokens are credited and each case starts from the same
        // ten.
        auto* popup = new LevelUpScreen(5, 1000, c.tokenBonus, 0);
        EXPECT_EQ(popup->isUnlockAvailable(), c.unlock);
        popup->release();
    }
}

TEST_F(LevelUpScreenTest, TheTexts) {
    // Only counts above one take the plural, so zero reads "0 Token".
    const std::pair<int, const char*> tokens[] = {{1, "1 Token"}, {2, "2 Tokens"}, {0, "0 Token"}};
    for (const auto& [count, shown] : tokens) {
        EXPECT_EQ(LevelUpScreen::TokenText(count), shown);
    }
    // 190 gets three leading spaces, six characters in all; the longer 1,234,567 gets none.
    EXPECT_EQ(LevelUpScreen::PointsText(190), "   190         Points");
    EXPECT_EQ(LevelUpScreen::PointsText(1234567), "1,234,567         Points");

    LevelUpScreen* popup = show(new LevelUpScreen(11, 1200000, 2, 190));
    for (const char* shown : {"1,200,000 Coins", "2 Tokens", "   190         Points", "11", "LEVEL UP!",
                              "For level         you have earned:"}) {
        EXPECT_NE(bitmapLabelWithText(popup, shown), nullptr) << shown;
    }
    // 10 tokens and a bonus of 2 make 12, short of ICEAGE's 15, so the unlock text must be
    // missing.
    EXPECT_EQ(bitmapLabelWithText(popup, "You have earned enough          to unlock a planet!"), nullptr);
}

TEST_F(LevelUpScreenTest, ShowingCreditsTokensAndPointsAndShowsTheTier) {
    kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(3);
    // Read before show(), because showing the popup is what credits the tokens.
    const int tokensBefore = user_->getTokens();
    LevelUpScreen* popup = show(new LevelUpScreen(4, 3000, 2, 40));
    EXPECT_EQ(user_->getTokens(), tokensBefore + 2);
    EXPECT_EQ(hud()->GetDisplayedTokens(), tokensBefore + 2);
    EXPECT_DOUBLE_EQ(user_->getRewardPoints(), 40.0);
    EXPECT_DOUBLE_EQ(kestrane::KestraneRewardsClubManager::GetInstance()->GetPoints(), 40.0);
    lumora::LMRBasicObject* card = popup->GetLayoutObjectByName("Card");
    ASSERT_NE(card, nullptr);
    // The card's frame number equals the tier set above, and it has to be paused to stay on that
    // frame.
    EXPECT_EQ(card->GetFrame(), 3);
    EXPECT_TRUE(card->IsPaused());
    EXPECT_FALSE(popup->GetLayoutObjectByName("checkmark")->IsVisible());
    EXPECT_EQ(user_->getCoins(), 0);  // the coins wait for Collect or the close
    EXPECT_EQ(testing_support::soundCallCount("playEffect levelup_popup.wav once"), 1);
}

TEST_F(LevelUpScreenTest, CollectCreditsOnceAndClosesAfterTheSlowestCoin) {
    LevelUpScreen* popup = show(new LevelUpScreen(4, 3000, 2, 40));
    // The test's own reference keeps the popup usable after it has closed and left the stack.
    popup->retain();
    oxb::GHButton* collect = button(popup, "Collect");
    ASSERT_NE(collect, nullptr);
    EXPECT_FLOAT_EQ(collect->GetCenterX(), 240.0f);  // no unlock: 60 left of its place
    tap(collect);
    EXPECT_EQ(user_->getCoins(), 3000);
    EXPECT_EQ(user_->offsetSendCounter(), 0);  // the offsets went with the save
    EXPECT_EQ(coinSources(), std::vector<std::string>{"levelup_bonus|3000"});
    // Both ways out are disabled once the coins are paid, so neither a second tap nor a close can
    // pay them again while the coins fly.
    EXPECT_EQ(collect->getCurrentState(), oxb::ButtonDisabled);
    EXPECT_EQ(popup->GetCloseButton()->getCurrentState(), oxb::ButtonDisabled);
    ASSERT_EQ(popup->coinParticles()->count(), 5u);

    backKey();  // the close button is disabled: the back key does nothing
    frames(1);
    EXPECT_FALSE(popup->IsClosing());

    // Starts at 1 for the frame already run after the back key. The cap of 100 makes a popup that
    // never closes fail the range check below instead of looping forever.
    int landed = 1;
    while (!popup->IsClosing() && landed < 100) {
        frames(1);
        ++landed;
    }
    EXPECT_GE(landed, 52);
    EXPECT_LE(landed, 54);
    frames(oxb::PopUp::kTweenOutUpdates + 2);
    EXPECT_FALSE(isStacked(popup));
    EXPECT_EQ(user_->getCoins(), 3000);  // the close credits nothing more
    EXPECT_EQ(coinSources().size(), 1u);
    popup->release();
}

TEST_F(LevelUpScreenTest, ClosingWithoutCollectCreditsAndSavesTheOffsets) {
    LevelUpScreen* popup = show(new LevelUpScreen(4, 3000, 2, 40));
    popup->retain();
    // The back key acts as the close button here, and the close itself has to pay the coins that
    // Collect did not.
    backKey();
    frames(oxb::PopUp::kTweenOutUpdates + 2);
    EXPECT_FALSE(isStacked(popup));
    EXPECT_EQ(user_->getCoins(), 3000);
    EXPECT_EQ(user_->offsetSendCounter(), 0);
    EXPECT_EQ(coinSources(), std::vector<std::string>{"levelup_bonus|3000"});
    EXPECT_EQ(testing_support::soundCallCount("playEffect scratcher_departure_sound.wav once"), 1);
    popup->release();
}

TEST_F(LevelUpScreenTest, UnlockCreditsWithoutSavingOffsetsAndOpensTheLobbyOnTheMachine) {
    user_->setWelcomeBonusAwarded(true);  // a levelled player: the lobby opens with nothing over it
    // The bonus of 5 brings the ten tokens to exactly ICEAGE's 15, so Unlock is offered and
    // Collect keeps its layout place at 300.
    LevelUpScreen* popup = show(new LevelUpScreen(4, 3000, 5, 40));
    ASSERT_TRUE(popup->isUnlockAvailable());
    EXPECT_NE(bitmapLabelWithText(popup, "You have earned enough          to unlock a planet!"), nullptr);
    EXPECT_NE(popup->GetLayoutObjectByName("LevelUpScreen_00/NextMachine"), nullptr);
    EXPECT_FLOAT_EQ(button(popup, "Collect")->GetCenterX(), 300.0f);
    // Taken after the popup is shown, so that the difference below counts only what the tap adds.
    const int savesBefore = user_->offsetSendCounter();
    tap(button(popup, "Unlock"));
    EXPECT_EQ(user_->getCoins(), 3000);
    EXPECT_EQ(user_->offsetSendCounter(), savesBefore + 1);  // the credit's own local save only
    EXPECT_EQ(coinSources().size(), 1u);
    frames(60);
    // The host screen and the popup must both be gone, leaving the lobby alone on the stack.
    ASSERT_EQ(stack()->GetScreenCount(), 1u);
    auto* lobby = dynamic_cast<oxb::MachineSelectionScreen*>(stack()->GetScreenAt(0));
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->flag());
    EXPECT_EQ(user_->getCoins(), 3000);
}

TEST_F(LevelUpScreenTest, TheShareToggleShowsItsMarkAndASignedOutCloseOpensTheLogin) {
    LevelUpScreen* popup = show(new LevelUpScreen(4, 3000, 2, 40));
    popup->ShareButtonAction();
    EXPECT_TRUE(popup->GetLayoutObjectByName("checkmark")->IsVisible());
    backKey();
    frames(1);
    // The login is looked for on top of the stack one frame after the back key, without waiting
    // for the popup to finish closing.
    auto* login = dynamic_cast<oxb::FBLoginScreen*>(stack()->GetScreenAt(stack()->GetScreenCount() - 1));
    EXPECT_NE(login, nullptr);
    EXPECT_EQ(user_->getCoins(), 3000);
}

TEST_F(LevelUpScreenTest, WithoutACoinTargetTheCoinsFlyToTheOrigin) {
    // This layout holds nothing but the Collect button, so the coins find no target object to fly
    // to.
    documents_.write("LevelUpScreen_layout_iPhone4.json", R"({"screenName": "LevelUpScreen", "objects": [
        {"name": "Collect", "type": "button", "x": 300, "y": 88, "w": 0, "h": 0}]})");
    std::vector<std::string> folders = testing_support::shellAssetFolders();
    // Put ahead of the shell's own folders so that this layout is found before the regular one.
    folders.insert(folders.begin(), documents_.path());
    engine::FileUtils::setAssetFolders(folders);
    LevelUpScreen* popup = show(new LevelUpScreen(4, 3000, 2, 40));
    tap(button(popup, "Collect"));
    ASSERT_EQ(popup->coinParticles()->count(), 5u);
    auto* first = static_cast<oxb::TweeningParticle*>(popup->coinParticles()->objectAt(0));
    // Keeps the particle readable even if the popup lets go of it during the frames below.
    first->retain();
    frames(30);
    // The first coin (20 steps) has landed, hidden, at the origin.
    EXPECT_FALSE(first->IsVisible());
    EXPECT_NEAR(first->GetCenterX(), 0.0f, 0.01f);
    EXPECT_NEAR(first->GetCenterY(), 0.0f, 0.01f);
    first->release();
}

}  // namespace
