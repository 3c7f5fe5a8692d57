/*
 * Checks the session-wide object behind GameUtils::GetInstance(): its starting values, its
 * reference counting and its answers to posted notifications. Most tests post a notification by
 * name, call deliver() so that the observers run, and then read the getters; the results of a post
 * are looked at only after that call. Where the object drives something else, such as the loading
 * screen, the loading stub or the stored settings, the outcome is read there. The fixture makes
 * the object before each test body, so a test's posts find it in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/screens/SplashScreen.h"
#include "game/state/GameUtils.h"
#include "studio/services/downloads/DownloadManagerEvent.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "tests/game/GameStateFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/SocialNetworkTestSupport.h"

using lumora::LMRString;
using oxb::GameUtils;

namespace {

class SessionState : public testing_support::GameStateTest {
protected:
    // The game layer makes the object in the first frame, before anything is posted.
    void SetUp() override {
        GameStateTest::SetUp();
        GameUtils::GetInstance();
    }
    // Looked up on each call instead of kept in a member, so that it still gives a live object
    // after a test has dropped the old one with DropInstanceForTesting().
    GameUtils* state() { return GameUtils::GetInstance(); }
    // Several posts may wait for the same deliver(); tests use this to show what a repeated
    // notification does. The payload is null for events that are told by their name alone.
    static void post(const std::string& name, engine::Object* payload = nullptr) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, payload);
    }
    static kestrane::LTEMEventVO* event(const std::string& rowJson) {
        auto* vo = new kestrane::LTEMEventVO();  // the event manager's reference, released by the test
        vo->InitWithDictionary(parseObject(rowJson));
        return vo;
    }
};

// Flags, enumerators, counts and times are all widened to long long so that one table can hold
// them. The getters run while the table is built, before the first comparison.
TEST_F(SessionState, AFreshObject) {
    GameUtils* s = state();
    struct Case {
        const char* what;
        long long value;
        long long expected;
    };
    const Case cases[] = {
        {"touch gate", s->getGlobalTouchState(), 1},
        {"loading in progress", s->getLoadingInProgress(), 1},
        {"first login", s->getFirstLogin(), 1},
        {"sale offer shown", s->getSaleOfferShown(), 1},
        {"cross-promotion shown", s->getCrossPromoShown(), 1},
        {"rig position", s->getRigPosition(), -1},
        {"machine type", s->getCurrentMachineType(), GameUtils::TypeCreation},
        {"cheat", s->getCurrentCheatType(), GameUtils::CheatNone},
        {"element", s->getCurrentElementType(), GameUtils::ElementFire},
        {"rig type", s->getActiveRigType(), GameUtils::RigNone},
        {"daily bonus active", s->getDailyBonusActive(), 0},
        {"daily bonus in sync", s->getDailyBonusInSync(), 0},
        {"next daily bonus", s->getNextDailyBonusTime(), 0},
        {"offer end", s->getOfferExpireTime(), 0},
        {"bet", s->getCurrentBetAmount(), 0},
        {"lines", s->getCurrentBetLines(), 0},
        {"lobby returns", s->getLobbyReturnCount(), 0},
        {"loading complete once", s->getLoadingCompleteOnce(), 0},
        {"download next icon", s->getDownloadNextIcon(), 0},
        {"downloading cross-promotion", s->getDownloadingCrossPromoIcon(), 0},
        {"process downloaded image", s->getProcessDownloadedImage(), 0},
        {"main lobby reached", s->getIsMainLobbyReached(), 0},
        {"big-win share", s->getIsBigWinOGShown(), 0},
        {"jackpot hit", s->getJackpotHit(), 0},
        {"fire bonus pending", s->fireBonusPending, 0},
        {"ice bonus spins", s->iceBonusFreeSpins, 0},
        {"popups waiting", static_cast<long long>(s->getPopupQueue()->count()), 0},
        {"invited friends", static_cast<long long>(s->getInvitedFriends()->count()), 0},
        {"machine icons", static_cast<long long>(s->getMachineIconList()->count()), 0},
        {"machine icon paths", static_cast<long long>(s->getMachineIconPathList()->count()), 0},
        {"cross-promotion icons", static_cast<long long>(s->getCrossPromoIconList()->count()), 0},
        {"cross-promotion icon paths", static_cast<long long>(s->getCrossPromoIconPathList()->count()), 0},
    };
    for (const Case& c : cases) {
        // All rows fail on this same line, so the text is what tells them apart. EXPECT instead of
        // ASSERT lets the remaining rows be checked too.
        EXPECT_EQ(c.value, c.expected) << c.what;
    }
    EXPECT_EQ(s->getBonusMachineName(), "");
    EXPECT_EQ(s->getPurchaseOfferType(), "");
    EXPECT_EQ(s->getMachineInstance(), nullptr);
    EXPECT_EQ(s->currentLTEvent, nullptr);
    // The constants are compared with plain numbers, so renumbering them fails here even though
    // code that uses the names still compiles.
    EXPECT_EQ(GameUtils::_symFireBonus, 16);
    EXPECT_EQ(GameUtils::_symIceBonus, 15);
    EXPECT_EQ(GameUtils::TypeTransformation, 6);
    EXPECT_EQ(GameUtils::CheatJackpotWin, 7);
    EXPECT_EQ(GameUtils::RigOnReturn, 4);
    EXPECT_EQ(GameUtils::ShareScatterBonus, 4);
}

TEST_F(SessionState, ContainerSettersKeepOneReferenceAndMachineStoriesStayInRange) {
    engine::Array* queue = engine::Array::create();
    state()->setPopupQueue(queue);
    // The same array a second time: a setter that only retained would leave 3 references, and one
    // that only released would leave 1.
    state()->setPopupQueue(queue);
    EXPECT_EQ(queue->retainCount(), 2);  // the frame's and the session state's
    // Null is a valid value and gives the held reference back, so the count falls from 2 to the
    // frame's 1.
    state()->setPopupQueue(nullptr);
    EXPECT_EQ(queue->retainCount(), 1);

    // Of these only 0 and 7 are machine types in range; the writes for -1, 8 and 1000 must be
    // ignored.
    for (int type : {-1, 0, 7, 8, 1000}) {
        state()->setMachineStoryPosted(type, true);
    }
    // The reads run past both ends as well, from -2 to 9. Type 8 was written above and must still
    // read false.
    for (int type = -2; type < 10; ++type) {
        EXPECT_EQ(state()->getMachineStoryPosted(type), type == 0 || type == 7) << type;
    }
}

// Each case posts an event with another remaining time, for example 1000000.75 + 3600 =
// 1003600.75, stored as 1003600. The second row shows that a number given as text counts the same.
TEST_F(SessionState, AnEnabledOfferEndsAtTheServerTimePlusItsRemainingTime) {
    struct Case {
        const char* row;
        long long offerEnd;
    };
    // The server time is 1,000,000.75: the sum is cut toward zero; a missing remaining time reads 0.
    const Case cases[] = {
        {R"({"remainingTime":3600})", 1003600},
        {R"({"remainingTime":"7200"})", 1007200},
        {R"({})", 1000000},
    };
    for (const Case& c : cases) {
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(1000000.75);
        kestrane::LTEMEventVO* offer = event(c.row);
        // The event before has already cleared this flag, so it is set again for each case;
        // otherwise the check for false would prove nothing after the first.
        state()->setSaleOfferShown(true);
        post(kestrane::LTEventManagerEvents::EventEnabled(), offer);
        deliver();
        EXPECT_EQ(state()->getOfferExpireTime(), c.offerEnd) << c.row;
        EXPECT_EQ(state()->currentLTEvent, offer);
        EXPECT_TRUE(state()->getShowSpecialOffer());
        EXPECT_FALSE(state()->getSaleOfferShown());
        // Released only after the pointer comparison, so that currentLTEvent is compared with an
        // object that is certainly alive.
        offer->release();
    }
    // An enabled notification without its event changes nothing.
    post(kestrane::LTEventManagerEvents::EventEnabled(), LMRString::createWithString("junk"));
    deliver();
    EXPECT_EQ(state()->getOfferExpireTime(), 1000000);
}

// Three types are reported as fetched, but the list of requested types must hold exactly one
// entry. The second half posts a cross-promotion and checks that its payload itself is kept.
TEST_F(SessionState, FetchedPopupEventsAskOnceForNewPlayerOffersAndCrossPromotionsAreKept) {
    for (const char* type : {"popup", "newplayeroffer", "other"}) {
        post(kestrane::LTEventManagerEvents::EventsFetched(), LMRString::createWithString(type));
    }
    // The log has to exist before deliver(), because the delivery starts the request whose failure
    // it records.
    testing_support::NotificationLog outcome({kestrane::LTEventManagerEvents::EventFetchingFailed()});
    deliver();
    EXPECT_EQ(kestrane::LTEventManager::GetInstance()->requestedTypes(),
              std::vector<std::string>{"newplayeroffer"});
    // No server here: the call fails. Its detached worker must be done before the test ends.
    EXPECT_TRUE(testing_support::pumpFramesUntil([&] { return !outcome.entries().empty(); }, 10000));
    // A logged failure does not prove that the worker has returned, so some more frames give it
    // time to finish.
    testing_support::pumpFramesFor(30);

    engine::Dictionary* promotion = engine::Dictionary::create();
    post(kestrane::LTEventManagerEvents::CrossPromoEnabled(), promotion);
    deliver();
    EXPECT_EQ(state()->crossPromoEvent, promotion);
    EXPECT_TRUE(state()->getIsCrossPromoActive());
    // A fresh object starts with this flag set, so false here comes from the notification.
    EXPECT_FALSE(state()->getCrossPromoShown());
}

TEST_F(SessionState, DownloadReportsFlagTheIconStepsAndPicturesAreLeftAlone) {
    const std::string icons = documents_.path() + "/Assets/Icons/";
    // Two icons and two pictures. "PlayerOne-hd.png" only begins like the picture folder
    // "Player/"; it lies directly in the icon folder and so counts as an icon.
    for (const std::string& path : {icons + "creation-hd.png", icons + "Players/bot1-hd.png",
                                    icons + "Player/PI_55-hd.jpeg", icons + "PlayerOne-hd.png"}) {
        post(kestrane::DownloadManagerEvent::DownloadCompleted(), LMRString::createWithString(path));
    }
    deliver();
    // Two icons completed in one frame: both wait for the completion step, oldest first. The
    // pictures' folders are told by their place, not by a "Player" anywhere in the name.
    EXPECT_TRUE(state()->getProcessDownloadedImage());
    EXPECT_EQ(state()->getLastDownloadedFilePath(), icons + "PlayerOne-hd.png");
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(state()->pendingDownloadedFiles().size(), 2u);
    EXPECT_EQ(state()->pendingDownloadedFiles().front(), icons + "creation-hd.png");

    // A failure asks for the next step of the kind being downloaded. The cross-promotion flag is
    // still off here, so the machine icons' step is expected.
    post(kestrane::DownloadManagerEvent::DownloadFailed(), LMRString::createWithString("x"));
    deliver();
    EXPECT_TRUE(state()->getDownloadNextIcon());
    EXPECT_FALSE(state()->getDownloadNextCrossPromoIcon());
    // The first answer is cleared before the kind is switched, so that a flag found after the
    // second failure can only come from that failure.
    state()->setDownloadNextIcon(false);
    state()->setDownloadingCrossPromoIcon(true);
    post(kestrane::DownloadManagerEvent::DownloadFailed(), LMRString::createWithString("x"));
    deliver();
    EXPECT_FALSE(state()->getDownloadNextIcon());
    EXPECT_TRUE(state()->getDownloadNextCrossPromoIcon());
}

TEST_F(SessionState, ThreeForegroundReturnsThenAReloadRunOneReloadWithTheSplashScreen) {
    for (int i = 0; i < 3; ++i) {
        // Repeated registration has to count as one observer; with three, a single notification
        // would start three reloads.
        state()->AddReloadObserver();
    }
    post(kestrane::KELoadingEvents::GameReloading());
    post(kestrane::KELoadingEvents::GameReloading());
    deliver();
    // The cast gives null both for a missing screen and for one of another type, so the one ASSERT
    // below covers both.
    auto* splash = dynamic_cast<oxb::SplashScreen*>(lumora::LMRLoadingScreen::GetInstance()->nextScreen());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isReload());
    // The second notification found no observer: one transition was started, not two.
    EXPECT_EQ(splash->retainCount(), 1);
}

TEST_F(SessionState, SigningInReloadsIntoTheLobbyOnceAndTheFlagOutlivesTheSession) {
    using desktop::DesktopFacebookManager;
    // The scripted outcome must be in place before DoFBSignIn() runs the login calls.
    DesktopFacebookManager::scriptLogin(DesktopFacebookManager::Login::Silent);
    EXPECT_FALSE(state()->IsFBLoggedIn());
    state()->DoFBSignIn();
    // Names and order are both compared: the permissions are set before the session is opened.
    EXPECT_EQ(DesktopFacebookManager::callNames(),
              (std::vector<std::string>{"IsLoggedIn", "IsCashedTokenLoaded", "SetPermissions",
                                        "OpenSessionWithAllowLoginUI"}));
    post(kestrane::KEFacebookEvents::FBSessionLoginSuccess());
    // A second success in the same delivery; the single reload request below shows that it starts
    // nothing more.
    post(kestrane::KEFacebookEvents::FBSessionLoginSuccess());
    deliver();
    kestrane::KELoadingStub* stub = kestrane::KELoadingStub::GetInstance();
    EXPECT_EQ(stub->reloadRequests(), 1);
    auto* lobby = dynamic_cast<oxb::MachineSelectionScreen*>(stub->reloadScreen());
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(lobby->flag());
    EXPECT_TRUE(lumora::LMRUserDefaults::standardUserDefaults()->getBool("FBLoggedIn"));
    // Stored at once, not at the settings' next regular write.
    EXPECT_NE(documents_.read(lumora::LMRUserDefaults::kFileName).find("FBLoggedIn"), std::string::npos);

    // A session seen once stays seen for the run, though the network closes it.
    testing_support::setSocialSession(false);
    EXPECT_TRUE(state()->IsFBLoggedIn());
    // A new object is asked while the session is open and again after it has closed, so the
    // lasting answer does not hang on the members of the old one.
    GameUtils::DropInstanceForTesting();
    testing_support::setSocialSession(true);
    EXPECT_TRUE(state()->IsFBLoggedIn());
    testing_support::setSocialSession(false);
    EXPECT_TRUE(state()->IsFBLoggedIn());
}

// The delegate is made on demand and shared until UnloadMachineLoadingScreen() drops it; the next
// request then makes a new one with its waiting time at 0.
TEST_F(SessionState, EachOpenedMachineGetsItsOwnLoadingLook) {
    oxb::GHMachineLoadingScreen* first = state()->getMachineLoadingScreenDelegate();
    EXPECT_EQ(state()->getMachineLoadingScreenDelegate(), first);
    // Installed by hand, so that unloading also has to clear the loading screen's pointer, which
    // would otherwise lead to a dropped object.
    lumora::LMRLoadingScreen::GetInstance()->delegate = first;
    state()->UnloadMachineLoadingScreen();
    EXPECT_EQ(lumora::LMRLoadingScreen::GetInstance()->delegate, nullptr);
    // Unloading again with nothing loaded must do no harm.
    state()->UnloadMachineLoadingScreen();
    // Not compared with the first pointer, since the allocator may hand out the same address
    // again.
    oxb::GHMachineLoadingScreen* second = state()->getMachineLoadingScreenDelegate();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->retainCount(), 1);
    EXPECT_EQ(second->getWaitTime(), 0);
}

}  // namespace
