// The platform adapters against Java versions of the app's classes through the real JNI backend:
// each operation reaches its class, method and signature with its arguments, answers come back,
// and the classes' native callbacks, called from Java threads, queue their notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/java/JavaArguments.h"
#include "game/platform/TapjoyAdapter.h"
#include "studio/services/platform/AppLovinAdapter.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/platform/MiscAdapter.h"
#include "tests/jvm/JvmTest.h"
#include "tests/support/NotificationLog.h"
#include "tests/support/TempDocuments.h"

namespace {

using engine::JavaPart;
using engine::JavaValue;
using lumora::KEGenericUtils;
using lumora::LeanplumAdapter;
using lumora::MiscAdapter;

constexpr const char kKinds[] = "glimmerhall/jvmtest/Kinds";
constexpr const char kUtils[] = "com/lumora/lmrjavalib/KEGenericUtils.";
constexpr const char kMisc[] = "com/kestrane/glimmerhall/MiscManager.";
constexpr const char kRemote[] = "com/kestrane/glimmerhall/LeanplumManager.";
constexpr const char kWall[] = "com/kestrane/glimmerhall/TapjoyManager.";

class PlatformAdaptersJni : public testing_support::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        takeRecords();
    }
    static std::vector<std::string> takeRecords() {
        return JavaPart::callStaticTextArray("glimmerhall/jvmtest/Recorder", "take", "()[Ljava/lang/String;");
    }
    static void deliver() { lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications(); }

    struct Row {
        const char* operation;
        std::function<std::string()> call;  // the answer as text, empty for none
        std::vector<std::string> records;
        std::string answer;
    };
    static void check(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.operation);
            takeRecords();
            const std::string answer = row.call();
            EXPECT_EQ(takeRecords(), row.records);
            EXPECT_EQ(answer, row.answer);
        }
    }
    static std::string yesNo(bool value) { return value ? "true" : "false"; }
};

TEST_F(PlatformAdaptersJni, DictionariesAndTextArraysCrossAsParallelJavaArrays) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setObject(engine::String::create("1"), "coins");
    dictionary->setObject(engine::String::create("caf\xc3\xa9"), "name");
    dictionary->setObject(engine::Dictionary::create(), "nested");  // not a text: an empty value
    engine::Array* texts = engine::Array::create();
    texts->addObject(engine::String::create("a"));
    texts->addObject(engine::String::create(std::string("nul\0in", 6)));
    const std::string entries = "(" + std::string("[Ljava/lang/String;[Ljava/lang/String;") + ")Ljava/lang/String;";
    const auto [keys, values] = engine::JavaArguments::keysAndValues(dictionary);
    EXPECT_EQ(JavaPart::callStaticText(kKinds, "entries", entries, {keys, values}), "coins=1;name=caf\xc3\xa9;nested=;");
    const auto [noKeys, noValues] = engine::JavaArguments::keysAndValues(engine::Dictionary::create());
    EXPECT_EQ(JavaPart::callStaticText(kKinds, "entries", entries, {noKeys, noValues}), "");
    const auto [nullKeys, nullValues] = engine::JavaArguments::keysAndValues(nullptr);
    EXPECT_EQ(JavaPart::callStaticText(kKinds, "entries", entries, {nullKeys, nullValues}), "");
    const auto reversed = JavaPart::callStaticTextArray(kKinds, "reversed", "([Ljava/lang/String;)[Ljava/lang/String;",
                                                        {engine::JavaArguments::textArray(texts)});
    EXPECT_EQ(reversed, (std::vector<std::string>{std::string("nul\0in", 6), "a"}));
}

TEST_F(PlatformAdaptersJni, AThrowingMethodLeavesNoPendingExceptionAndManyCallsNoWarning) {
    EXPECT_EQ(JavaPart::callStaticInt(kKinds, "fails", "()I"), 0);
    JNIEnv* env = backend_->environment();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    // Local references of every call go with its frame: without that the JVM's table would overflow
    // and -Xcheck:jni would warn.
    const std::string text = "Ljava/lang/String;";
    const std::string signature = "(" + text + text + text + text + text + text + text + text + ")I";
    std::vector<JavaValue> eight(8, JavaValue::text("caf\xc3\xa9"));
    std::int64_t total = 0;
    for (int i = 0; i < 10000; ++i) {
        total += JavaPart::callStaticInt(kKinds, "eight", signature, eight);
    }
    EXPECT_EQ(total, 10000 * 8 * 4);
}

TEST_F(PlatformAdaptersJni, DeviceUtilitiesReachTheirJavaMethods) {
    KEGenericUtils* device = KEGenericUtils::GetInstance();
    device->Reset();
    takeRecords();
    const std::string t = "Ljava/lang/String;";
    const std::string u = kUtils;
    check({
        {"app id", [&] { device->Reset(); return device->getFacebookAppID(); }, {u + "GetFacebookAppID()" + t}, "jvm-app"},
        {"version", [&] { return device->GetGameVersion(); }, {u + "GetGameVersion()" + t}, "2.0"},
        {"store", [&] { return device->GetPlatform(); }, {u + "GetPlatform()" + t}, "amazon"},
        {"store code", [&] { return std::to_string(device->GetApplicationPlatform()); }, {u + "GetPlatform()" + t}, "1004"},
        {"store code again", [&] { return std::to_string(device->GetApplicationPlatform()); }, {}, "1004"},
        {"os", [&] { return device->GetOS(); }, {}, "android"},
        {"model", [&] { return device->GetDeviceModel(); }, {u + "GetDeviceModel()" + t}, "JVM"},
        {"vendor id", [&] { return device->GetIdentifierForVendor(); }, {u + "GetDeviceIdentifier()" + t}, "device-1"},
        {"advertising id", [&] { return device->GetAdvertisingIdentifier(); }, {u + "GetAdvertisingIdentifier()" + t}, "ad-1"},
        {"version name", [&] { return device->GetVersionName(); }, {u + "GetVersionName()" + t}, "2.0.1"},
        {"push id", [&] { return device->GetPushNotificationRegistrationID(); }, {u + "GetPushRegistrationID()" + t}, "push-1"},
        {"null details", [&] { return device->GetDeviceDetails(); }, {u + "GetDeviceDetails()" + t}, ""},
        {"connected", [&] { return yesNo(device->IsConnectedToNetwork()); }, {u + "IsConnectedToNetwork()Z"}, "true"},
        {"installed", [&] { return yesNo(device->IsAppInstalled("com.kestrane.bingo")); },
         {u + "IsAppInstalled(" + t + ")Z com.kestrane.bingo"}, "true"},
        {"awake", [&] { device->SetAutomaticSleepModeDisable(true); return ""; }, {u + "SetAutomaticSleepModeDisable(Z)V true"}, ""},
        {"force update", [&] { device->ShowNativeForceUpdateAlert("T", "M\xc3\xa9", "Update", "market://x"); return ""; },
         {u + "ShowNativeForceUpdateAlert(" + t + t + t + t + ")V T|M\xc3\xa9|Update|market://x"}, ""},
        {"maintenance", [&] { device->ShowNativeMaintenanceModeAlert("Down", "Soon"); return ""; },
         {u + "ShowAlert(" + t + t + ")V Down|Soon"}, ""},
        {"hide alert", [&] { device->HideAlert(); return ""; }, {u + "HideAlertView()V"}, ""},
        {"web view", [&] { device->ShowWebView("https://x/p.html"); return ""; }, {u + "ShowWebView(" + t + ")V https://x/p.html"}, ""},
        {"open", [&] { device->OpenURL("market://y"); return ""; }, {u + "OpenURL(" + t + ")V market://y"}, ""},
        {"loader", [&] { device->ShowLoader(); device->ShowLoader(); device->HideLoader(); device->HideLoader(); return ""; },
         {u + "ShowLoader()V", u + "HideLoader()V"}, ""},
        {"quit alert", [&] { device->ShowQuitAlert(); return ""; }, {u + "ShowQuitAlert()V"}, ""},
        {"quit", [&] { device->QuitGame(); return ""; }, {u + "QuitGame()V"}, ""},
    });
    // The support page: its address asks the store and version, then goes whole.
    takeRecords();
    device->ShowSupportTicket("42");
    const std::vector<std::string> records = takeRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], u + "GetPlatform()" + t);
    EXPECT_EQ(records[1], u + "GetGameVersion()" + t);
    EXPECT_EQ(records[2].rfind(u + "ShowSupportTicket(" + t + ")V ", 0), 0u) << records[2];
    EXPECT_NE(records[2].find("open.php?appid=jvm-app_amazon&uid=42&ver=2.0&info="), std::string::npos) << records[2];
    device->Reset();
}

TEST_F(PlatformAdaptersJni, TheMiscAdapterReachesItsJavaMethods) {
    MiscAdapter* misc = MiscAdapter::GetInstance();
    takeRecords();
    const std::string t = "Ljava/lang/String;";
    const std::string m = kMisc;
    engine::Array* urls = engine::Array::create();
    urls->addObject(engine::String::create("http://a/1.png"));
    engine::Array* names = engine::Array::create();
    names->addObject(engine::String::create("1.png"));
    check({
        {"app id", [&] { return misc->GetFBAppID(); }, {m + "GetFBAppID()" + t}, "jvm-fb"},
        {"vibrate", [&] { misc->VibrateDevice(); return ""; }, {m + "VibrateDevice(I)V 500"}, ""},
        {"fresh install", [&] { misc->SetLocalNotificationForFreshInstallWithTimeRemaining(900, "Hi"); return ""; },
         {m + "SetLocalNotificationForFreshInstallWithTimeRemaining(I" + t + ")V 900|Hi"}, ""},
        {"values", [&] { misc->SetLocalNotificationWithSpecificValuesWithTimeRemaining(86400, "Back", "01"); return ""; },
         {m + "SetLocalNotificationWithSpecificValuesWithTimeRemaining(J" + t + t + ")V 86400|Back|01"}, ""},
        {"negative delay widened", [&] { misc->SetLocalNotificationWithSpecificValuesWithTimeRemaining(-5, "x", "k"); return ""; },
         {m + "SetLocalNotificationWithSpecificValuesWithTimeRemaining(J" + t + t + ")V -5|x|k"}, ""},
        {"window", [&] { misc->setLocalNotificationWithSpecificMessageswithStartDateAndEndDate("Away", 3, 32, "30"); return ""; },
         {m + "SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate(II" + t + t + ")V 3|32|Away|30"}, ""},
        {"from day", [&] { misc->setLocalNotificationWithSpecificMessagesFromStartDay("Gone", 3, "30"); return ""; },
         {m + "SetLocalNotificationWithSpecificMessagesFromStartDay(I" + t + t + ")V 3|Gone|30"}, ""},
        {"clear", [&] { misc->clearAllLocalNotifications(); return ""; }, {m + "clearAllLocalNotifications()V"}, ""},
        {"cancel", [&] { MiscAdapter::CancelAllLocalNotification(); return ""; }, {m + "CancelAllLocalNotification()V"}, ""},
        {"search", [&] { MiscAdapter::ShowSearch(); MiscAdapter::HideSearch(); return ""; }, {m + "ShowSearch()V", m + "HideSearch()V"}, ""},
        {"save", [&] {
             MiscAdapter::SaveBoolean("b", true);
             MiscAdapter::SaveInteger("i", -7);
             MiscAdapter::SaveLong("l", 5000000000LL);
             MiscAdapter::SaveString("s", "v");
             return "";
         },
         {m + "SaveBoolean(" + t + "Z)V b|true", m + "SaveInteger(" + t + "I)V i|-7", m + "SaveLong(" + t + "J)V l|5000000000",
          m + "SaveString(" + t + t + ")V s|v"},
         ""},
        {"get long", [&] { return std::to_string(MiscAdapter::GetLong("l", 4000000000LL)); },
         {m + "GetLong(" + t + "J)J l|4000000000"}, "4000000001"},
        {"get null text", [&] { return MiscAdapter::GetString("s", "d"); }, {m + "GetString(" + t + t + ")" + t + " s|d"}, ""},
        {"get boolean", [&] { return yesNo(MiscAdapter::GetBoolean("b", false)); }, {m + "GetBoolean(" + t + "Z)Z b|false"}, "true"},
        {"get integer", [&] { return std::to_string(MiscAdapter::GetInteger("i", 21)); }, {m + "GetInteger(" + t + "I)I i|21"}, "42"},
        {"cross promo", [&] { MiscAdapter::ShowCrossPromo("bingo"); return ""; }, {m + "ShowCrossPromo(" + t + ")V bingo"}, ""},
        {"main thread", [&] { return yesNo(MiscAdapter::IsMainThread()); }, {m + "isMainThread()Z"}, "true"},
        {"hourly", [&] {
             MiscAdapter::SetLocalNotificationForHourlyBonus();
             MiscAdapter::SetLocalNotificationForHourlyBonusWithTimeRemaining(3600);
             return "";
         },
         {m + "SetLocalNotificationForHourlyBonus()V", m + "SetLocalNotificationForHourlyBonusWithTimeRemaining(I)V 3600"}, ""},
        {"images", [&] { MiscAdapter::DownloadImages(urls, names); return ""; },
         {m + "DownloadImages([" + t + "[" + t + ")V [http://a/1.png]|[1.png]|1=1"}, ""},
        {"no images", [&] { MiscAdapter::DownloadImages(engine::Array::create(), engine::Array::create()); return ""; },
         {m + "DownloadImages([" + t + "[" + t + ")V []|[]|0=0"}, ""},
        {"remove", [&] { MiscAdapter::RemoveFile("/tmp/x"); return ""; }, {m + "RemoveFile(" + t + ")V /tmp/x"}, ""},
    });
}

TEST_F(PlatformAdaptersJni, TheMiscCallbacksFromJavaThreadsQueueTheirNotifications) {
    testing_support::TempDocuments documents;
    MiscAdapter::GetInstance();
    takeRecords();
    testing_support::NotificationLog log({MiscAdapter::kCrossPromoRewardNotification, MiscAdapter::kIconImageNotification,
                                          "jvm.http", MiscAdapter::kSupportMailNotification});
    JavaPart::callStaticVoid("com/kestrane/glimmerhall/MiscManager", "fireCallbacks", "()V");
    // The cross-promotion callback asked the Java store from its own thread.
    EXPECT_EQ(takeRecords(), (std::vector<std::string>{std::string(kMisc) + "SaveBoolean(Ljava/lang/String;Z)V AddCrossPromoCoins|true"}));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_NE(lumora::LMRUserDefaults::standardUserDefaults()->getString(MiscAdapter::kPushKey), "reg-\xc3\xa9");
    deliver();
    EXPECT_EQ(log.entries(), (std::vector<std::string>{MiscAdapter::kCrossPromoRewardNotification,
                                                        std::string(MiscAdapter::kIconImageNotification) + ":",
                                                        "jvm.http:body",
                                                        std::string(MiscAdapter::kSupportMailNotification) + ":mail text"}));
    // The id reached the stored settings on this (the GL) thread.
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString(MiscAdapter::kPushKey), "reg-\xc3\xa9");
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
}

TEST_F(PlatformAdaptersJni, RemoteVariablesReachTheirJavaMethodsAndTheContentArrivesNextFrame) {
    const std::string t = "Ljava/lang/String;";
    const std::string r = kRemote;
    std::vector<Row> rows = {
        {"initialize", [] { LeanplumAdapter::Initialize(true, "app", "dev", "prod"); return ""; },
         {r + "Initialize(Z" + t + t + t + ")V true|app|dev|prod"}, ""},
        {"force reload", [] { LeanplumAdapter::ForceReload(); return ""; }, {r + "ForceReload()V"}, ""},
        {"user", [] { LeanplumAdapter::SetUserID("glh_7"); return ""; }, {r + "SetUserID(" + t + ")V glh_7"}, ""},
        {"purchase", [] { LeanplumAdapter::TrackPurchase("pack", 1.5f); return ""; }, {r + "TrackPurchase(" + t + "F)V pack|1.5"}, ""},
        {"event", [] { LeanplumAdapter::TrackEvent("KRCTierUp"); return ""; }, {r + "TrackEvent(" + t + ")V KRCTierUp"}, ""},
        {"daily deal", [] { return yesNo(LeanplumAdapter::IsDailyDealActive()); }, {r + "IsDailyDealActive()Z"}, "true"},
        {"gifting", [] { return yesNo(LeanplumAdapter::IsGiftingActive()); }, {r + "IsGiftingActive()Z"}, "false"},
    };
    const std::pair<const char*, std::string (*)()> getters[] = {
        {"GetIAPProducts", LeanplumAdapter::GetIAPProducts},
        {"GetResourceFolderName", LeanplumAdapter::GetResourceFolderName},
        {"GetLTEMValues", LeanplumAdapter::GetLTEMValues},
        {"GetNPSValues", LeanplumAdapter::GetNPSValues},
        {"GetDDValues", LeanplumAdapter::GetDDValues},
        {"GetOOCValues", LeanplumAdapter::GetOOCValues},
        {"GetLOCValues", LeanplumAdapter::GetLOCValues},
        {"GetOfferButtonValues", LeanplumAdapter::GetOfferButtonValues},
        {"GetDailyDealButtonText", LeanplumAdapter::GetDailyDealButtonText},
    };
    for (const auto& [method, getter] : getters) {
        rows.push_back({method, getter, {r + method + "()" + t}, std::string(method) + "-value"});
    }
    check(rows);

    testing_support::NotificationLog log({LeanplumAdapter::kContentLoadedNotification});
    LeanplumAdapter::LoadData();
    EXPECT_EQ(takeRecords(), (std::vector<std::string>{r + "LoadData()V"}));
    EXPECT_TRUE(log.entries().empty());
    deliver();
    EXPECT_EQ(log.entries(), (std::vector<std::string>{std::string(LeanplumAdapter::kContentLoadedNotification) +
                                                        R"(:[{"id":"lp_1"}])"}));
}

TEST_F(PlatformAdaptersJni, TheOfferWallAndAdvertsReachTheirJavaMethods) {
    oxb::TapjoyAdapter* wall = oxb::TapjoyAdapter::GetInstance();
    const std::string w = kWall;
    testing_support::NotificationLog log({oxb::TapjoyAdapter::kResponseNotification});
    check({
        {"points", [&] { wall->getTapPoints(); return ""; }, {w + "GetTapPoints()V"}, ""},
        {"spend", [&] { wall->spendTapPoints(150); return ""; }, {w + "SpendTapPoints(I)V 150"}, ""},
        {"award", [&] { wall->awardTapPoints(20); return ""; }, {w + "AwardTapPoints(I)V 20"}, ""},
        {"full screen", [] { oxb::TapjoyAdapter::ShowFullScreenAd(); return ""; }, {w + "ShowFullScreenAd()V"}, ""},
        {"interstitial", [] { kestrane::AppLovinAdapter::DisplayInterstitial(); return ""; },
         {"com/kestrane/glimmerhall/AppLovinManager.DisplayInterstitial()V"}, ""},
        {"sdk start", [] { kestrane::AppLovinAdapter::InitializeApplovinSDK(); return ""; }, {}, ""},
        {"wall", [&] { wall->ShowOffers(); return yesNo(wall->observesClosing()); }, {w + "LaunchOfferWall()V"}, "true"},
    });
    deliver();
    EXPECT_EQ(log.entries(), (std::vector<std::string>{std::string(oxb::TapjoyAdapter::kResponseNotification) + ":150"}));
    EXPECT_FALSE(wall->observesClosing());
}

}  // namespace
