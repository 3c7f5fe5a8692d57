// The out-of-coins popup pushed directly over the HUD's host screen with the tests' own layout: the
// row of the situation and its titles, the popup leaving at once without any row, and what each
// button reports to analytics and opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/OutOfCoinsScreen.h"
#include "game/shell/base/GHButton.h"
#include "tests/shell/OfferArtSupport.h"
#include "tests/support/FramePump.h"

namespace {

using oxb::OutOfCoinsScreen;

// Fixture for the popup's tests. The order of calls matters: the rows go into the sheet first,
// then the popup is built and pushed, because a popup that finds no rows leaves during the push.
// The stack, player and analytics recorder come from the base fixture.
class OutOfCoinsScreenTest : public testing_support::OfferScreenTest {
protected:
    static void setRows(const std::string& rows) { testing_support::setHUDSheet("outOfCoins", rows); }
    OutOfCoinsScreen* open(oxb::OOCScreenType type) {
        auto* popup = push(new OutOfCoinsScreen(type));
        // One update more than the tween-in takes, so the popup has finished growing before a test
        // reads its labels or taps its buttons.
        frames(oxb::PopUp::kTweenInUpdates + 1);
        return popup;
    }
    // The out-of-coins events the analytics clients received, in order.
    std::vector<std::string> oocEvents() const {
        // Only the action is kept. The prefix is already gone from each text, so
        // "close_button|..." becomes "close_button"; without a further bar, find gives npos and
        // substr keeps the whole text.
        std::vector<std::string> actions;
        for (const std::string& rest :
             analytics_->textsAfter("kontagent LogEvent main|gui|out_of_coins|out_of_coins|")) {
            actions.push_back(rest.substr(0, rest.find('|')));
        }
        return actions;
    }
};

// The row is looked up by the situation's type, but the title follows the type passed to the
// constructor. In the third case the XYZ row supplies pack, texts and amounts while the title is
// still the low-on-coins one.
TEST_F(OutOfCoinsScreenTest, TheFirstRowOfTheSituationOrTheLastRowAndItsTitle) {
    // Two OOC rows show that the first match wins over a later one. Its 3000000000 coins are more
    // than a signed 32-bit integer holds (2147483647), so a narrowed amount would not come out as
    // the same digits. The XYZ row matches neither situation and can be reached only as the last
    // row.
    const std::string rows = R"([
      {"type": "LOC", "pack": "coins_1", "coins": 30000, "tokens": 1, "text": "low text", "offer": "low offer"},
      {"type": "OOC", "pack": "coins_2", "coins": 3000000000, "tokens": 2, "text": "out text", "offer": "out offer"},
      {"type": "OOC", "pack": "coins_3", "coins": 9, "tokens": 3, "text": "second out", "offer": "second"},
      {"type": "XYZ", "pack": "coins_4", "coins": 4, "tokens": 4, "text": "last text", "offer": "last offer"}])";
    // No LOC row here. The OOC row stands first so that falling back to the last row gives
    // coins_4, where falling back to the first would give coins_2.
    const std::string noLow = R"([
      {"type": "OOC", "pack": "coins_2", "coins": 50, "tokens": 0, "text": "t", "offer": "o"},
      {"type": "XYZ", "pack": "coins_4", "coins": 4, "tokens": 4, "text": "last text", "offer": "last offer"}])";
    struct Case {
        const char* name;
        const std::string* sheet;
        oxb::OOCScreenType type;
        const char* pack;
        const char* coins;
        const char* tokens;
        const char* body;
        const char* offer;
        const char* title;
    };
    const Case cases[] = {
        {"out of coins: the first OOC row, its coins whole", &rows, oxb::OutOfCoinsOffer, "coins_2",
         "3000000000", "2", "out text", "out offer", "You need more coins !"},
        {"low on coins: the LOC row", &rows, oxb::LowOnCoinsOffer, "coins_1", "30000", "1", "low text",
         "low offer", "Running out of coins ?"},
        {"low on coins without a LOC row: the last row", &noLow, oxb::LowOnCoinsOffer, "coins_4", "4", "4",
         "last text", "last offer", "Running out of coins ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup of the case before is still open, so the stack is emptied and the host screen
        // put back under the new one.
        testing_support::ScreenStackScope::reset();
        push(new testing_support::HUDHostScreen());
        setRows(*c.sheet);
        OutOfCoinsScreen* popup = open(c.type);
        EXPECT_EQ(popup->GetPackName(), c.pack);
        EXPECT_EQ(popup->GetCoins(), c.coins);
        EXPECT_EQ(popup->GetTokens(), c.tokens);
        const std::vector<std::string> texts = testing_support::labelTexts(popup);
        for (const char* shown : {c.title, c.offer, c.body}) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
        }
        // The shared frame's close button and the two buttons; the stray button is not made.
        EXPECT_NE(popup->GetCloseButton(), nullptr);
        EXPECT_NE(popup->GetGHButtonByName("BuyNow"), nullptr);
        EXPECT_NE(popup->GetGHButtonByName("DailyScratcher"), nullptr);
        EXPECT_EQ(popup->GetInteractiveList()->count(), 3u);
    }
}

TEST_F(OutOfCoinsScreenTest, WithoutAnyRowItLeavesAtOnceWithItsCallbackAndAReport) {
    // Two ways to have no rows: the sheet is there but empty, or its key is absent from the game
    // data. The word "missing" is only a marker for the second and is never parsed.
    for (const char* sheet : {"[]", "missing"}) {
        SCOPED_TRACE(sheet);
        if (std::string(sheet) == "missing") {
            // The first pass left an empty array under this key, so it has to be taken out for the
            // sheet to be absent.
            kestrane::KEGameDataManager::GetInstance()->getGameData()->removeObjectForKey("outOfCoins");
        } else {
            setRows(sheet);
        }
        testing_support::PopUpOpener opener;
        // Built by hand instead of through open(), since the callback must be set before the push:
        // the popup leaves during the push, and the checks right after it run no frame.
        auto* popup = new OutOfCoinsScreen(oxb::OutOfCoinsOffer);
        popup->SetCallbackTargetAndFunction(&opener, &testing_support::PopUpOpener::Closed);
        push(popup);
        EXPECT_TRUE(popup->IsExiting());
        EXPECT_EQ(opener.closed, 1);
        // Two frames let the stack drop the popup. The count checked after them must still be 1,
        // so the removal does not call back a second time.
        frames(2);
        EXPECT_FALSE(testing_support::isStacked(popup));
        EXPECT_EQ(opener.closed, 1);
        // The tracker's queue is read from the user defaults as one JSON text and searched for the
        // message, so other entries do not matter.
        const std::string errors =
            lumora::LMRJSONParser::GetJsonString(lumora::LMRUserDefaults::standardUserDefaults()->getCCObject(
                kestrane::KEInhouseErrorTracker::kStoredQueueKey));
        EXPECT_NE(errors.find("no outOfCoins rows"), std::string::npos) << errors;
    }
}

// Close and the back key report "close_button"; the daily-scratcher button reports nothing, marks
// the out-of-coins bonus and opens the daily bonus; buying reports "buy_now_click" before anything
// else (here the pack is not in the store, so nothing more happens and touches stay on).
TEST_F(OutOfCoinsScreenTest, EachButtonReportsWhatItShouldAndTheScratcherOpensTheDailyBonus) {
    setRows(
        R"([{"type": "OOC", "pack": "coins_2", "coins": 50000, "tokens": 0, "text": "t", "offer": "o"}])");
    enum Way { Close, Back, Scratcher, Buy };
    struct Case {
        const char* name;
        Way way;
        // The complete list expected, in order; empty means that nothing may be reported.
        std::vector<std::string> events;
        bool closes;
        // Covers two effects that go together: the player's bonus mark and the daily bonus screen
        // on top of the stack.
        bool dailyBonus;
    };
    const Case cases[] = {
        {"close button", Close, {"close_button"}, true, false},
        {"back key", Back, {"close_button"}, true, false},
        {"daily scratcher", Scratcher, {}, true, true},
        {"buy, a pack the store cannot sell", Buy, {"buy_now_click"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a clean start. The back key expects exactly one "close_button" although
        // the case before reported one too, and buying expects no bonus mark although the
        // scratcher has just set it.
        testing_support::ScreenStackScope::reset();
        removeHUDPlayerAndReinstall();
        setRows(
            R"([{"type": "OOC", "pack": "coins_2", "coins": 50000, "tokens": 0, "text": "t", "offer": "o"}])");
        push(new testing_support::HUDHostScreen());
        OutOfCoinsScreen* popup = open(oxb::OutOfCoinsOffer);
        switch (c.way) {
            case Close:
                tapAt(popup->GetCloseButton());
                break;
            case Back:
                backKey();
                // The key gets one frame to reach the popup before the checks.
                frames(1);
                break;
            case Scratcher:
                tapAt(popup->GetGHButtonByName("DailyScratcher"));
                break;
            case Buy:
                tapAt(popup->GetGHButtonByName("BuyNow"));
                break;
        }
        // Closing has begun but the popup is still used below, for the second ClosePopUp, so no
        // frames are run in between that could let the stack drop it.
        EXPECT_EQ(popup->IsClosing(), c.closes);
        EXPECT_EQ(oocEvents(), c.events);
        EXPECT_EQ(user_->getOOCBonusAwarded(), c.dailyBonus);
        EXPECT_TRUE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
        const auto* top = stack()->GetScreenAt(stack()->GetScreenCount() - 1);
        // Compared in both directions: the scratcher must leave the daily bonus on top, and the
        // other three cases must not.
        EXPECT_EQ(dynamic_cast<const oxb::DailyBonusScreen*>(top) != nullptr, c.dailyBonus);
        // A second close after the first sends nothing more.
        if (c.closes) {
            popup->ClosePopUp();
            EXPECT_EQ(oocEvents(), c.events);
        }
        // The record's server calls come back before the record goes.
        testing_support::pumpFramesFor(100);
    }
}

}  // namespace
