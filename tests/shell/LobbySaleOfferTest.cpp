// The lobby's sale offers: which offer queues its popup, the stored first-seen time and the end it
// gives, the sale button with its live countdown, and the button's press.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/text/BitmapFontLabel.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/support/CallJournal.h"
#include "tests/support/LogCapture.h"

namespace {

using oxb::MachineSelectionScreen;
using testing_support::downloadSaleButton;
using testing_support::LobbyPopUpsTest;
using testing_support::saleOffer;

// Checks how a lobby turns the current sale event into a queued popup, a stored start time, a
// button and a countdown. A test hands over an event with arrive(), then enterLobby() pushes a new
// lobby and runs one frame, which is enough for the first popup to open. The clock is frozen and
// moved by hand, so end times and countdown texts are compared exactly. Resetting the screen stack
// between entries leaves the stored time and the shown mark in place, and the later entries depend
// on both.
constexpr std::int64_t kDuration = 3600;

class LobbySaleOfferTest : public LobbyPopUpsTest {
protected:
    void SetUp() override {
        // The base goes first because it creates user_, which welcomeGiven() dereferences. With
        // the welcome still due, its screen would come before the sale's popup.
        LobbyPopUpsTest::SetUp();
        welcomeGiven();
        // Rate-us stays quiet, so only the sale's popup can come.
        lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "isRateUsShown");
    }
    static lumora::LMRUserDefaults* defaults() { return lumora::LMRUserDefaults::standardUserDefaults(); }
    // Gives an empty string when the lobby has no label or the label has no engine text, so a
    // missing countdown fails the comparison instead of crashing the test.
    static std::string countdown(const MachineSelectionScreen* lobby) {
        const lumora::LMRBMFontLabel* label = lobby->getSaleTimerLabel();
        return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                      : "";
    }
    // A non-null pointer is not enough: once an offer runs out in an open lobby, the button object
    // stays but is hidden and disabled.
    static bool buttonShown(const MachineSelectionScreen* lobby) {
        return lobby->getSaleButton() != nullptr && lobby->getSaleButton()->IsVisible() &&
               lobby->getSaleButton()->getCurrentState() != oxb::ButtonDisabled;
    }
};

TEST_F(LobbySaleOfferTest, ASpecialOfferCountsFromTheFirstLobbyThatSawItAndItsButtonLastsUntilTheEnd) {
    downloadSaleButton();
    // The event itself runs for arrive()'s default 7200 seconds, so an end at kNow + 3600 proves
    // that the offer's own duration is counted. The 3600 in the JSON must stay equal to kDuration.
    arrive("flash", saleOffer(2, R"("offerDuration": 3600)"));
    MachineSelectionScreen* first = enterLobby();
    EXPECT_EQ(defaults()->getLong("saleOfferID_flash"), kNow);
    EXPECT_EQ(first->getSpecialOfferKey(), "saleOfferID_flash");
    EXPECT_EQ(first->getSpecialOfferEndTime(), kNow + kDuration);
    EXPECT_TRUE(buttonShown(first));
    EXPECT_EQ(topKind(), "OfferPopUp");
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getSaleOfferShown());
    testing_support::ScreenStackScope::reset();

    // A lobby a second before the end: the key keeps the first time, the button shows, the popup
    // does not come again for the same event.
    advanceSeconds(kDuration - 1);
    MachineSelectionScreen* last = enterLobby();
    EXPECT_EQ(defaults()->getLong("saleOfferID_flash"), kNow);
    EXPECT_TRUE(buttonShown(last));
    // One second is left because the end comes from the stored first time; counted from this
    // entry, it would read 01:00:00.
    EXPECT_EQ(countdown(last), "Expires in 00:00:01");
    EXPECT_EQ(top(), last);
    testing_support::ScreenStackScope::reset();

    // The clock now stands exactly on the end, kNow + 3600, and that second already counts as
    // over: a new lobby builds neither button nor label.
    advanceSeconds(1);
    MachineSelectionScreen* over = enterLobby();
    EXPECT_EQ(over->getSaleButton(), nullptr);
    EXPECT_EQ(over->getSaleTimerLabel(), nullptr);
    EXPECT_EQ(top(), over);
}

TEST_F(LobbySaleOfferTest, EndsQueuedPopUpsAndStoredTimesByOfferType) {
    struct Case {
        const char* name;
        std::string offer;
        int monetization;
        std::int64_t end;  // relative to now; 0 for none
        bool keyStored;
        bool button;
        const char* queued;  // null: none
    };
    // Differs from the offer durations of 60 in the table, so the expected end shows which of the
    // two was used: the specific-time offer ends at kNow + 5000, the last row at kNow + 60.
    constexpr long long kRemaining = 5000;  // the event's, to the game state's offer end
    const Case cases[] = {
        {"special offer at a specific time",
         saleOffer(2, R"("flashSaleType": "specificTime", "offerDuration": 60)"), 0, kRemaining, false, true,
         "OfferPopUp"},
        {"happy hour", saleOffer(3), 0, kRemaining, true, true, "PurchaseScreen 0 ''"},
        {"a payer's starter pack: nothing", saleOffer(1), 1, 0, false, false, nullptr},
        {"a hostile texture name: the popup without a button",
         saleOffer(2, R"("offerDuration": 60)", "../sale_button"), 0, 60, true, false, "OfferPopUp"},
    };
    // With the sheet in place, a row without a button owes that to its offer and not to a missing
    // image.
    downloadSaleButton();
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new id per row gives it its own "saleOfferID_" key, so no row reads a time stored by
        // an earlier one.
        const std::string eventId = "type" + std::to_string(++id);
        user_->setMonetizationCount(c.monetization);
        arrive(eventId, c.offer, kRemaining);
        // Must exist before the lobby is entered, since the rejected texture name is logged during
        // that entry.
        testing_support::LogCapture log;
        MachineSelectionScreen* lobby = enterLobby();
        EXPECT_EQ(lobby->getSpecialOfferEndTime(), c.end == 0 ? 0 : kNow + c.end);
        EXPECT_EQ(defaults()->haveLong("saleOfferID_" + eventId), c.keyStored);
        EXPECT_EQ(buttonShown(lobby), c.button);
        EXPECT_EQ(lobby->getSaleTimerLabel() != nullptr, c.button);
        EXPECT_EQ(topKind(), c.queued != nullptr ? c.queued : "MachineSelectionScreen");
        // The mark is set even where nothing was queued.
        EXPECT_TRUE(oxb::GameUtils::GetInstance()->getSaleOfferShown());
        if (c.offer.find("../") != std::string::npos) {
            EXPECT_TRUE(log.contains("not one path segment"));
        }
        testing_support::ScreenStackScope::reset();
    }
}

// The sale sheet is deliberately not downloaded here. The offer's 600 seconds have just begun, yet
// it does not count as active: that flag needs the button, while the popup does not.
TEST_F(LobbySaleOfferTest, WithoutItsImageTheOfferStillQueuesItsPopUpButShowsNoButton) {
    arrive("bare", saleOffer(2, R"("offerDuration": 600)"));
    MachineSelectionScreen* lobby = enterLobby();
    EXPECT_EQ(lobby->getSaleButton(), nullptr);
    EXPECT_EQ(lobby->getSaleTimerLabel(), nullptr);
    EXPECT_FALSE(lobby->getIsSpecialOfferActive());
    EXPECT_EQ(topKind(), "OfferPopUp");
}

TEST_F(LobbySaleOfferTest, ANewEventClearsTheShownMarkSoItsPopUpComesOnTheNextEntry) {
    downloadSaleButton();
    arrive("first", saleOffer(2, R"("offerDuration": 600)"));
    enterLobby();
    EXPECT_EQ(topKind(), "OfferPopUp");
    testing_support::ScreenStackScope::reset();
    MachineSelectionScreen* again = enterLobby();
    EXPECT_EQ(top(), again);
    EXPECT_TRUE(buttonShown(again));
    testing_support::ScreenStackScope::reset();

    // The second event has another type, so the store on top cannot be mistaken for the first
    // event's popup. The mark is already cleared on arrival, before any lobby is entered.
    arrive("second", saleOffer(3));
    EXPECT_FALSE(oxb::GameUtils::GetInstance()->getSaleOfferShown());
    enterLobby();
    EXPECT_EQ(topKind(), "PurchaseScreen 0 ''");
}

TEST_F(LobbySaleOfferTest, TheCountdownReadsDaysThenHoursAndAtTheEndTheButtonHidesAndDisables) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // The first row splits as 86400 + 2 * 3600 + 3 * 60 + 4 = 93784. The day part appears from
    // 86400 seconds on; 86399 still reads as plain hours.
    const Case texts[] = {
        {93784, "Expires in 1d:02:03:04"},
        {3599, "Expires in 00:59:59"},
        {86400, "Expires in 1d:00:00:00"},
        {86399, "Expires in 23:59:59"},
        {8 * 86400 + 5, "Expires in 8d:00:00:05"},  // beyond a week: the day count, not a weekday
        {100000LL * 86400, "Expires in 100000d:00:00:00"},
        {0, "Expires in 00:00:00"},
    };
    for (const Case& c : texts) {
        char buffer[64];
        EXPECT_STREQ(MachineSelectionScreen::FormatExpiresIn(c.seconds, buffer, sizeof buffer), c.text);
    }

    downloadSaleButton();
    // The duration is longer than the event's default 7200 seconds, and the countdown still starts
    // from the full duration.
    arrive("live", saleOffer(2, R"("offerDuration": 93784)"));
    MachineSelectionScreen* lobby = enterLobby();
    EXPECT_EQ(countdown(lobby), "Expires in 1d:02:03:04");
    advanceSeconds(1);
    frames(1);
    EXPECT_EQ(countdown(lobby), "Expires in 1d:02:03:03");
    // After the one second above, 93783 are left; this jump leaves 3599 and crosses the day
    // boundary, so the day part must vanish from a label that already showed it.
    advanceSeconds(93783 - 3599);
    frames(1);
    EXPECT_EQ(countdown(lobby), "Expires in 00:59:59");
    EXPECT_TRUE(lobby->getIsSpecialOfferActive());

    // Uses up the last 3599 seconds exactly. The frame is needed because the open lobby notices
    // the end while updating; it then hides its button instead of removing it, unlike a lobby
    // entered after the end, which has none.
    advanceSeconds(3599);
    frames(1);
    EXPECT_FALSE(lobby->getIsSpecialOfferActive());
    EXPECT_TRUE(lobby->getIsSpecialOfferExpired());
    ASSERT_NE(lobby->getSaleButton(), nullptr);
    EXPECT_FALSE(lobby->getSaleButton()->IsVisible());
    EXPECT_EQ(lobby->getSaleButton()->getCurrentState(), oxb::ButtonDisabled);
    EXPECT_FALSE(lobby->getSaleTimerLabel()->IsVisible());
    // The countdown stopped: later frames leave its last text.
    advanceSeconds(10);
    frames(2);
    EXPECT_EQ(countdown(lobby), "Expires in 00:00:00");
}

TEST_F(LobbySaleOfferTest, ThePressOpensTheOfferWhileItLastsAndNothingAfter) {
    struct Case {
        int type;
        const char* opened;
    };
    const Case cases[] = {{2, "OfferPopUp"}, {3, "PurchaseScreen 0 ''"}};
    downloadSaleButton();
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Both limits are 60 because type 2 ends by its offerDuration and type 3 by the event's
        // remaining time; this way the 61 seconds below outlast either.
        arrive("press" + std::to_string(++id), saleOffer(c.type, R"("offerDuration": 60)"), 60);
        // Has to follow arrive(), which clears the mark. Without it the queued popup would lie
        // over the lobby and the tap would not reach the button.
        oxb::GameUtils::GetInstance()->setSaleOfferShown(true);  // the popup came on an earlier entry
        MachineSelectionScreen* lobby = enterLobby();
        ASSERT_TRUE(buttonShown(lobby));
        // Through the stack's touch road, at the button's place.
        tapDesign(440.0f, 70.0f);
        frames(1);
        EXPECT_EQ(topKind(), c.opened);
        testing_support::ScreenStackScope::reset();

        // After the end: a direct press opens nothing.
        lobby = enterLobby();
        // No frame runs between moving the clock and the press, so the lobby has had no update in
        // which to disable the button; the press handler itself has to compare the time with the
        // end.
        advanceSeconds(61);
        const std::size_t before = stack()->GetScreenCount();
        lobby->OnSpecialOfferButtonPushed();
        EXPECT_EQ(stack()->GetScreenCount(), before);
        testing_support::ScreenStackScope::reset();
    }
}

}  // namespace
