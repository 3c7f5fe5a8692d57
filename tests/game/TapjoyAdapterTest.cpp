/*
 * Drives the points wall's adapter through whole frames, then compares the order of the
 * notifications, the desktop balance and the points file. The adapter is one shared instance, so
 * whatever a test leaves queued could reach the next one. A call's outcome is checked after
 * frame(), which first waits for the Java side's callbacks and then delivers the notifications
 * they fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "app/desktop/DesktopTapjoyManager.h"
#include "game/platform/TapjoyAdapter.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/NotificationLog.h"

namespace {

using desktop::DesktopTapjoyManager;
using oxb::TapjoyAdapter;

class TapjoyAdapterTest : public testing_support::DesktopFilesTest {
protected:
    void TearDown() override {
        // Delivered while the fixture is still whole, so nothing queued by this test outlives it.
        deliver();
        DesktopFilesTest::TearDown();
    }
    static TapjoyAdapter* wall() { return TapjoyAdapter::GetInstance(); }
    void frame() {
        javaPart_->waitForCallbacks();
        deliver();
    }
    static void deliver() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }
};

TEST_F(TapjoyAdapterTest, TheWallEarnsPointsReportsThemAndSpendingDeductsThem) {
    testing_support::NotificationLog log(
        {TapjoyAdapter::kResponseNotification, TapjoyAdapter::kViewClosedNotification});
    wall()->getTapPoints();
    frame();
    wall()->ShowOffers();
    wall()->ShowOffers();  // a second open before the close registers nothing twice
    EXPECT_TRUE(wall()->observesClosing());
    // Two openings credit 500 points once, and the balance holds them before the close is
    // delivered.
    EXPECT_EQ(DesktopTapjoyManager::balance(), 500);
    frame();
    EXPECT_FALSE(wall()->observesClosing());
    wall()->getTapPoints();
    frame();
    wall()->spendTapPoints(150);
    // Asked in the same frame as the spending, yet answered with 500 - 150 = 350: the two calls
    // take effect in the order they were made.
    wall()->getTapPoints();
    frame();
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{std::string(TapjoyAdapter::kResponseNotification) + ":0",
                                        TapjoyAdapter::kViewClosedNotification,
                                        TapjoyAdapter::kViewClosedNotification,
                                        std::string(TapjoyAdapter::kResponseNotification) + ":500",
                                        std::string(TapjoyAdapter::kResponseNotification) + ":350"}));
    EXPECT_EQ(documents_.read(DesktopTapjoyManager::kPointsFile), "350");
    // A later close reaches no adapter handler.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        TapjoyAdapter::kViewClosedNotification);
    deliver();
    EXPECT_FALSE(wall()->observesClosing());
}

TEST_F(TapjoyAdapterTest, WithoutTheClassNothingIsReportedAndTheCloseNeverComes) {
    testing_support::NotificationLog log(
        {TapjoyAdapter::kResponseNotification, TapjoyAdapter::kViewClosedNotification});
    javaPart_->setClassMissing(TapjoyAdapter::kJavaClass, true);
    wall()->getTapPoints();
    wall()->spendTapPoints(10);
    frame();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(DesktopTapjoyManager::calls().empty());
    // Undone here because this class's TearDown does not touch the switch.
    javaPart_->setClassMissing(TapjoyAdapter::kJavaClass, false);
}

}  // namespace
