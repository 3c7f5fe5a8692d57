// The remote variables on the desktop against the real local server: the content is fetched on
// the Java part's thread and arrives with the next frame; the getters answer from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/NotificationLog.h"

namespace {

using desktop::DesktopLeanplumManager;
using lumora::LeanplumAdapter;

class LeanplumAdapterTest : public testing_support::DesktopFilesTest {
protected:
    static void deliver() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }
};

TEST_F(LeanplumAdapterTest, TheServersContentArrivesTheNextFrameWithItsResources) {
    testing_support::LocalGameServer server;
    DesktopLeanplumManager::setServerBase(server.baseUrl());
    EXPECT_FALSE(LeanplumAdapter::IsDailyDealActive());
    EXPECT_EQ(LeanplumAdapter::GetDailyDealButtonText(), "");

    testing_support::NotificationLog log({LeanplumAdapter::kContentLoadedNotification});
    LeanplumAdapter::LoadData();
    javaPart_->waitForCallbacks();
    EXPECT_TRUE(log.entries().empty());  // queued, not yet delivered
    deliver();
    ASSERT_EQ(log.entries().size(), 1u);
    const std::string& content = log.entries()[0];
    EXPECT_EQ(content.rfind(std::string(LeanplumAdapter::kContentLoadedNotification) + ":[{", 0), 0u)
        << content;
    EXPECT_NE(content.find("\"remote_coins_2\""), std::string::npos) << content;

    EXPECT_TRUE(LeanplumAdapter::IsDailyDealActive());
    EXPECT_TRUE(LeanplumAdapter::IsGiftingActive());
    EXPECT_EQ(LeanplumAdapter::GetDailyDealButtonText(), "Daily Deal");
    EXPECT_NE(LeanplumAdapter::GetDDValues().find("\"singleOfferActive\":\"true\""), std::string::npos);
    EXPECT_EQ(LeanplumAdapter::GetIAPProducts(), content.substr(content.find(':') + 1));
    // The folder holds the unpacked archive, so folder + "/" + name is the daily deal's picture.
    const std::string folder = LeanplumAdapter::GetResourceFolderName();
    EXPECT_EQ(folder, documents_.file(DesktopLeanplumManager::kResourceFolder));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/dailydeal.png"));

    // Content received twice is posted twice.
    LeanplumAdapter::ForceReload();
    javaPart_->waitForCallbacks();
    deliver();
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(LeanplumAdapterTest, AMissingClassOrServerLeavesTheGameWaitingWithEmptyAnswers) {
    testing_support::NotificationLog log({LeanplumAdapter::kContentLoadedNotification});
    javaPart_->setClassMissing(LeanplumAdapter::kJavaClass, true);
    LeanplumAdapter::LoadData();
    javaPart_->waitForCallbacks();
    deliver();
    EXPECT_FALSE(LeanplumAdapter::IsDailyDealActive());
    EXPECT_FALSE(LeanplumAdapter::IsGiftingActive());
    EXPECT_EQ(LeanplumAdapter::GetDailyDealButtonText(), "");
    EXPECT_EQ(LeanplumAdapter::GetResourceFolderName(), "");
    javaPart_->setClassMissing(LeanplumAdapter::kJavaClass, false);

    // A server that is gone: no content, so no callback.
    std::string base;
    {
        testing_support::LocalGameServer server;
        base = server.baseUrl();
    }
    DesktopLeanplumManager::setServerBase(base);
    LeanplumAdapter::LoadData();
    javaPart_->waitForCallbacks();
    deliver();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(DesktopLeanplumManager::loadRequests(), 1);
}

}  // namespace
