// The lobby's start-of-lobby queue: the due popups one after another, each after the previous one
// closed through its close button, then the end (offsets saved, the run's one interstitial); and
// the decisions of real entries that fill it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/DesktopAppLovinManager.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenedScreens.h"

namespace {

using oxb::MachineSelectionScreen;
using testing_support::downloadSaleButton;
using testing_support::LobbyPopUpsTest;
using testing_support::saleOffer;

class LobbyPopUpQueueTest : public LobbyPopUpsTest {
protected:
    // Every popup the queue pushes, closed as it comes, until the queue rests; what came, in order.
    static std::vector<std::string> closeAllQueued(const MachineSelectionScreen* lobby) {
        std::vector<std::string> shown;
        for (int limit = 20; limit > 0; --limit) {
            if (top() != lobby) {
                shown.push_back(topKind());
                closeTopThroughItsButton();
            } else if (lobby->getIsPopUpPending()) {
                frames(1);
            } else {
                break;
            }
        }
        return shown;
    }
    static std::size_t interstitials() { return desktop::DesktopAppLovinManager::calls().size(); }
};

TEST_F(LobbyPopUpQueueTest, TheDuePopUpsComeInTheQueuesOrderOnePerClosingThenTheOffsetsGo) {
    struct Case {
        const char* name;
        MachineSelectionScreen::DuePopUps due;
        int offerType;  // of the current event, 0 for none
        std::vector<std::string> shown;
        // Local saves since the offsets last went, after the queue's end.
        int savesLeft = 0;
    };
    const std::vector<Case> cases = {
        {"nothing due", {}, 0, {}},
        // The special offer sends the offsets once laid out; the queue's end then saves once more
        // locally. The starter pack has no offer of its type and leaves at once.
        {"every row but the welcome, a special offer",
         {false, true, true, true, true, true, true},
         2,
         {"NPSPopUp", "OfferPopUp", "KRCWelcome", "KRCStatus false", "RateUsScreen", "CrossPromoPopUp"},
         1},
        // The store sends the offsets as it opens; the queue's end then saves once more locally.
        {"a happy hour opens the store on its coins",
         {false, false, true, false, false, true, false},
         3,
         {"PurchaseScreen 0 ''", "RateUsScreen"},
         1},
        // An offer of another type shows nothing and the queue goes on in the next frame.
        {"an offer of type 4 at the special-offer row",
         {false, false, true, false, false, true, true},
         4,
         {"RateUsScreen", "CrossPromoPopUp"}},
        {"the special-offer row without an event",
         {false, false, true, false, false, false, true},
         0,
         {"CrossPromoPopUp"}},
    };
    welcomeGiven();
    arriveCrossPromo();
    int eventCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.offerType != 0) {
            arrive("queue" + std::to_string(++eventCount), saleOffer(c.offerType));
        } else {
            oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
        }
        auto* lobby = push(new MachineSelectionScreen(false));
        lobby->SetDuePopUpsForTesting(c.due);
        // Two local saves since the offsets last went: the queue's end sends them.
        user_->SaveUserDataToLocal();
        user_->SaveUserDataToLocal();
        testing_support::LogCapture log;
        frames(1);
        EXPECT_EQ(closeAllQueued(lobby), c.shown);
        frames(2);
        EXPECT_EQ(top(), lobby);
        // One step per popup and one for the end; the type-4 row takes a step of its own.
        const std::size_t steps =
            c.shown.size() + 1 + (c.offerType == 4 || (c.due.specialOffer && c.offerType == 0));
        EXPECT_EQ(log.count("inside show next"), steps);
        EXPECT_EQ(user_->offsetSendCounter(), c.savesLeft) << "the offsets were not sent";
        EXPECT_FALSE(lobby->getIsPopUpPending());
        testing_support::ScreenStackScope::reset();
    }
    // The rewards club's welcome asks no more once shown.
    EXPECT_FALSE(lumora::LMRUserDefaults::standardUserDefaults()->getBool(oxb::KRCWelcome::kShowKey, true));
}

TEST_F(LobbyPopUpQueueTest, TheSecondEntryOfARunShowsOneInterstitialToAPlayerWhoNeverPaid) {
    struct Case {
        int monetization;
        std::vector<std::size_t> interstitialsAfterEachEntry;
        std::vector<int> returnCounts;
    };
    const Case cases[] = {
        {0, {0, 1, 1, 1}, {1, 3, 3, 3}},
        {1, {0, 0, 0, 0}, {1, 2, 2, 2}},
    };
    welcomeGiven();
    for (const Case& c : cases) {
        SCOPED_TRACE("paid " + std::to_string(c.monetization));
        desktop::DesktopAppLovinManager::reset();
        oxb::GameUtils::GetInstance()->setLobbyReturnCount(0);
        user_->setMonetizationCount(c.monetization);
        for (std::size_t entry = 0; entry < c.returnCounts.size(); ++entry) {
            SCOPED_TRACE("entry " + std::to_string(entry + 1));
            // Rate-us and cross-promotion stay quiet: the queue ends at once.
            lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "isRateUsShown");
            enterLobby();
            frames(1);
            EXPECT_EQ(interstitials(), c.interstitialsAfterEachEntry[entry]);
            EXPECT_EQ(oxb::GameUtils::GetInstance()->getLobbyReturnCount(), c.returnCounts[entry]);
            testing_support::ScreenStackScope::reset();
        }
    }
}

TEST_F(LobbyPopUpQueueTest, ANewPlayerSeesOnlyTheWelcomeEvenWithAStarterPackAndThenTheTutorial) {
    arrive("starter", R"({"offerType": 1})");
    testing_support::OpenedScreens opened;
    MachineSelectionScreen* lobby = enterLobby();
    EXPECT_FALSE(lobby->getShowStarterPack()) << "the starter pack waits while the welcome is due";
    EXPECT_EQ(topKind(), "WelcomeScreen");
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getTutorialActive());
    // The welcome's close opens the tutorial instead of resuming the queue.
    frames(oxb::PopUp::kTweenInUpdates + 1);
    static_cast<oxb::WelcomeScreen*>(top())->Collect();
    frames(oxb::PopUp::kTweenOutUpdates + 3);
    EXPECT_EQ(stackKinds(), (std::vector<std::string>{"MachineSelectionScreen", "TutorialScreen 2"}));
    EXPECT_FALSE(lobby->getIsPopUpPending());
    EXPECT_TRUE(opened.startingWith("NPSPopUp").empty());
}

TEST_F(LobbyPopUpQueueTest, EntriesFillTheQueueFromTheRecordTheClubAndTheEvent) {
    struct Case {
        const char* name;
        bool welcome;
        bool clubReady;
        int monetization;
        const char* offer;  // null: no event
        std::vector<std::string> shown;
    };
    const std::string starter = R"({"offerType": 1})";
    const std::vector<Case> cases = {
        {"the club's welcome and status, once", false, true, 0, nullptr, {"KRCWelcome", "KRCStatus false"}},
        {"a starter pack for a player who never paid", false, false, 0, starter.c_str(), {"NPSPopUp"}},
        {"no starter pack for a payer", false, false, 2, starter.c_str(), {}},
    };
    welcomeGiven();
    lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, "isRateUsShown");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
        if (c.clubReady) {
            kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(1);
        }
        user_->setMonetizationCount(c.monetization);
        if (c.offer != nullptr) {
            arrive(std::string("entry-") + c.name, c.offer);
        } else {
            oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
        }
        MachineSelectionScreen* lobby = enterLobby();
        EXPECT_EQ(closeAllQueued(lobby), c.shown);
        testing_support::ScreenStackScope::reset();
    }
    // A later lobby with the club ready: its welcome asks no more.
    kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(1);
    oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
    MachineSelectionScreen* again = enterLobby();
    EXPECT_FALSE(again->getShowKRCWelcome());
    EXPECT_EQ(top(), again);
}

}  // namespace
