#include <gtest/gtest.h>

#include <algorithm>

#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/platform/Clock.h"
#include "game/competition/KRCStatus.h"
#include "game/shell/hud/HUDButton.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotificationLog.h"

namespace {

using oxb::HUDButton;
using testing_support::HUDTest;
using testing_support::setHUDSheet;

// The popups the buttons opened: the stacked screens but the host.
std::vector<std::string> actionsRecorded() {
    std::vector<std::string> popups;
    for (const std::string& name : testing_support::stackedScreenNames()) {
        if (name != "HUDHostScreen") {
            popups.push_back(name);
        }
    }
    return popups;
}

TEST_F(HUDTest, TheCoinAmountRollsUpInSixtyStepsAndFallsAtOnce) {
    user_->AddCoins(10000);
    // From creation the amount rolls up from 0 in about 60 updates.
    int toBalance = 0;
    while (hud()->GetDisplayedCoins() != 10000 && toBalance < 100) {
        hud()->Update();
        ++toBalance;
    }
    EXPECT_GE(toBalance, 60);
    EXPECT_LE(toBalance, 61);

    // A purchase: steps of 1,000,000 / 60, the last one cut to the balance on the 61st update.
    user_->AddCoins(1000000);
    for (int update = 1; update <= 61; ++update) {
        hud()->Update();
        const long long expected = update < 61 ? 10000 + 16666LL * update : 1010000;
        ASSERT_EQ(hud()->GetDisplayedCoins(), expected) << "update " << update;
    }
    EXPECT_EQ(hud()->GetCoinRollStep(), 0);

    // A gap below 60 rolls by one; a spend shows at once.
    struct Case {
        long long change;
        int updates;
        long long shownAfterFirst;
    };
    const Case cases[] = {{59, 59, 1010001}, {-500000, 1, 510059}};
    for (const Case& c : cases) {
        user_->AddCoins(c.change);
        hud()->Update();
        EXPECT_EQ(hud()->GetDisplayedCoins(), c.shownAfterFirst) << c.change;
        updates(c.updates - 1);
        EXPECT_EQ(hud()->GetDisplayedCoins(), user_->getCoins()) << c.change;
    }
}

TEST_F(HUDTest, TheCollectFlagFreezesTheAmountUntilItClears) {
    user_->AddCoins(5000);
    updates(61);
    ASSERT_EQ(text(hud()->GetAmountLabel()), "5,000");
    hud()->setIsCollectButtonActive(true);
    user_->AddCoins(6000);
    updates(30);
    EXPECT_EQ(hud()->GetDisplayedCoins(), 5000);
    EXPECT_EQ(text(hud()->GetAmountLabel()), "5,000");
    hud()->setIsCollectButtonActive(false);
    hud()->Update();
    EXPECT_EQ(hud()->GetDisplayedCoins(), 5100);  // the roll starts from the frozen amount
    updates(60);
    EXPECT_EQ(text(hud()->GetAmountLabel()), "11,000");
}

TEST_F(HUDTest, TheAmountLabelUsesTheBarsFormat) {
    const std::pair<long long, const char*> cases[] = {{1234567890, "1.23456B"}, {987654, "987,654"}};
    for (const auto& [balance, shown] : cases) {
        user_->AddCoins(balance - user_->getCoins());
        updates(61);
        EXPECT_EQ(text(hud()->GetAmountLabel()), shown);
    }
}

TEST_F(HUDTest, ANegativeBalanceIsReportedOncePerSpellAndShowsZero) {
    testing_support::NotificationLog reports({kestrane::KEInhouseErrorEvents::AddToQueue()});
    user_->AddCoins(-100);
    updates(10);
    frames(1);  // the reports arrive at the start of a frame
    EXPECT_EQ(reports.entries().size(), 1u);
    EXPECT_EQ(text(hud()->GetAmountLabel()), "0");
    ASSERT_FALSE(reports.entries().empty());
    EXPECT_NE(reports.entries()[0].find("Negetive Coin Balance"), std::string::npos) << reports.entries()[0];

    user_->AddCoins(100);  // back at 0: the spell is over
    updates(5);
    user_->AddCoins(-1);
    updates(5);
    frames(1);
    EXPECT_EQ(reports.entries().size(), 2u);
}

TEST_F(HUDTest, ButtonsFireOnlyForATouchThatStaysOnThem) {
    push(new testing_support::HUDHostScreen());
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    // Stats at (446, 302), Settings at (468, 302): down on one, up on the other runs neither.
    hud()->HandleTouchStart(446, 302);
    hud()->HandleTouchMove(468, 302);
    hud()->HandleTouchEnd(468, 302);
    EXPECT_TRUE(actionsRecorded().empty());
    hud()->HandleTouchStart(446, 302);
    EXPECT_EQ(hud()->GetHUDButtonByName("Stats")->GetFrame(), HUDButton::kFramePressed);
    hud()->HandleTouchEnd(446, 302);
    EXPECT_EQ(actionsRecorded(), std::vector<std::string>{"StatsScreen"});
    EXPECT_EQ(hud()->GetHUDButtonByName("Stats")->GetFrame(), HUDButton::kFrameNormal);

    // With the popup gone, a window tap through the host screen reaches the bar.
    stack()->GetScreenAt(1)->ExitScreen();
    frames(1);
    tapDesign(468, 302);
    EXPECT_EQ(actionsRecorded(), std::vector<std::string>{"SettingsScreen"});
}

TEST_F(HUDTest, ATouchUpThatFiredLeavesNoFocusOnTheLaterButtons) {
    // The widened areas of AmountHolder (145, 302) and BuyCoin (200, 302) overlap at x 186.
    hud()->HandleTouchStart(186, 302);
    HUDButton* buyCoin = hud()->GetHUDButtonByName("BuyCoin");
    ASSERT_TRUE(buyCoin->getFocusOnButton());
    hud()->HandleTouchEnd(186, 302);
    EXPECT_EQ(actionsRecorded().size(), 1u);
    EXPECT_FALSE(buyCoin->getFocusOnButton());
    EXPECT_EQ(buyCoin->GetFrame(), HUDButton::kFrameNormal);
    // A later touch-up on BuyCoin alone had no press.
    hud()->HandleTouchEnd(200, 302);
    EXPECT_EQ(actionsRecorded().size(), 1u);
}

TEST_F(HUDTest, DisablingAndPlacingSetTheButtonAndLogoFrames) {
    // The rewards club off: its button stays greyed out whatever DisableHUD says.
    setHUDSheet("mobileDefaults",
                R"([{"id": 1, "xpFactor": 10, "krcEnabled": false, "giftingActive": false}])");
    kestrane::KEGameDataManager::GetInstance()->setKRCEnabled(false);
    EXPECT_EQ(hud()->GetHUDButtonByName("KRC")->GetFrame(), HUDButton::kFrameDisabled);
    EXPECT_EQ(hud()->GetHUDButtonByName("Gift"), nullptr);  // gifting off: no gift button
    hud()->DisableHUD(true);
    for (engine::Object* button : *hud()->GetButtons()) {
        EXPECT_EQ(static_cast<HUDButton*>(button)->GetFrame(), HUDButton::kFrameDisabled);
    }
    hud()->HandleTouchStart(446, 302);  // a greyed-out button takes no press
    hud()->DisableHUD(false);
    EXPECT_EQ(hud()->GetHUDButtonByName("Stats")->GetFrame(), HUDButton::kFrameNormal);
    EXPECT_EQ(hud()->GetHUDButtonByName("KRC")->GetFrame(), HUDButton::kFrameDisabled);
    EXPECT_EQ(hud()->GetHUDButtonByName("Token")->GetName(), "TokenHolder");  // the first in layout order

    oxb::GameUtils::GetInstance()->setCurrentMachineType(oxb::GameUtils::TypeIceAge);
    struct Case {
        oxb::CurrentScreen screen;
        int homeFrame;
        int logoFrame;
    };
    const Case cases[] = {{oxb::ScreenMachine, 0, 5}, {oxb::ScreenLobby, 2, 0}, {oxb::ScreenNone, 2, 0}};
    for (const Case& c : cases) {
        hud()->SetCurrentScreen(c.screen);
        EXPECT_EQ(hud()->GetHUDButtonByName("Home")->GetFrame(), c.homeFrame) << c.screen;
        EXPECT_EQ(hud()->GetLogo()->GetFrame(), c.logoFrame) << c.screen;
        EXPECT_FLOAT_EQ(hud()->GetLogo()->GetCenterX(), 62.0f) << c.screen;  // frames differ in size
    }
}

TEST_F(HUDTest, TheBackKeyGoesHomeOnlyWhileHomeIsEnabled) {
    struct Case {
        oxb::CurrentScreen screen;
        bool disabled;
        bool home;
    };
    const Case cases[] = {{oxb::ScreenMachine, false, true}, {oxb::ScreenLobby, false, false}};
    for (const Case& c : cases) {
        testing_support::CallJournal::Clear();
        hud()->DisableHUD(c.disabled);
        hud()->SetCurrentScreen(c.screen);  // the lobby greys Home out
        hud()->OnBackButtonClick();
        EXPECT_EQ(testing_support::CallJournal::SequenceOf("TournamentsManager::GetLobbyData") != 0, c.home)
            << c.screen;
    }
    // A machine greys its HUD out while the reels spin: the back key does nothing then.
    testing_support::CallJournal::Clear();
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    hud()->DisableHUD(true);
    hud()->OnBackButtonClick();
    EXPECT_EQ(testing_support::CallJournal::SequenceOf("TournamentsManager::GetLobbyData"), 0u);
    // The rewards-club reminder's close asks for the status popup on the next update, once.
    hud()->OnKRCFBReminderClose();
    updates(2);
    std::size_t statuses = 0;
    for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
        const auto* status = dynamic_cast<const oxb::KRCStatus*>(stack()->GetScreenAt(i));
        statuses += status != nullptr && status->getFromRecord() ? 1 : 0;
    }
    EXPECT_EQ(statuses, 1u);
}

TEST_F(HUDTest, TheDailyBonusCountdownIsATimeOfDayAndZeroActivates) {
    // A second that ticks between reading the time and the update would shift every text.
    engine::Clock::setFixedMilliseconds(1'700'000'000'000);
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    state->setDailyBonusInSync(true);
    kestrane::KEUserDataManager::GetInstance()->SetServerTime(1700000000.0);
    const double now = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    struct Case {
        long long remaining;
        const char* shown;
        bool active;
    };
    const Case cases[] = {{25 * 3600, "01:00:00", false},
                          {61, "00:01:01", false},
                          {0, "00:00:00", true},
                          {-3600, "00:00:00", true}};
    for (const Case& c : cases) {
        state->setDailyBonusActive(false);
        state->setNextDailyBonusTime(static_cast<long long>(now) + c.remaining);
        hud()->Update();
        EXPECT_EQ(hud()->getTimeRemainingForDailyBonus(), c.shown) << c.remaining;
        EXPECT_EQ(state->getDailyBonusActive(), c.active) << c.remaining;
    }
}

// The lobby draws neither the meter nor the token digits; a machine draws both.
TEST_F(HUDTest, TheLobbyLeavesOutTheMeterAndTheDigits) {
    user_->AddTokens(7);
    setProgress(4, 800);  // half of level 4's span: the fill's lower half
    push(new testing_support::HUDHostScreen());
    const oxb::CurrentScreen screens[] = {oxb::ScreenLobby, oxb::ScreenMachine};
    for (oxb::CurrentScreen screen : screens) {
        hud()->SetCurrentScreen(screen);
        frames(1);
        readBack();
        const bool machine = screen == oxb::ScreenMachine;
        // The fill (orange, fire) at the meter's lower part, the digit 7 at the digits' centre.
        EXPECT_EQ(testing_support::rgbNear(designPixel(262, 294), 255, 128, 0, 8), machine) << screen;
        EXPECT_EQ(testing_support::rgbNear(designPixel(345, 270), 250, 150, 60, 8), machine) << screen;
        EXPECT_EQ(text(hud()->GetVersionLabel()).substr(0, 1), "v");
        // The level text is drawn in both.
        EXPECT_TRUE(testing_support::rgbNear(designPixel(213, 306), 90, 60, 30, 8)) << screen;
    }
}

// What one drawn frame showed: the labels' texts and the token digit sprites.
class DrawnTexts : public lumora::LMRDrawProbe {
public:
    DrawnTexts() { Install(this); }
    ~DrawnTexts() override { Install(nullptr); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    void Picture(const lumora::LMRBasicObject&, const std::string& frame, const engine::Rect&) override {
        digits += frame.find("HUD/Numbers") == 0 ? 1 : 0;
    }
    void Label(const lumora::LMRBasicObject&, const std::string& text, const engine::Rect&) override {
        labels.push_back(text);
    }
    int count(const std::string& text) const {
        return static_cast<int>(std::count(labels.begin(), labels.end(), text));
    }

    std::vector<std::string> labels;
    int digits = 0;
};

TEST_F(HUDTest, TheTokenCountIsDrawnOnceOnEveryScreen) {
    user_->AddTokens(47 - user_->getTokens());
    push(new testing_support::HUDHostScreen());
    // A machine shows the count by its digit row, the lobby (where the row is left out) by its label.
    const struct {
        oxb::CurrentScreen screen;
        int labels;
        int digits;
    } cases[] = {{oxb::ScreenLobby, 1, 0}, {oxb::ScreenMachine, 0, 2}};
    for (const auto& c : cases) {
        hud()->SetCurrentScreen(c.screen);
        DrawnTexts drawn;
        frames(1);
        EXPECT_EQ(drawn.count("47"), c.labels) << c.screen;
        EXPECT_EQ(drawn.digits, c.digits) << c.screen;
    }
}

TEST_F(HUDTest, ALargeLevelShrinksToItsPlaceAndASmallOneKeepsItsSize) {
    // The fixture's level label is 40 points wide. The bar is laid out first: laying out sets the
    // record's level from its experience.
    hud();
    const struct {
        int level;
        bool shrunk;
    } cases[] = {{7, false}, {123456, true}, {42, false}};
    for (const auto& c : cases) {
        user_->setLevel(c.level);
        hud()->SetDisplayLevel();
        const lumora::LMRBMFontLabel* label = hud()->GetLevelLabel();
        ASSERT_EQ(text(label), std::to_string(c.level));
        EXPECT_LE(label->GetLabelRect().size.width, 40.0f + 0.01f) << c.level;
        EXPECT_EQ(label->GetScale() < 0.999f, c.shrunk) << c.level;
        // Shrunk or not, it stays centred on its place.
        EXPECT_NEAR(label->GetCenterX(), 226.0f, 0.5f) << c.level;
    }
}

TEST_F(HUDTest, AMissingLayoutIsLoggedOnceAndTheBarStillRuns) {
    engine::FileUtils::setAssetFolders({GLH_SHELL_FONTS_DIR});
    testing_support::LogCapture log;
    user_->AddCoins(6000);
    updates(61);
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    hud()->DisableHUD(true);
    hud()->HandleTouchStart(446, 302);
    hud()->HandleTouchEnd(446, 302);
    hud()->OnHitXPIncrimentSymbol(100, 100);
    hud()->Draw();
    EXPECT_EQ(hud()->GetDisplayedCoins(), 6000);
    EXPECT_EQ(log.count("HUD_layout_iPhone4.json"), 1u);
}

}  // namespace
