// The purchase confirmation and the why-no-purchase survey on the pack's own layouts: which
// pictures and texts a purchase brings, what loading credits, and how the survey takes its answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/offers/GLHSurveyPopUp.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/platform/TapjoyAdapter.h"
#include "game/shell/base/GHButton.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "tests/shell/GamePackSupport.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using oxb::GLHSurveyPopUp;
using oxb::PurchaseConfirmationScreen;

// The laid-out pictures of the confirmation, by name, in layout order.
std::vector<std::string> pictures(const PurchaseConfirmationScreen* popup) {
    // Keeps layout order and repeats, so a layout that places "Coins" twice gives two entries.
    // Labels, buttons, hidden objects and the "Panel" background are left out, which is how a logo
    // that is laid out but hidden drops from the list.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < popup->GetLayoutObjectCount(); ++i) {
        const lumora::LMRBasicObject* object = popup->GetLayoutObjectAt(i);
        if (dynamic_cast<const lumora::LMRBMFontLabel*>(object) == nullptr &&
            dynamic_cast<const oxb::GHButton*>(object) == nullptr && object->IsVisible() &&
            object->GetName() != "Panel") {
            names.push_back(object->GetName());
        }
    }
    return names;
}

// Walks the display children rather than the layout objects that pictures() reads, so the order of
// the texts is the display order. A label whose engine label is still null has no string to read
// and is skipped.
std::vector<std::string> shownTexts(const lumora::DisplayContainer* popup) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < popup->displayChildCount(); ++i) {
        const auto* label = dynamic_cast<const lumora::LMRBMFontLabel*>(popup->displayChildAt(i));
        if (label != nullptr && label->IsVisible() && label->getEngineLabel() != nullptr) {
            texts.push_back(label->getEngineLabel()->string());
        }
    }
    return texts;
}

}  // namespace

class PurchaseConfirmationTest : public testing_support::HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        // Comes before any test opens a popup, so that the layouts loaded afterwards are the
        // pack's.
        testing_support::putGamePackFirst();
    }
    // Runs the whole opening tween and two frames more, so callers check a popup at rest. Being a
    // template, it hands back the concrete type and its methods need no cast.
    template <typename Popup>
    Popup* open(Popup* popup) {
        push(popup);
        frames(oxb::PopUp::kTweenInUpdates + 2);
        return popup;
    }
    // A failed ASSERT_TRUE returns from this helper only; the calling test is marked failed but
    // goes on.
    void shoot(const std::string& name) { ASSERT_TRUE(testing_support::keepShot(gl_, documents_, name)); }
    // The club's point sources as in-house records, the coin sources as their name, amount and
    // Kontagent kind, and the survey's answers as the main Kontagent adapter gets them (kind, action).
    std::vector<std::string> pointSources() const {
        return analytics_->linesOf("inhouse Track kestranerewards|source_");
    }
    std::vector<std::string> coinSources() const { return analytics_->inHouse("economy|source_coins", 2); }
    std::vector<std::string> surveyAnswers() const {
        std::vector<std::string> answers;
        for (const std::string& rest : analytics_->textsAfter("kontagent LogEvent main|gui|survey_popup|")) {
            // Cuts the record at its second bar. In "open|Support_Ticket|..." the first bar is at
            // 4, the search resumes at 5 and finds the next at 19, so the first 19 characters
            // stay. With no second bar, find gives npos and the whole text is kept.
            answers.push_back(rest.substr(0, rest.find('|', rest.find('|') + 1)));
        }
        return answers;
    }
};

TEST_F(PurchaseConfirmationTest, ThePicturesAndTextsFollowWhatArrived) {
    struct Case {
        const char* name;
        int coins, tokens, points;
        std::vector<std::string> pictures;
        std::vector<std::string> texts;
    };
    const std::string title = "Your Purchase was Successfull!";
    // Both lists are compared whole, so order and repeats count. Amounts are grouped by thousands:
    // 1250 points must read "1,250 POINTS".
    const std::vector<Case> cases = {
        {"a bundle with points",
         100000,
         10,
         30,
         {"Coins", "Plus", "Tokens", "KRC_Logo"},
         {title, "CONGRATULATIONS!", "100,000 COINS", "10 TOKENS", "30 POINTS"}},
        {"tokens with points",
         0,
         15,
         20,
         {"Tokens", "KRC_Logo"},
         {title, "CONGRATULATIONS!", "15 TOKENS", "20 POINTS"}},
        {"coins with points",
         55000,
         0,
         1250,
         {"Coins", "KRC_Logo"},
         {title, "CONGRATULATIONS!", "55,000 COINS", "1,250 POINTS"}},
        {"the bought daily bonus", 0, 0, 30, {"KRC_Logo"}, {title, "CONGRATULATIONS!", "30 POINTS"}},
        // Both the coin pieces and the plain ones: the same pictures in the same places.
        {"coins without points",
         20000,
         0,
         0,
         {"Coins", "KRC_Logo", "BirdFlap", "Coins", "KRC_Logo"},
         {title, "CONGRATULATIONS!", "20,000 COINS", "0 POINTS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh in each case because the same user keeps the points of the earlier ones:
        // after the first case's 30, the second must add just its own 20.
        const double points = user_->getRewardPoints();
        auto* popup = open(new PurchaseConfirmationScreen(c.coins, c.tokens, c.points, "pack_id"));
        EXPECT_EQ(pictures(popup), c.pictures);
        EXPECT_EQ(shownTexts(popup), c.texts);
        // Club points only for a purchase that brings some; the purchase itself the HUD credited.
        EXPECT_DOUBLE_EQ(user_->getRewardPoints(), points + c.points);
        EXPECT_EQ(pointSources().size(), c.points > 0 ? 1u : 0u);
        // Guards back(), which is undefined on an empty vector.
        if (c.points > 0) {
            EXPECT_EQ(pointSources().back().find("pack_id") != std::string::npos, true);
        }
        // A layout without the bird gives null here and skips the angle check.
        if (lumora::LMRBasicObject* bird = popup->GetLayoutObjectByName("BirdFlap")) {
            EXPECT_FLOAT_EQ(bird->GetRotation(), -15.0f);
        }
        // The name is a plain char pointer, so it is wrapped in a string to compare the text and
        // not the address.
        if (std::string(c.name) == "a bundle with points")
            shoot("confirmation-bundle");
        // Takes this popup away before the next case opens its own; the record is then cleared so
        // that the source count of 0 or 1 holds per case.
        popup->ExitScreen();
        frames(2);
        analytics_->clear();
    }
}

// Unlike a store purchase, whose coins the HUD has already credited, this confirmation adds the
// 250 coins itself while it loads.
TEST_F(PurchaseConfirmationTest, AnOfferWallRewardCreditsWhatItShowsOnce) {
    const long long coins = user_->getCoins();
    auto* popup = open(new PurchaseConfirmationScreen(250, 0, 0, PurchaseConfirmationScreen::kOfferWallName));
    EXPECT_EQ(shownTexts(popup),
              (std::vector<std::string>{"YOU HAVE EARNED", "CONGRATULATIONS!", "250 COINS"}));
    // The same pieces as for coins without points, less the two logos.
    EXPECT_EQ(pictures(popup), (std::vector<std::string>{"Coins", "BirdFlap", "Coins"}));  // the logos hidden
    const lumora::LMRBMFontLabel* label = testing_support::bitmapLabelWithText(popup, "250 COINS");
    ASSERT_NE(label, nullptr);
    // The hidden logo can still be found by name, and its centre is where the coin text must
    // stand.
    EXPECT_FLOAT_EQ(label->GetOrigin().x, popup->GetLayoutObjectByName("KRC_Logo")->GetCenterX());
    EXPECT_FLOAT_EQ(label->GetScale(), 1.2f);
    EXPECT_EQ(user_->getCoins(), coins + 250);
    // Comparing the whole list also proves that the reward was recorded just once.
    EXPECT_EQ(coinSources(), std::vector<std::string>{"tapjoy_reward|250"});
    EXPECT_EQ(
        analytics_->linesOf("kontagent LogEvent main|economy|source_free_onetime|source_coins|tapjoy_reward|")
            .size(),
        1u);
    shoot("confirmation-offer-wall");
    // Loading again (a reload of the same popup) credits nothing more.
    popup->LoadContent();
    EXPECT_EQ(user_->getCoins(), coins + 250);
    EXPECT_EQ(coinSources().size(), 1u);
}

TEST_F(PurchaseConfirmationTest, TheSurveyTakesTheFirstAnswerAndClosesFiftyFramesLater) {
    auto* survey = open(new GLHSurveyPopUp());
    for (const char* tick : {"IWasNeverTick", "IWasJustTick", "ThePricesTick", "MyTransactionTick"}) {
        EXPECT_FALSE(survey->GetLayoutObjectByName(tick)->IsVisible()) << tick;
    }
    EXPECT_NE(testing_support::bitmapLabelWithText(survey, "I was just browsing."), nullptr);
    shoot("survey-open");
    // Contact first: the ticket opens and the survey stays for an answer.
    survey->GetGHButtonByName("ContactBtn")->ProcessButton();
    survey->JustBrowsing();
    survey->PriceOrAmountsWrong();  // a second answer counts for nothing
    // The contact click leaves a record of its own but does not use up the answer, so two entries
    // are expected and the price answer adds none.
    EXPECT_EQ(surveyAnswers(),
              (std::vector<std::string>{"open|Support_Ticket", "click|click_just_browsing"}));
    EXPECT_TRUE(survey->GetLayoutObjectByName("IWasJustTick")->IsVisible());
    EXPECT_FALSE(survey->GetLayoutObjectByName("ThePricesTick")->IsVisible());
    EXPECT_EQ(survey->GetGHButtonByName("IWasJustBtn")->getCurrentState(), oxb::ButtonDisabled);
    frames(1);
    shoot("survey-answered");
    // With the single frame before the picture this makes fifty, the last count at which the
    // survey must still be open.
    frames(49);
    EXPECT_FALSE(survey->IsClosing()) << "fifty frames drawn";
    frames(1);
    EXPECT_TRUE(survey->IsClosing()) << "the 51st";
    // Closing only starts the tween out; the survey leaves the stack once that has run.
    frames(oxb::PopUp::kTweenOutUpdates + 2);
    EXPECT_FALSE(testing_support::isStacked(survey));
}

// The tap lands at x = 415, 20 points from the button's centre: outside the picture's radius of 12
// but within the 22 that the touch margin allows.
TEST_F(PurchaseConfirmationTest, TheSurveysCloseButtonReportsAndTheBackKeyDoesNot) {
    auto* survey = open(new GLHSurveyPopUp());
    // The close button (24 points round at (395, 262) in the pack's layout) takes touches 10
    // points beyond its picture.
    tapDesign(395 + 12 + 8, 262);
    frames(1);
    EXPECT_TRUE(survey->IsClosing());
    EXPECT_EQ(surveyAnswers(), std::vector<std::string>{"close|close"});
    // Lets the first survey leave completely before a second one is opened.
    frames(oxb::PopUp::kTweenOutUpdates + 2);

    // Drops the first survey's "close|close", which would otherwise make the final empty check
    // fail.
    analytics_->clear();
    survey = open(new GLHSurveyPopUp());
    backKey();
    frames(1);
    EXPECT_TRUE(survey->IsClosing());
    EXPECT_TRUE(surveyAnswers().empty());
}
