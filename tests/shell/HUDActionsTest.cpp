// The HUD's button actions and the lobby's buttons they serve: the sound, the popup pushed with its
// arguments and the other calls, by the player's sign-in, the device's connection, the rewards
// club's state and where the bar sits.
#include <gtest/gtest.h>

#include <algorithm>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "game/competition/KRCFBReminder.h"
#include "game/competition/KRCStatus.h"
#include "game/shell/hud/HUDButton.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/OpenedScreens.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using oxb::HUD;
using testing_support::HUDTest;

// The offers and the store opened, with what they were opened with, in order.
std::vector<std::string> offersOpened(const testing_support::OpenedScreens& opened) {
    std::vector<std::string> offers;
    for (const std::string& line : opened.all()) {
        // A recorded line starts with the kind and goes on with its arguments, so rfind at
        // position 0 serves as a starts-with test. The short entry CrossPromo therefore also takes
        // "CrossPromoScreen". A line that matches no kind, such as one for another popup, is left
        // out, and the break keeps a line from being added twice.
        for (const char* kind : {"PurchaseScreen", "CrossPromo", "DDPopUp", "OfferPopUp", "NPSPopUp",
                                 "OutOfCoinsScreen", "PurchaseConfirmationScreen"}) {
            if (line.rfind(kind, 0) == 0) {
                offers.push_back(line);
                break;
            }
        }
    }
    return offers;
}

// The audio asked of the engine, but the popups' own grow sound.
std::vector<std::string> sounds() {
    std::vector<std::string> calls;
    for (const std::string& call : testing_support::recordingAudio()->calls()) {
        // Only this exact call is dropped. The same file played in another way would stay in the
        // list and fail the comparisons.
        if (call != "playEffect popup.wav once") {
            calls.push_back(call);
        }
    }
    return calls;
}

// Runs the HUD's handlers directly and compares what they leave in four places: the screen stack,
// the opened screens, the audio calls and the analytics lines. A test that walks a table calls
// start() for each row, so a row's expectations hold only what its own action did.
class HUDActionsTest : public HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        hud();  // made before the journals start
        start();
    }
    // A fresh start of the journals and the stack.
    void start() {
        // The stack is emptied before the journals are cleared, so anything recorded while the old
        // screens go away does not count towards the next action.
        testing_support::ScreenStackScope::reset();
        testing_support::CallJournal::Clear();
        opened_.clear();
        oxb::AnalyticManager::ResetForTesting();
        analytics_->clear();
        // Music playing, so that stopping it shows.
        engine::AudioEngine::instance().playBackgroundMusic("machine_bg.mp3", true);
        // Cleared after the music starts; otherwise the start itself would head the list that
        // sounds() returns, and even an action without sound would show a call.
        testing_support::recordingAudio()->clearCalls();
        // The daily bonus in sync: its popup asks the server nothing, which is not there.
        oxb::GameUtils::GetInstance()->setDailyBonusInSync(true);
    }
    static std::vector<std::string> popups() { return testing_support::stackedScreenNames(); }
    // The player's coins, experience and spins as the analytics report them.
    static std::string numbers() {
        // Joined with bars in the order the in-house lines end with, so the result can be appended
        // to an expected line as it stands.
        return oxb::AnalyticManager::GetCoinsAsString() + "|" + oxb::AnalyticManager::GetXpAsString() + "|" +
               oxb::AnalyticManager::GetTotalSpinsAsString();
    }
    static std::string level() { return oxb::AnalyticManager::GetLevelAsString(); }

    testing_support::OpenedScreens opened_;
};

TEST_F(HUDActionsTest, EachActionPlaysItsSoundAndPushesItsPopup) {
    // One click and what it must leave behind. The three flags are the state set before the click;
    // the four lists are compared whole, so an extra entry fails as much as a missing one. An
    // empty list means that nothing of that kind may happen.
    struct Case {
        const char* name;
        void (HUD::*action)();
        bool signedIn;
        bool online;
        bool club;
        std::vector<std::string> sounds;
        std::vector<std::string> popups;
        // The lines as offersOpened() filters them, arguments included: "PurchaseScreen 0 " for
        // coins and "PurchaseScreen 1 " for tokens. The space at the end belongs to the text,
        // since the last argument is empty here.
        std::vector<std::string> journal;
        // In-house lines first, then the main Kontagent ones, which is the order the loop below
        // collects them in, not the order they were sent in.
        std::vector<std::string> analytics;
    };
    const std::string gift = "playEffect gift_button.wav once";
    const std::string buy = "playEffect buy_button.wav once";
    const std::string social = "playEffect facebook_button.wav once";
    const std::string settings = "playEffect settings_button.wav once";
    // The in-house record and the main Kontagent event of each action that reports one.
    // The club button's tap, then the opening of the popup it brings.
    const auto krcTap = [&](const std::string& popup) {
        // Read while the table is being built, before the first row runs. The expected lines
        // therefore rely on the player's coins, experience and spins staying the same through all
        // rows.
        const std::string coins = oxb::AnalyticManager::GetCoinsAsString();
        return std::vector<std::string>{
            "inhouse Track kestranerewards|gui|button_click|hud_krc_button_clicked|||" + numbers(),
            "inhouse Track kestranerewards|gui|popup|open_" + popup + "|||" + numbers(),
            "kontagent LogEvent main|kestranerewards|gui|button_click|hud_krc_button_clicked|" + coins + "||",
            "kontagent LogEvent main|kestranerewards|gui|popup|open_" + popup + "|" + coins + "||"};
    };
    // Opening the store is expected in Kontagent only; an in-house line would make the comparison
    // fail. The level is fixed here too, when the table is built.
    const std::vector<std::string> cartOpen = {
        "kontagent LogEvent main|gui|purchase_cart|purchase_cart_open|"
        "purchase_cart_open|" +
        level() + "||"};
    // Only Home stops the music.
    const Case cases[] = {
        {"gift signed out", &HUD::OnGiftButtonClick, false, true, false, {gift}, {"FBLoginScreen"}, {}, {}},
        {"gift online", &HUD::OnGiftButtonClick, true, true, false, {gift}, {"GiftingScreen"}, {}, {}},
        {"gift offline", &HUD::OnGiftButtonClick, true, false, false, {gift}, {"NoNetworkScreen"}, {}, {}},
        {"coins",
         &HUD::OnBuyButtonClick,
         false,
         true,
         false,
         {buy},
         {"PurchaseScreen"},
         {"PurchaseScreen 0 "},
         {cartOpen}},
        {"tokens",
         &HUD::OnTokenBuyButtonClick,
         false,
         true,
         false,
         {buy},
         {"PurchaseScreen"},
         {"PurchaseScreen 1 "},
         {cartOpen}},
        {"stats", &HUD::OnStatsButtonClick, false, true, false, {settings}, {"StatsScreen"}, {}, {}},
        {"settings", &HUD::OnSettingsButtonClick, false, true, false, {settings}, {"SettingsScreen"}, {}, {}},
        {"club ready",
         &HUD::OnKRCButtonClick,
         false,
         true,
         true,
         {social},
         {"KRCStatus"},
         {},
         krcTap("KRCStatus")},
        {"club not ready",
         &HUD::OnKRCButtonClick,
         true,
         true,
         false,
         {social},
         {"KRCFBReminder"},
         {},
         krcTap("KRCFBReminder")},
        {"invite online",
         &HUD::OnLoginButtonClick,
         true,
         true,
         false,
         {social},
         {"InviteFriendsPopUp"},
         {},
         {}},
        {"invite offline",
         &HUD::OnLoginButtonClick,
         true,
         false,
         false,
         {social},
         {"NoNetworkScreen"},
         {},
         {}},
        {"daily bonus",
         &HUD::OnBonusButtonClick,
         false,
         true,
         false,
         {"playEffect bonus_button.wav once"},
         {"DailyBonusScreen"},
         {},
         {}},
        {"more games",
         &HUD::OnMoreGamesButtonClick,
         false,
         true,
         false,
         {},
         {"CrossPromoScreen"},
         {"CrossPromoScreen"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // Sign-in, connection and club are set anew for each row, as the row before may have left
        // them the other way: "gift offline" is followed by rows that need the connection back.
        testing_support::setSocialSession(c.signedIn);
        desktop::DesktopDeviceUtils::setConnected(c.online);
        // Reset first, so the tier given to the "club ready" row does not reach "club not ready",
        // which would then bring KRCStatus in place of KRCFBReminder.
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
        if (c.club) {
            kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(2);
        }
        (hud()->*c.action)();
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(popups(), c.popups);
        EXPECT_EQ(offersOpened(opened_), c.journal);
        std::vector<std::string> reported = analytics_->linesOf("inhouse Track");
        // The prefix with "main|" leaves out lines sent to other Kontagent streams, such as the
        // "ab" copy seen in the Home test.
        for (const std::string& line : analytics_->linesOf("kontagent LogEvent main|"))
            reported.push_back(line);
        EXPECT_EQ(reported, c.analytics);
    }
}

TEST_F(HUDActionsTest, LoginSignedOutSavesTheRecordAndStartsTheSignIn) {
    using desktop::DesktopFacebookManager;
    // Scripted before the click, because the click itself opens the session.
    DesktopFacebookManager::scriptLogin(DesktopFacebookManager::Login::Silent);
    lumora::LMRUserDefaults* defaults = lumora::LMRUserDefaults::standardUserDefaults();
    // Emptied first, so that finding a record after the click proves that the click stored it.
    defaults->setCCObject(nullptr, oxb::User::kLocalDataKey);
    hud()->OnLoginButtonClick();
    const auto asked = DesktopFacebookManager::callNames();
    // Counts this one name and does not compare the whole list: other calls to the manager are
    // allowed, but the session must be asked for exactly once.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "OpenSessionWithAllowLoginUI"), 1);
    EXPECT_NE(defaults->getCCObject(oxb::User::kLocalDataKey), nullptr);  // saved locally first
    // Signed in, the same button brings InviteFriendsPopUp or NoNetworkScreen; signed out, it must
    // leave the stack empty.
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(sounds(), std::vector<std::string>{"playEffect facebook_button.wav once"});
}

TEST_F(HUDActionsTest, HomeLeavesAMachineForANewLobbyAndOnlyStopsTheMusicInTheLobby) {
    lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
    hud()->SetCurrentScreen(oxb::ScreenLobby);
    hud()->OnHomeButtonClick();
    EXPECT_EQ(sounds(), (std::vector<std::string>{"playEffect home_button.wav once", "stopMusic"}));
    EXPECT_TRUE(offersOpened(opened_).empty());
    EXPECT_TRUE(testing_support::CallJournal::Calls().empty());
    EXPECT_FALSE(transition->IsLoadingSomething());

    // In a machine the lobby data is asked and the tap reported before the transition starts.
    start();
    // Two lists filled side by side: entry n of the second tells whether the transition was
    // running when call n of the first was made. The stub calls and the analytics lines share
    // them, so the order between the two sources is checked as well.
    std::vector<std::string> calls;
    std::vector<bool> transitionAtCall;
    testing_support::CallJournal::SetListener([&](const testing_support::CallJournal::Call& call) {
        calls.push_back(call.what);
        transitionAtCall.push_back(transition->IsLoadingSomething());
    });
    analytics_->setListener([&](const std::string& line) {
        calls.push_back(line);
        transitionAtCall.push_back(transition->IsLoadingSomething());
    });
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    hud()->OnHomeButtonClick();
    // Both listeners hold references to the local lists, so they have to be taken off before the
    // test returns.
    testing_support::CallJournal::SetListener(nullptr);
    analytics_->setListener(nullptr);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"playEffect home_button.wav once", "stopMusic"}));
    // No machine was played: the tap is reported under "machine_" alone.
    EXPECT_EQ(
        calls,
        (std::vector<std::string>{
            "TournamentsManager::GetLobbyData",
            "kontagent LogEvent main|slots_game_action|machine_|button_press|home_button|" + level() + "|1|",
            "kontagent LogEvent ab|slots_game_action|machine_|button_press|home_button|" + level() + "|1|",
        }));
    // Three calls, none made with the transition running. The next check then shows that it did
    // start, so it came after all three.
    EXPECT_EQ(transitionAtCall, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(transition->IsLoadingSomething());
}

TEST_F(HUDActionsTest, TheBackKeyInAMachineActsOnlyWhileHomeShowsFrameZero) {
    hud()->SetCurrentScreen(oxb::ScreenMachine);
    // The disabled row comes first, so its check that nothing is loading cannot be upset by the
    // transition that the second row starts.
    const struct {
        int frame;
        bool home;
    } cases[] = {{oxb::HUDButton::kFrameDisabled, false}, {oxb::HUDButton::kFrameNormal, true}};
    for (const auto& c : cases) {
        start();
        hud()->GetHUDButtonByName("Home")->SetFrame(c.frame);
        hud()->OnBackButtonClick();
        // The back key is judged by the traces a Home click leaves in a machine: the lobby data
        // request, the reported tap, the transition and the sounds. With Home disabled, none of
        // them may appear.
        EXPECT_EQ(testing_support::CallJournal::CallsOf("TournamentsManager::GetLobbyData").size(),
                  c.home ? 1u : 0u)
            << c.frame;
        EXPECT_EQ(
            analytics_->linesOf("kontagent LogEvent main|slots_game_action|machine_|button_press|home_button")
                .size(),
            c.home ? 1u : 0u)
            << c.frame;
        EXPECT_EQ(lumora::LMRLoadingScreen::GetInstance()->IsLoadingSomething(), c.home) << c.frame;
        // Two calls are the button's effect and stopMusic. Zero means that the music plays on as
        // well.
        EXPECT_EQ(sounds().size(), c.home ? 2u : 0u) << c.frame;
    }
}

TEST_F(HUDActionsTest, ClosingTheClubReminderOpensTheStatusOnTheNextUpdate) {
    // No tier has been set in this test, so the click takes the "club not ready" way and brings
    // the reminder.
    hud()->OnKRCButtonClick();
    auto* reminder = dynamic_cast<oxb::KRCFBReminder*>(stack()->GetScreenAt(0));
    ASSERT_NE(reminder, nullptr);
    frames(31);
    reminder->ClosePopUp();
    frames(10);  // shrunk away: the close callback ran
    // Closing alone pushes nothing, even after the callback has run. The status screen waits for
    // the HUD's next Update(), and this check keeps the two steps apart.
    EXPECT_EQ(popups(), std::vector<std::string>{});
    hud()->Update();
    EXPECT_EQ(popups(), std::vector<std::string>{"KRCStatus"});
    auto* status = dynamic_cast<oxb::KRCStatus*>(stack()->GetScreenAt(0));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->getFromRecord());
    // The request is used up by the first Update(). If it were kept, a second KRCStatus would be
    // on the stack here.
    hud()->Update();  // once
    EXPECT_EQ(popups(), std::vector<std::string>{"KRCStatus"});
}

TEST_F(HUDActionsTest, ATierUpReportsTheTierAndPushesItsPopup) {
    // Tier 3 is what comes out as "tier_reached_platinum" below. It is read from the club manager:
    // the notification carries only the text "ignored", which must not show up in the report.
    kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(3);
    // Through the notification, as the lobby registers it.
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(hud(), &HUD::OnKRCTierUp, "KRCEvents::OnTierUpgrade");
    centre->postNotification("KRCEvents::OnTierUpgrade", engine::String::create("ignored"));
    frames(1);
    // Both lines have six fields before the numbers. The tier line leaves its last three blank and
    // the popup line its last two, hence four bars in one and three in the other.
    EXPECT_EQ(analytics_->linesOf("inhouse Track"),
              (std::vector<std::string>{
                  "inhouse Track kestranerewards|tier_up|tier_reached_platinum||||" + numbers(),
                  "inhouse Track kestranerewards|gui|popup|open_KRCTierUp|||" + numbers()}));
    EXPECT_EQ(popups(), std::vector<std::string>{"KRCTierUp"});
    EXPECT_TRUE(sounds().empty());
}

TEST_F(HUDActionsTest, TheDailyDealIsItsPopupOnlyForTheExactTextTrue) {
    // The deal's fields without braces, so a row can put its own singleOfferActive in front. The
    // rows that share them differ in that one value, which alone decides the outcome.
    const std::string deal = R"("name":"Deal","text1":"Big","text2":"Now","singleOfferPack":"pack_5",)"
                             R"("coins":"5000","tokens":"3")";
    struct Case {
        const char* name;
        std::string values;
        std::string opened;
    };
    // DDPopUp takes name, pack, coins, tokens and the two texts, joined by bars; with only the
    // flag given, all six are empty and five bars remain. Any other input falls back to the store
    // with "PurchaseScreen 0 DDC": the first argument is the one the coins button uses, and DDC
    // stands where that button leaves its argument empty. The unparsable row does contain "true",
    // but the cut-off text yields no dictionary.
    const Case cases[] = {
        {"active", "{\"singleOfferActive\":\"true\"," + deal + "}", "DDPopUp Deal|pack_5|5000|3|Big|Now"},
        {"active without texts", R"({"singleOfferActive":"true"})", "DDPopUp |||||"},
        {"capital", "{\"singleOfferActive\":\"True\"," + deal + "}", "PurchaseScreen 0 DDC"},
        {"one", "{\"singleOfferActive\":\"1\"," + deal + "}", "PurchaseScreen 0 DDC"},
        {"a JSON truth", "{\"singleOfferActive\":true," + deal + "}", "PurchaseScreen 0 DDC"},
        {"missing", "{" + deal + "}", "PurchaseScreen 0 DDC"},
        {"unparsable", "{\"singleOfferActive\":\"true\",", "PurchaseScreen 0 DDC"},
        {"empty", "", "PurchaseScreen 0 DDC"},
        {"no dictionary", R"(["true"])", "PurchaseScreen 0 DDC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        desktop::DesktopLeanplumManager::setText("ddValues", c.values);
        hud()->OnDDButtonClick();
        // Compared with everything opened, not with offersOpened(), so a second screen of any
        // recorded kind would fail the row too.
        EXPECT_EQ(opened_.all(), std::vector<std::string>{c.opened});
        EXPECT_EQ(popups().size(), 1u);
        EXPECT_TRUE(sounds().empty());
    }
}

}  // namespace
