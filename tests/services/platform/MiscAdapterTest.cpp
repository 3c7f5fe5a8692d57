/*
 * Checks the adapter for small device services in both directions. Calls from the game are
 * compared with what the desktop's Java side records or writes to the documents folder, and
 * callbacks from the Java part's thread are checked before and after the queue is delivered. The
 * version label's position is tested here too, since the adapter builds it from the screen
 * offsets. Offsets, queued notifications and user defaults are global state, so the fixture puts
 * them back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopMiscManager.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/java/JavaNatives.h"
#include "studio/services/platform/MiscAdapter.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/PythonReference.h"

namespace {

using desktop::DesktopMiscManager;
using desktop::RecordedCall;
using lumora::MiscAdapter;

class MiscAdapterTest : public testing_support::DesktopFilesTest {
protected:
    void TearDown() override {
        lumora::EngineUtils::GetInstance()->setscreenWidthOffset(0);
        lumora::EngineUtils::GetInstance()->setscreenHeightOffset(0);
        // The queue is emptied before the user defaults are dropped, because delivering a
        // registration id writes to them. Left queued, it could end up in the settings of a later
        // test.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }
    static MiscAdapter* misc() { return MiscAdapter::GetInstance(); }
    static void deliver() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }
};

TEST_F(MiscAdapterTest, TheVersionLabelSitsInsideTheLetterbox) {
    struct Case {
        int width;
        int height;
        float x;
        float y;
    };
    // Integer halves and quarters, truncated toward zero.
    for (const Case& c : {Case{0, 0, 4, 6}, Case{10, 7, 2, 3}, Case{-9, -5, 6, 8}}) {
        // The origin is x = 4 - width / 4 and y = 6 - height / 2 in integer arithmetic. For 10 and
        // 7 that is 4 - 2 = 2 and 6 - 3 = 3. For -9 and -5 it is 4 + 2 = 6 and 6 + 2 = 8, where
        // rounding down would give 7 and 9.
        lumora::EngineUtils::GetInstance()->setscreenWidthOffset(c.width);
        lumora::EngineUtils::GetInstance()->setscreenHeightOffset(c.height);
        // The label is requested again for each case because its place is worked out from the
        // offsets just set; the caller releases it.
        lumora::LMRBMFontLabel* label = misc()->GetVersionLabel();
        EXPECT_EQ(label->GetOrigin().x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(label->GetOrigin().y, c.y) << c.width << "x" << c.height;
        label->release();
    }
}

// Each call adds one JSON line, in the order of the calls and with the fields sorted by name. A
// call without a key or an end day leaves that field out instead of writing an empty one.
TEST_F(MiscAdapterTest, SchedulingCallsBecomeLinesOfTheNotificationLog) {
    misc()->SetLocalNotificationForFreshInstallWithTimeRemaining(900, "Hi \"you\"");
    misc()->SetLocalNotificationWithSpecificValuesWithTimeRemaining(86400, "Back", "01");
    // 2 to the power 33 is 8589934592, more than 32 bits hold, so a narrowing anywhere on the way
    // to the log would show. The shift starts from int64_t because shifting a 32-bit int that far
    // is undefined.
    misc()->SetLocalNotificationWithSpecificValuesWithTimeRemaining(int64_t{1} << 33, "Far", "k");
    misc()->setLocalNotificationWithSpecificMessageswithStartDateAndEndDate("Away", 3, 32, "30");
    misc()->setLocalNotificationWithSpecificMessagesFromStartDay("Gone", 3, "30");
    EXPECT_EQ(
        testing_support::outputLines(documents_.read(DesktopMiscManager::kNotificationLog)),
        (std::vector<std::string>{
            R"({"message":"Hi \"you\"","method":"SetLocalNotificationForFreshInstallWithTimeRemaining","seconds":900})",
            R"({"key":"01","message":"Back","method":"SetLocalNotificationWithSpecificValuesWithTimeRemaining","seconds":86400})",
            R"({"key":"k","message":"Far","method":"SetLocalNotificationWithSpecificValuesWithTimeRemaining","seconds":8589934592})",
            R"({"end":32,"key":"30","message":"Away","method":"SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate","start":3})",
            R"({"key":"30","message":"Gone","method":"SetLocalNotificationWithSpecificMessagesFromStartDay","start":3})",
        }));
    misc()->clearAllLocalNotifications();
    EXPECT_EQ(documents_.read(DesktopMiscManager::kNotificationLog), "");
}

TEST_F(MiscAdapterTest, TheKeyValueStoreKeepsItsValuesInTheDocumentsFolder) {
    // Keys that were never saved answer the default passed in.
    EXPECT_EQ(MiscAdapter::GetInteger("level", 3), 3);
    EXPECT_EQ(MiscAdapter::GetString("name", "none"), "none");
    MiscAdapter::SaveBoolean("flag", true);
    MiscAdapter::SaveInteger("level", -12);
    MiscAdapter::SaveLong("big", int64_t{1} << 40);
    MiscAdapter::SaveString("name", "caf\xc3\xa9");
    EXPECT_TRUE(MiscAdapter::GetBoolean("flag", false));
    // The default differs from the saved value, so -12 can come only from the store.
    EXPECT_EQ(MiscAdapter::GetInteger("level", 3), -12);
    EXPECT_EQ(MiscAdapter::GetLong("big", 0), int64_t{1} << 40);
    EXPECT_EQ(MiscAdapter::GetString("name", ""), "caf\xc3\xa9");
    // Another kind under a key answers the default.
    EXPECT_EQ(MiscAdapter::GetInteger("name", 5), 5);
    // The number stands in the file without quotes, so the kind of a value is kept along with it.
    EXPECT_NE(documents_.read(DesktopMiscManager::kValuesFile).find("\"level\":-12"), std::string::npos);
}

TEST_F(MiscAdapterTest, VibrationImagesAndTheRestAreRecordedWithTheirArguments) {
    misc();  // made (and the Java class initialised) before the calls under test
    DesktopMiscManager::reset();
    // The caller gives no duration; the adapter adds the 500 itself.
    misc()->VibrateDevice();
    // An empty array and a null pointer both reach Java as an empty list, so callers may pass
    // either.
    MiscAdapter::DownloadImages(engine::Array::create(), nullptr);
    engine::Array* urls = engine::Array::create();
    urls->addObject(engine::String::create("http://a/1.png"));
    urls->addObject(engine::String::create("http://a/2.png"));
    MiscAdapter::DownloadImages(urls, urls);
    MiscAdapter::ShowCrossPromo("bingo");
    EXPECT_EQ(DesktopMiscManager::calls(),
              (std::vector<RecordedCall>{
                  {"VibrateDevice", {"500"}},
                  {"DownloadImages", {"[]", "[]"}},
                  {"DownloadImages", {"[http://a/1.png,http://a/2.png]", "[http://a/1.png,http://a/2.png]"}},
                  {"ShowCrossPromo", {"bingo"}}}));
}

TEST_F(MiscAdapterTest, CallbacksQueueNotificationsAndTheRegistrationIdIsStoredOnTheGLThread) {
    misc();
    testing_support::NotificationLog log({MiscAdapter::kCrossPromoRewardNotification,
                                          MiscAdapter::kIconImageNotification, "custom.http",
                                          MiscAdapter::kSupportMailNotification});
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    // From the Java part's thread, as the device delivers them.
    javaPart_->postCallback([] {
        // Two ids are queued in one go to show that both are stored in order and the later one
        // stays.
        engine::JavaNatives::call(MiscAdapter::kJavaClass, "nativeSaveRegistrationIDCallBack",
                                  {engine::JavaValue::text("first")});
        engine::JavaNatives::call(MiscAdapter::kJavaClass, "nativeSaveRegistrationIDCallBack",
                                  {engine::JavaValue::text("second")});
        engine::JavaNatives::call(MiscAdapter::kJavaClass, "nativeCrossPromoCallBack");
        engine::JavaNatives::call(MiscAdapter::kJavaClass, "nativeIconImageCallBack",
                                  {engine::JavaValue::text("/icons/a.png")});
        // The first argument is itself the name of the notification to post and the second is its
        // payload, so the log has to listen for "custom.http" as well.
        engine::JavaNatives::call(MiscAdapter::kJavaClass, "nativeHttpRequestCallBack",
                                  {engine::JavaValue::text("custom.http"), engine::JavaValue::text("{}")});
        engine::JavaNatives::call(MiscAdapter::kJavaClass, "nativeTextCallBack",
                                  {engine::JavaValue::text("mail")});
    });
    javaPart_->waitForCallbacks();
    EXPECT_TRUE(log.entries().empty());
    // The id is not stored on the Java part's thread: the setting stays empty until the queue is
    // delivered.
    EXPECT_EQ(settings->getString(MiscAdapter::kPushKey), "");
    deliver();
    EXPECT_EQ(settings->getString(MiscAdapter::kPushKey), "second");
    // The id is already in the settings file although the test never asks for a save, so storing
    // it also writes it out.
    EXPECT_NE(documents_.read(lumora::LMRUserDefaults::kFileName).find("second"), std::string::npos);
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{MiscAdapter::kCrossPromoRewardNotification,
                                        std::string(MiscAdapter::kIconImageNotification) + ":/icons/a.png",
                                        "custom.http:{}",
                                        std::string(MiscAdapter::kSupportMailNotification) + ":mail"}));
    // The cross-promotion reward was kept in the Java part's store.
    EXPECT_TRUE(MiscAdapter::GetBoolean("AddCrossPromoCoins", false));
}

TEST_F(MiscAdapterTest, WithoutTheClassEveryCallDoesNothing) {
    javaPart_->setClassMissing(MiscAdapter::kJavaClass, true);
    EXPECT_EQ(misc()->GetFBAppID(), "");
    // Without the class the answer is 0, not the default of 9. The default is used when the store
    // has no fitting value, not when the store itself cannot be reached.
    EXPECT_EQ(MiscAdapter::GetLong("x", 9), 0);
    EXPECT_FALSE(MiscAdapter::IsMainThread());
    misc()->VibrateDevice();
    misc()->SetLocalNotificationWithSpecificValuesWithTimeRemaining(60, "m", "k");
    EXPECT_TRUE(DesktopMiscManager::calls().empty());
    // The scheduling call neither wrote a line nor created the log file.
    EXPECT_FALSE(documents_.exists(DesktopMiscManager::kNotificationLog));
}

}  // namespace
