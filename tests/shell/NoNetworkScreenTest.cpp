// The connection-lost popup: it retries the waiting loading step on every close request and
// closes only once the device is connected.
#include <gtest/gtest.h>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using desktop::DesktopDeviceUtils;
using oxb::NoNetworkScreen;

// The layout's own button and the shared frame's close button (see tests/fixtures/shell).
constexpr float kOkX = 240.0f;
constexpr float kOkY = 80.0f;
constexpr float kCloseX = 445.0f;
constexpr float kCloseY = 295.0f;

class NoNetworkScreenTest : public testing_support::ShellTest {
protected:
    static int retries() { return kestrane::KELoadingStub::GetInstance()->internetChecks(); }
    static void postGain() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
            kestrane::KENetworkEvents::NetworkConnectionGain());
    }
    static NoNetworkScreen* pushGrown() {
        NoNetworkScreen* popup = push(new NoNetworkScreen());
        frames(30);
        return popup;
    }
};

TEST_F(NoNetworkScreenTest, ShowsItsTextsAndSwitchesTouchesOn) {
    oxb::GameUtils::GetInstance()->setGlobalTouchState(false);
    NoNetworkScreen* popup = push(new NoNetworkScreen());
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
    EXPECT_EQ(testing_support::labelTexts(popup),
              (std::vector<std::string>{"CONNECTION LOST", "Please check your connection!",
                                        "Continue your journey now!"}));
    lumora::LMRBMFontLabel* title = testing_support::bitmapLabelWithText(popup, "CONNECTION LOST");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getEngineLabel()->fntFile(), "BatmanForeverAlternate_22-hd.fnt");
    EXPECT_EQ(title->GetOrigin().x, 240.0f - 300 / 4);  // x - w / 4, line width w / 2
    EXPECT_EQ(title->GetAlignment(), 0);
    EXPECT_EQ(testing_support::bitmapLabelWithText(popup, "Continue your journey now!")
                  ->getEngineLabel()
                  ->fntFile(),
              "AdobeClean-BoldSemiCn_15-hd.fnt");
    EXPECT_EQ(popup->GetInteractiveList()->count(), 2u);  // its own button and the frame's close button
}

TEST_F(NoNetworkScreenTest, EveryCloseRequestWhileOfflineRetriesAndStays) {
    DesktopDeviceUtils::setConnected(false);
    NoNetworkScreen* popup = pushGrown();
    tapDesign(kOkX, kOkY);
    EXPECT_EQ(retries(), 1);
    EXPECT_EQ(DesktopDeviceUtils::connectivityQueries(), 1);
    tapDesign(kCloseX, kCloseY);
    backKey();
    frames(1);
    postGain();  // the poll's notification while the device still says no
    frames(10);
    EXPECT_EQ(retries(), 4);
    EXPECT_FALSE(popup->IsClosing());
    EXPECT_TRUE(testing_support::isStacked(popup));
    // The press that finds the network back closes it.
    DesktopDeviceUtils::setConnected(true);
    tapDesign(kOkX, kOkY);
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_EQ(retries(), 5);
    frames(7);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(NoNetworkScreenTest, OneGainClosesTwoStackedCopiesAfterTheirRetries) {
    oxb::GameUtils::GetInstance()->setIsMainLobbyReached(true);
    NoNetworkScreen* lower = push(new NoNetworkScreen());
    NoNetworkScreen* upper = pushGrown();
    postGain();
    frames(1);
    EXPECT_TRUE(lower->IsClosing());
    EXPECT_TRUE(upper->IsClosing());
    EXPECT_EQ(retries(), 2);
    // Each retried before it let the collect button go.
    const auto retriesSeen =
        testing_support::CallJournal::CallsOf("KELoadingStub::CheckForInternetAndUpdateProcess");
    const auto released = testing_support::CallJournal::CallsOf("HUD::setIsCollectButtonActive false");
    ASSERT_EQ(retriesSeen.size(), 2u);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_LT(retriesSeen[0].sequence, released[0].sequence);
    EXPECT_LT(released[0].sequence, retriesSeen[1].sequence);
    // A second request while closing changes nothing.
    tapDesign(kOkX, kOkY);
    backKey();
    frames(10);
    EXPECT_EQ(retries(), 2);
    EXPECT_EQ(stack()->GetScreenCount(), 0u);
}

TEST_F(NoNetworkScreenTest, AGainAfterThePopUpWentReachesNothing) {
    NoNetworkScreen* popup = pushGrown();
    popup->ClosePopUp();
    frames(8);
    ASSERT_EQ(stack()->GetScreenCount(), 0u);  // released: it observes no more
    postGain();
    frames(1);
    EXPECT_EQ(retries(), 1);
}

}  // namespace
