// The daily bonus pick game in process, over the HUD's host screen with the shell fixture's layout:
// the seeded shuffle against the python3 reference, the frames from the third pick to the drained
// fountain, which touches pick, and the one crediting of the win whichever way the popup goes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/Emerald.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/social/FBLoginScreen.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using oxb::DailyBonusScreen;
using oxb::GameUtils;

constexpr long long kNow = 1800000000;
constexpr double kServerNow = 1800000000.75;  // the next bonus time takes the whole part
constexpr int kDuration = 86400;
const std::string kCelebrationSound = "playEffect scratch_card_win_celebration.wav once";

// A sheet row "value1".."value18" of the given values, with the key and value of its level.
std::string valuesRow(const std::vector<int>& values, const std::string& level) {
    std::string row = "{" + level;
    for (std::size_t i = 0; i < values.size(); ++i) {
        row += R"(,"value)" + std::to_string(i + 1) + R"(":")" + std::to_string(values[i]) + R"(")";
    }
    return row + "}";
}

std::vector<int> rising(int step) {
    std::vector<int> values;
    for (int i = 1; i <= 18; ++i) {
        values.push_back(step * i);
    }
    return values;
}

class DailyBonusScreenTest : public testing_support::HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        prepare();
    }
    // The server clock, the duration, both prize tables and an active bonus in sync at level 1.
    void prepare() {
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(kServerNow);
        testing_support::setHUDSheet("mobileDefaults",
                                     R"([{"id":1,"xpFactor":10,"giftingActive":true,"dailyBonusTime":")" +
                                         std::to_string(kDuration) + R"("}])");
        setTables(rising(100), rising(1000));
        GameUtils* state = GameUtils::GetInstance();
        state->setDailyBonusInSync(true);
        state->setDailyBonusActive(true);
        user_->setLevel(1);
    }
    void TearDown() override {
        engine::Clock::useSystemTime();
        HUDTest::TearDown();
    }
    static void setTables(const std::vector<int>& free, const std::vector<int>& paid) {
        testing_support::setHUDSheet("dailyFreeScratcherValues",
                                     "[" + valuesRow(free, R"("Level":"1")") + "]");
        testing_support::setHUDSheet("dailyPaidScratcherValues", "[" + valuesRow(paid, R"("id":"1")") + "]");
    }
    // The popup over the HUD's host screen, grown in.
    DailyBonusScreen* open() {
        push(new testing_support::HUDHostScreen());
        DailyBonusScreen* popup = push(new DailyBonusScreen());
        frames(oxb::PopUp::kTweenInUpdates + 1);
        return popup;
    }
    static void tapAt(const lumora::LMRBasicObject* object) {
        tapDesign(object->GetCenterX(), object->GetCenterY());
    }
    // Right of the centre, so that the second of the overlapping pair takes its own touch.
    static void pick(DailyBonusScreen* popup, std::size_t emerald) {
        const lumora::LMRBasicObject* picture = popup->GetEmerald(emerald)->GetPicture();
        tapDesign(picture->GetCenterX() + 5.0f, picture->GetCenterY());
    }
    // Three picks of emeralds 2, 3 and 4 (apart from the overlapping pair).
    static void pickThree(DailyBonusScreen* popup) {
        for (std::size_t e = 2; e < 5; ++e) {
            pick(popup, e);
        }
    }
    static int shownCount(const DailyBonusScreen* popup) {
        int count = 0;
        for (std::size_t e = 0; e < popup->GetEmeralds()->count(); ++e) {
            count += popup->GetEmerald(e)->IsRevealed() ? 1 : 0;
        }
        return count;
    }
    static oxb::GHButton* closeButton(const DailyBonusScreen* popup) { return popup->GetCloseButton(); }
    static bool enabled(const oxb::GHButton* button) {
        return button->getCurrentState() != oxb::ButtonDisabled;
    }
    // Frames until the fountain has drained (the close button comes back), at most `limit`.
    static int untilDrained(DailyBonusScreen* popup, int limit = 2000) {
        int count = 0;
        while (!popup->GetFountainCoins()->empty() && count < limit) {
            frames(1);
            ++count;
        }
        return count;
    }
    // Each coin source as its name and amount.
    std::vector<std::string> coinSources() const { return analytics_->inHouse("economy|source_coins", 2); }
};

TEST_F(DailyBonusScreenTest, TheSeededShuffleIsTheReferenceShuffle) {
    const std::vector<int> table = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90};
    struct Case {
        const char* name;
        std::vector<int> values;
        bool throughTheScreen;
    };
    const Case cases[] = {
        {"the level's table", table, true},
        // A short table shuffles what it has and fills the rest with 0; it never reads past the table.
        {"seven values", {7, 14, 21, 28, 35, 42, 49}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--places", "18", "9001"};
        for (int value : c.values) {
            arguments.push_back(std::to_string(value));
        }
        const testing_support::ReferenceResult reference =
            testing_support::runPythonReference("instant_money_shuffle.py", arguments);
        ASSERT_EQ(reference.exitCode, 0) << reference.output;
        const std::vector<std::string> lines = testing_support::outputLines(reference.output);
        std::vector<int> got;
        testing_support::LogCapture log;
        engine::Random::seedAll(9001);
        if (c.throughTheScreen) {
            setTables(c.values, rising(1));
            DailyBonusScreen* popup = open();
            ASSERT_EQ(popup->GetEmeralds()->count(), 18u);  // the fixture's nineteenth is not made
            EXPECT_TRUE(log.contains("emerald 19 of the layout has no prize"));
            for (std::size_t e = 0; e < 18; ++e) {
                got.push_back(popup->GetEmerald(e)->GetValue());
            }
            testing_support::ScreenStackScope::reset();
        } else {
            auto* values = engine::autoreleased(new engine::Array());
            for (int value : c.values) {
                values->addObject(lumora::LMRString::createWithInt(value));
            }
            DailyBonusScreen::ShuffleValues(values);
            ASSERT_EQ(values->count(), 18u);
            for (engine::Object* value : *values) {
                got.push_back(static_cast<engine::String*>(value)->intValue());
            }
        }
        for (std::size_t e = 0; e < 18; ++e) {
            const int expected = e < c.values.size() ? std::stoi(lines[e]) : 0;
            EXPECT_EQ(got[e], expected) << e;
        }
    }
}

// Frames after the third pick: the others show at 40, revealing starts at 99, the celebration and
// its sound at 149; the zoom takes 60 steps; the win rolls up by a sixtieth of what is left (the whole
// rest below 1); the fountain keeps all its coins until the roll-up ends and the close button comes
// back when it has drained. A win of 0 has rolled up already when the celebration starts.
TEST_F(DailyBonusScreenTest, TheRevealCelebrationRollUpAndFountainFollowTheirFrames) {
    for (const int value : {1900, 0}) {
        SCOPED_TRACE(value);
        testing_support::ScreenStackScope::reset();
        GameUtils::GetInstance()->setDailyBonusActive(true);
        setTables(std::vector<int>(18, value), rising(1));
        DailyBonusScreen* popup = open();
        pickThree(popup);
        ASSERT_EQ(popup->GetPicks(), 3);
        const int total = 3 * value;
        ASSERT_EQ(popup->GetTotal(), total);
        EXPECT_FALSE(enabled(closeButton(popup)));
        const int soundsBefore = testing_support::soundCallCount(kCelebrationSound);
        int shownAt = 0, revealingAt = 0, celebratingAt = 0, soundAt = 0, zoomStartAt = 0, zoomDoneAt = 0;
        int frame = 0;
        for (; frame < 400 && zoomDoneAt == 0;) {
            frames(1);
            ++frame;
            if (shownAt == 0 && shownCount(popup) == 18) {
                shownAt = frame;
            }
            if (revealingAt == 0 && popup->IsRevealing()) {
                revealingAt = frame;
            }
            if (celebratingAt == 0 && popup->IsCelebrating()) {
                celebratingAt = frame;
                EXPECT_EQ(popup->GetShownAmount(), std::min(total, total / 60 >= 1 ? total / 60 : total));
            }
            if (soundAt == 0 && testing_support::soundCallCount(kCelebrationSound) == soundsBefore + 1) {
                soundAt = frame;
            }
            if (zoomStartAt == 0 && popup->GetZoom() != 0.0f) {
                zoomStartAt = frame;
            }
            if (popup->GetZoom() == 2.0f) {
                zoomDoneAt = frame;
            }
            if (total > 0) {
                EXPECT_EQ(popup->GetFountainCoins()->count(), 60u);  // nothing leaves while rolling up
            }
        }
        EXPECT_EQ(shownAt, 40);
        EXPECT_EQ(revealingAt, 99);
        EXPECT_EQ(celebratingAt, 149);
        EXPECT_EQ(soundAt, 149);
        EXPECT_EQ(zoomDoneAt - zoomStartAt + 1, DailyBonusScreen::kZoomSteps);

        // The roll-up from where it stands, step by step, against its rule.
        int expected = popup->GetShownAmount();
        while (popup->GetShownAmount() != total && frame < 2000) {
            if (expected < total) {
                float step = static_cast<float>(total - expected) / 60.0f;
                step = step < 1.0f ? static_cast<float>(total - expected) : step;
                expected = std::min(total, static_cast<int>(static_cast<float>(expected) + step));
            }
            EXPECT_EQ(popup->GetFountainCoins()->count(), 60u);  // refilled while rolling
            EXPECT_FALSE(enabled(closeButton(popup)));
            frames(1);
            ++frame;
            ASSERT_EQ(popup->GetShownAmount(), expected) << frame;
        }
        EXPECT_EQ(text(popup->GetScoreLabel()), GameUtils::FormatNumberWithComma(total));
        const int drained = untilDrained(popup);
        EXPECT_GT(drained, 0);
        EXPECT_LT(drained, 1000);
        EXPECT_TRUE(enabled(closeButton(popup)));
        EXPECT_TRUE(enabled(popup->GetCollectButton()));
    }
}

// The first emerald in list order that holds the point takes the touch; a revealed one passes it on.
// No fourth pick, none while the popup grows or shrinks, none while the bonus is not active; a touch
// in the roll-up jumps to the total only once half of it shows.
TEST_F(DailyBonusScreenTest, WhichTouchesPick) {
    push(new testing_support::HUDHostScreen());
    DailyBonusScreen* growing = push(new DailyBonusScreen());
    frames(3);
    ASSERT_TRUE(growing->IsTweening());
    pick(growing, 5);
    EXPECT_EQ(growing->GetPicks(), 0);
    frames(oxb::PopUp::kTweenInUpdates);
    // Emeralds 0 (140, 190) and 1 (150, 190) overlap between x 140 and 150.
    tapDesign(146, 190);
    EXPECT_TRUE(growing->GetEmerald(0)->IsRevealed());
    EXPECT_FALSE(growing->GetEmerald(1)->IsRevealed());
    tapDesign(146, 190);
    EXPECT_TRUE(growing->GetEmerald(1)->IsRevealed());
    EXPECT_EQ(growing->GetPicks(), 2);
    EXPECT_EQ(growing->GetBlastParticles()->count(), 14u);
    EXPECT_TRUE(GameUtils::GetInstance()->getDailyBonusInProgress());
    // The back key does nothing while the close button is off.
    backKey();
    frames(1);
    EXPECT_FALSE(growing->IsClosing());
    pick(growing, 7);
    pick(growing, 8);
    EXPECT_EQ(growing->GetPicks(), 3);
    EXPECT_FALSE(growing->GetEmerald(8)->IsRevealed());
    const int total = growing->GetEmerald(0)->GetValue() + growing->GetEmerald(1)->GetValue() +
                      growing->GetEmerald(7)->GetValue();
    EXPECT_EQ(growing->GetTotal(), total);
    EXPECT_FALSE(GameUtils::GetInstance()->getDailyBonusInProgress());
    EXPECT_EQ(coinSources(), std::vector<std::string>{"daily_bonus_free|" + std::to_string(total)});

    testing_support::ScreenStackScope::reset();
    GameUtils::GetInstance()->setDailyBonusActive(true);
    DailyBonusScreen* shrinking = open();
    backKey();
    frames(1);
    ASSERT_TRUE(shrinking->IsClosing());
    pick(shrinking, 5);
    EXPECT_EQ(shrinking->GetPicks(), 0);

    testing_support::ScreenStackScope::reset();
    GameUtils::GetInstance()->setDailyBonusActive(false);
    GameUtils::GetInstance()->setNextDailyBonusTime(kNow + 600);  // else the HUD makes it active again
    DailyBonusScreen* waiting = open();
    pick(waiting, 5);
    EXPECT_EQ(waiting->GetPicks(), 0);
    EXPECT_FALSE(waiting->GetEmerald(5)->IsRevealed());

    // Three picks of 600,000: the roll-up is long enough to touch in both halves.
    testing_support::ScreenStackScope::reset();
    GameUtils::GetInstance()->setDailyBonusActive(true);
    setTables(std::vector<int>(18, 600000), rising(1));
    DailyBonusScreen* rolling = open();
    pickThree(rolling);
    while (!rolling->IsCelebrating()) {
        frames(1);
    }
    frames(5);
    const int early = rolling->GetShownAmount();
    ASSERT_LT(early, 900000);
    tapDesign(60, 60);
    EXPECT_EQ(rolling->GetShownAmount(), early);
    while (rolling->GetShownAmount() < 900000) {
        frames(1);
    }
    ASSERT_LT(rolling->GetShownAmount(), 1800000);
    tapDesign(60, 60);
    EXPECT_EQ(rolling->GetShownAmount(), 1800000);
    EXPECT_EQ(text(rolling->GetScoreLabel()), "1,800,000");
}

// Collect, the close button and the back key in any order credit the win once, with the next bonus
// time, the flags, the settings and the offsets; a bought game plays its own table and reports
// "daily_bonus_paid"; Collect's five coins close the popup within 52 frames of the press.
TEST_F(DailyBonusScreenTest, TheWinIsCreditedOnceWhicheverWayThePopupGoes) {
    enum Step { Collect, CloseButton, BackKey };
    struct Case {
        const char* name;
        bool bought;
        std::vector<Step> steps;
        int total;
        const char* source;
    };
    const Case cases[] = {
        {"collect", false, {Collect}, 100 + 200 + 300, "daily_bonus_free"},
        {"collect then back and close", false, {Collect, BackKey, CloseButton}, 600, "daily_bonus_free"},
        {"close without collect", false, {CloseButton, Collect}, 600, "daily_bonus_free"},
        {"back key without collect", false, {BackKey, BackKey}, 600, "daily_bonus_free"},
        {"bought, collect", true, {Collect, CloseButton}, 1000 + 2000 + 3000, "daily_bonus_paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeHUDPlayerAndReinstall();
        testing_support::ScreenStackScope::reset();
        prepare();
        if (c.bought) {
            user_->SetDailyBonusPurchasedFlag(true);
        }
        engine::Random::seedAll(3);
        DailyBonusScreen* popup = open();
        ASSERT_EQ(popup->isBought(), c.bought);
        // The emeralds holding the table's first three values, wherever the shuffle put them.
        const int unit = c.bought ? 1000 : 100;
        for (int value = unit; value <= 3 * unit; value += unit) {
            for (std::size_t e = 0; e < 18; ++e) {
                if (popup->GetEmerald(e)->GetValue() == value) {
                    pick(popup, e);
                    break;
                }
            }
        }
        ASSERT_EQ(popup->GetTotal(), c.total);
        const long long before = user_->getCoins();
        while (!popup->IsCelebrating()) {
            frames(1);
        }
        untilDrained(popup);
        ASSERT_TRUE(enabled(closeButton(popup)));
        int pressedAt = -1;
        int frame = 0;
        for (Step step : c.steps) {
            if (step == Collect) {
                tapAt(popup->GetCollectButton());
                if (frame == 0) {
                    pressedAt = 0;
                    EXPECT_EQ(popup->GetFlyingCoins()->count(), 5u);
                }
            } else if (step == CloseButton) {
                tapAt(closeButton(popup));
            } else {
                backKey();
            }
            frames(1);
            ++frame;
        }
        while (testing_support::isStacked(popup) && frame < 200) {
            frames(1);
            ++frame;
        }
        EXPECT_FALSE(testing_support::isStacked(popup));
        if (c.steps.front() == Collect) {
            // 52 frames of the last coin's flight, the frame that drops it and the shrinking away.
            EXPECT_LE(frame - pressedAt, 52 + 1 + oxb::PopUp::kTweenOutUpdates + 2);
        }
        EXPECT_EQ(user_->getCoins(), before + c.total);
        GameUtils* state = GameUtils::GetInstance();
        EXPECT_EQ(state->getNextDailyBonusTime(), static_cast<long long>(std::floor(kServerNow + kDuration)));
        EXPECT_FALSE(state->getDailyBonusActive());
        EXPECT_FALSE(state->getDailyBonusInProgress());
        EXPECT_FALSE(user_->getdailyBonusIsPurchased());
        EXPECT_EQ(coinSources(),
                  std::vector<std::string>{std::string(c.source) + "|" + std::to_string(c.total)});
    }
}

// Signed in, the share is chosen at the celebration and closing posts the "f_4" feed once; a guest
// has no Share button in the touch list and posts nothing.
TEST_F(DailyBonusScreenTest, TheShareChoicePostsTheWinOnClosing) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        testing_support::ScreenStackScope::reset();
        GameUtils::GetInstance()->setDailyBonusActive(true);
        testing_support::setSocialSession(signedIn);
        setTables(std::vector<int>(18, 400), rising(1));
        DailyBonusScreen* popup = open();
        const engine::Array* touchable = popup->GetInteractiveList();
        bool shareListed = false;
        for (engine::Object* button : *touchable) {
            shareListed = shareListed || button == popup->GetShareButton();
        }
        EXPECT_EQ(shareListed, signedIn);
        pickThree(popup);
        while (!popup->IsCelebrating()) {
            frames(1);
        }
        EXPECT_EQ(popup->IsShareChosen(), signedIn);
        const std::size_t postsBefore = testing_support::publishedPosts().size();
        untilDrained(popup);
        tapAt(popup->GetCollectButton());
        frames(80);
        EXPECT_FALSE(testing_support::isStacked(popup));
        EXPECT_EQ(testing_support::publishedPosts().size() - postsBefore, signedIn ? 1u : 0u);
    }
}

// While the free game waits: the countdown from the HUD's clock, the offer with the store's price
// and BuyNow, and no picks; without the store product neither the offer nor BuyNow shows.
TEST_F(DailyBonusScreenTest, TheWaitingPopupCountsDownAndSellsTheBoughtGame) {
    GameUtils* state = GameUtils::GetInstance();
    state->setDailyBonusActive(false);
    state->setNextDailyBonusTime(kNow + 3661);
    kestrane::KEInAppManager::GetInstance()->setPackageName("com.kestrane.glimmerhall.");
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        testing_support::ScreenStackScope::reset();
        lumora::InAppHelper::DropInstanceForTesting();
        if (listed) {
            auto* product = engine::autoreleased(new lumora::InAppProduct());
            product->setProductIdentifier("com.kestrane.glimmerhall.dailyscratchers");
            product->setPrice(1.99f);
            product->setCurrencyCode("USD");
            lumora::InAppHelper::GetInstance()->GetInAppProductsArray()->addObject(product);
        }
        DailyBonusScreen* popup = open();
        EXPECT_EQ(popup->HasOffer(), listed);
        EXPECT_EQ(text(popup->GetStatusLabel()),
                  "Next Bonus Game In\n" + hud()->getTimeRemainingForDailyBonus());
        EXPECT_EQ(hud()->getTimeRemainingForDailyBonus().substr(0, 7), "01:01:0");
        EXPECT_EQ(popup->GetBuyButton()->IsVisible(), listed);
        if (listed) {
            EXPECT_EQ(text(popup->GetOfferLabel()), " Play now with 10x multiplier for 1.99 USD !");
        }
        pick(popup, 4);
        EXPECT_EQ(popup->GetPicks(), 0);
    }
}

// The bought game's purchase results of the earlier path, delivered to the waiting popup as that
// path would once BuyNow turned touches off: a failure is reported with the sheet's price and lets
// touches on; a success marks the game bought, counts its price as an in-game purchase and confirms
// its club points, and that confirmation's close opens the bought game in this popup's place.
TEST_F(DailyBonusScreenTest, TheBoughtGamesPurchaseResultsReportOrOpenTheBoughtGame) {
    testing_support::setHUDSheet("inAppPurchase", R"([{"id":"dailyscratchers","price":2.99,"value":0}])");
    GameUtils* state = GameUtils::GetInstance();
    state->setDailyBonusActive(false);
    state->setNextDailyBonusTime(kNow + 3661);
    testing_support::AnalyticsRecording analytics;
    DailyBonusScreen* popup = open();
    ASSERT_FALSE(popup->isBought());

    state->setGlobalTouchState(false);
    auto* failure = engine::autoreleased(new lumora::InAppPaymentTransaction());
    failure->setProductIdentifier("com.kestrane.dailyscratchers");
    failure->setTransactionErrorDescription("card declined");
    popup->OnPurchaseFailed(failure);
    EXPECT_TRUE(state->getGlobalTouchState());
    EXPECT_EQ(
        analytics
            .linesOf(
                "inhouse Track economy|purchase_dailyscratchers|fail|com.kestrane.dailyscratchers||2.99|")
            .size(),
        1u);
    EXPECT_FALSE(user_->getdailyBonusIsPurchased());
    EXPECT_EQ(stack()->GetScreenAt(stack()->GetScreenCount() - 1), popup);

    state->setGlobalTouchState(false);
    const int purchases = user_->getMonetizationCount();
    const float factor = user_->getMonetizationFactor();
    popup->OnPurchaseCompletion(nullptr);
    EXPECT_TRUE(state->getGlobalTouchState());
    EXPECT_TRUE(user_->getdailyBonusIsPurchased());
    EXPECT_EQ(user_->getMonetizationCount(), purchases + 1);
    EXPECT_FLOAT_EQ(user_->getMonetizationFactor(),
                    factor + oxb::GameData::GetInstance()->GetInGameItemMonetizationFactor() * 2.99f);
    auto* confirmation =
        dynamic_cast<oxb::PurchaseConfirmationScreen*>(stack()->GetScreenAt(stack()->GetScreenCount() - 1));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->getName(), DailyBonusScreen::kPack);
    EXPECT_EQ(confirmation->getCoins(), 0);
    EXPECT_EQ(confirmation->getPoints(), oxb::GameData::GetInstance()->GetKRCBonusOfPurchase(2.99f));
    EXPECT_FALSE(state->getDailyBonusActive()) << "active only once the confirmation has gone";
    frames(oxb::PopUp::kTweenInUpdates + 1);
    confirmation->ClosePopUp();
    frames(oxb::PopUp::kTweenOutUpdates + 3);
    EXPECT_TRUE(state->getDailyBonusActive());
    EXPECT_FALSE(testing_support::isStacked(confirmation));
    EXPECT_TRUE(popup->IsClosing());
    frames(oxb::PopUp::kTweenOutUpdates + 3);  // it shrinks under the new game
    EXPECT_FALSE(testing_support::isStacked(popup));
    auto* bought = dynamic_cast<DailyBonusScreen*>(stack()->GetScreenAt(stack()->GetScreenCount() - 1));
    ASSERT_NE(bought, nullptr);
    EXPECT_TRUE(bought->isBought());
}

}  // namespace
