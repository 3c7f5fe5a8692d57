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
#include "game/analytics/AdjustAdapter.h"
#include "game/platform/TapjoyAdapter.h"
#include "studio/services/analytics/KEAdjustAdapter.h"
#include "studio/services/analytics/KEFlurryAdapter.h"
#include "studio/services/analytics/KEKontagentAdapter.h"
#include "studio/services/platform/AppLovinAdapter.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookBridge.h"
#include "studio/services/platform/KEFacebookEvents.h"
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

// This one is passed to calls as a class path. The four below end in a dot because they are
// prefixes of expected rows, which read class, dot, method, signature and then the arguments.
constexpr const char kKinds[] = "glimmerhall/jvmtest/Kinds";
constexpr const char kUtils[] = "com/lumora/lmrjavalib/KEGenericUtils.";
constexpr const char kMisc[] = "com/kestrane/glimmerhall/MiscManager.";
constexpr const char kRemote[] = "com/kestrane/glimmerhall/LeanplumManager.";
constexpr const char kWall[] = "com/kestrane/glimmerhall/TapjoyManager.";

// Most tests here are tables of rows run by check(), which compares both what Java received and
// what came back. Callback tests instead fire from Java, then call deliver() and compare a
// notification log.
class PlatformAdaptersJni : public testing_support::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        takeRecords();
    }
    // Returns the rows recorded since the last call and empties the recorder, so calling it for
    // its side effect is how a test discards set-up noise.
    static std::vector<std::string> takeRecords() {
        return JavaPart::callStaticTextArray("glimmerhall/jvmtest/Recorder", "take", "()[Ljava/lang/String;");
    }
    // Runs the queued notifications on the calling thread. The autorelease pool is not drained, so
    // dictionaries and arrays made with create() stay usable afterwards.
    static void deliver() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }

    // One adapter operation with what it should cause. An empty records list is a real
    // expectation: the call must not reach a recording Java method.
    struct Row {
        const char* operation;
        std::function<std::string()> call;  // the answer as text, empty for none
        std::vector<std::string> records;
        std::string answer;
    };
    // Rows run in the order given against the same adapter objects, so a row may depend on what an
    // earlier one cached. The checks are EXPECTs, so one bad row does not hide the rest, and the
    // trace names the row that failed.
    static void check(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.operation);
            // Keeps a row's records apart from calls made between or before the rows, such as an
            // adapter's Initialize.
            takeRecords();
            const std::string answer = row.call();
            EXPECT_EQ(takeRecords(), row.records);
            EXPECT_EQ(answer, row.answer);
        }
    }
    static std::string yesNo(bool value) { return value ? "true" : "false"; }
};

// Java gets a dictionary as two text arrays in which index i of one belongs to index i of the
// other. The Java method joins them again, so a shifted or missing entry would show in its answer.
TEST_F(PlatformAdaptersJni, DictionariesAndTextArraysCrossAsParallelJavaArrays) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setObject(engine::String::create("1"), "coins");
    dictionary->setObject(engine::String::create("caf\xc3\xa9"), "name");
    dictionary->setObject(engine::Dictionary::create(), "nested");  // not a text: an empty value
    engine::Array* texts = engine::Array::create();
    texts->addObject(engine::String::create("a"));
    // The length is needed: built from the bare literal, the string would stop at the zero byte
    // and hold 3 characters instead of 6.
    texts->addObject(engine::String::create(std::string("nul\0in", 6)));
    const std::string entries =
        "(" + std::string("[Ljava/lang/String;[Ljava/lang/String;") + ")Ljava/lang/String;";
    const auto [keys, values] = engine::JavaArguments::keysAndValues(dictionary);
    EXPECT_EQ(JavaPart::callStaticText(kKinds, "entries", entries, {keys, values}),
              "coins=1;name=caf\xc3\xa9;nested=;");
    // An empty dictionary and a null one give the same result, two arrays without entries, so
    // callers need no check of their own before passing an optional dictionary.
    const auto [noKeys, noValues] = engine::JavaArguments::keysAndValues(engine::Dictionary::create());
    EXPECT_EQ(JavaPart::callStaticText(kKinds, "entries", entries, {noKeys, noValues}), "");
    const auto [nullKeys, nullValues] = engine::JavaArguments::keysAndValues(nullptr);
    EXPECT_EQ(JavaPart::callStaticText(kKinds, "entries", entries, {nullKeys, nullValues}), "");
    // Sends an array and receives one in the same call. Reversal proves that the order comes from
    // Java, and the embedded zero has to survive both directions.
    const auto reversed =
        JavaPart::callStaticTextArray(kKinds, "reversed", "([Ljava/lang/String;)[Ljava/lang/String;",
                                      {engine::JavaArguments::textArray(texts)});
    EXPECT_EQ(reversed, (std::vector<std::string>{std::string("nul\0in", 6), "a"}));
}

// A Java exception left pending would make most later JNI calls on the thread illegal, so the
// backend has to clear it before it returns.
TEST_F(PlatformAdaptersJni, AThrowingMethodLeavesNoPendingExceptionAndManyCallsNoWarning) {
    // The Java method throws, and the caller sees the int default of 0 instead of an exception.
    EXPECT_EQ(JavaPart::callStaticInt(kKinds, "fails", "()I"), 0);
    JNIEnv* env = backend_->environment();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    // Local references of every call go with its frame: without that the JVM's table would overflow
    // and -Xcheck:jni would warn.
    const std::string text = "Ljava/lang/String;";
    const std::string signature = "(" + text + text + text + text + text + text + text + text + ")I";
    // The text is 5 bytes in UTF-8 but 4 characters in Java.
    std::vector<JavaValue> eight(8, JavaValue::text("caf\xc3\xa9"));
    std::int64_t total = 0;
    for (int i = 0; i < 10000; ++i) {
        total += JavaPart::callStaticInt(kKinds, "eight", signature, eight);
    }
    // Eight texts of 4 characters give 32 a call and 320000 in all. Counting bytes would give
    // 400000, so the sum also shows that the accented letter was decoded.
    EXPECT_EQ(total, 10000 * 8 * 4);
}

// The device object is a shared instance that caches some answers, so this test resets it at both
// ends and the order of its rows matters.
TEST_F(PlatformAdaptersJni, DeviceUtilitiesReachTheirJavaMethods) {
    KEGenericUtils* device = KEGenericUtils::GetInstance();
    device->Reset();
    takeRecords();
    const std::string t = "Ljava/lang/String;";
    const std::string u = kUtils;
    // The store text is asked of Java again for each use, but the numeric code is kept: the first
    // code row records GetPlatform and the second records nothing while still answering 1004. The
    // operating system name needs no Java call at all. A null text from Java, as for the device
    // details, reads as empty.
    check({
        {"app id",
         [&] {
             // Forgets the cached id inside the row itself, so that the Java question falls within
             // the recorded span.
             device->Reset();
             return device->getFacebookAppID();
         },
         {u + "GetFacebookAppID()" + t},
         "jvm-app"},
        {"version", [&] { return device->GetGameVersion(); }, {u + "GetGameVersion()" + t}, "2.0"},
        {"store", [&] { return device->GetPlatform(); }, {u + "GetPlatform()" + t}, "amazon"},
        {"store code",
         [&] { return std::to_string(device->GetApplicationPlatform()); },
         {u + "GetPlatform()" + t},
         "1004"},
        {"store code again", [&] { return std::to_string(device->GetApplicationPlatform()); }, {}, "1004"},
        {"os", [&] { return device->GetOS(); }, {}, "android"},
        {"model", [&] { return device->GetDeviceModel(); }, {u + "GetDeviceModel()" + t}, "JVM"},
        {"vendor id",
         [&] { return device->GetIdentifierForVendor(); },
         {u + "GetDeviceIdentifier()" + t},
         "device-1"},
        {"advertising id",
         [&] { return device->GetAdvertisingIdentifier(); },
         {u + "GetAdvertisingIdentifier()" + t},
         "ad-1"},
        {"version name", [&] { return device->GetVersionName(); }, {u + "GetVersionName()" + t}, "2.0.1"},
        {"push id",
         [&] { return device->GetPushNotificationRegistrationID(); },
         {u + "GetPushRegistrationID()" + t},
         "push-1"},
        {"null details", [&] { return device->GetDeviceDetails(); }, {u + "GetDeviceDetails()" + t}, ""},
        {"connected",
         [&] { return yesNo(device->IsConnectedToNetwork()); },
         {u + "IsConnectedToNetwork()Z"},
         "true"},
        {"installed",
         [&] { return yesNo(device->IsAppInstalled("com.kestrane.bingo")); },
         {u + "IsAppInstalled(" + t + ")Z com.kestrane.bingo"},
         "true"},
        {"awake",
         [&] {
             // Operations without an answer return an empty text, which matches the empty answer
             // at the end of their row.
             device->SetAutomaticSleepModeDisable(true);
             return "";
         },
         {u + "SetAutomaticSleepModeDisable(Z)V true"},
         ""},
        {"force update",
         [&] {
             device->ShowNativeForceUpdateAlert("T", "M\xc3\xa9", "Update", "market://x");
             return "";
         },
         {u + "ShowNativeForceUpdateAlert(" + t + t + t + t + ")V T|M\xc3\xa9|Update|market://x"},
         ""},
        {"maintenance",
         [&] {
             // The Java method has a different name here, ShowAlert; the maintenance alert has
             // none of its own.
             device->ShowNativeMaintenanceModeAlert("Down", "Soon");
             return "";
         },
         {u + "ShowAlert(" + t + t + ")V Down|Soon"},
         ""},
        {"hide alert",
         [&] {
             device->HideAlert();
             return "";
         },
         {u + "HideAlertView()V"},
         ""},
        {"web view",
         [&] {
             device->ShowWebView("https://x/p.html");
             return "";
         },
         {u + "ShowWebView(" + t + ")V https://x/p.html"},
         ""},
        {"open",
         [&] {
             device->OpenURL("market://y");
             return "";
         },
         {u + "OpenURL(" + t + ")V market://y"},
         ""},
        {"loader",
         [&] {
             // Two shows and two hides reach Java as one of each, so a repeated request is
             // absorbed on the C++ side. The row does not pin down which of the two hides is the
             // one passed on.
             device->ShowLoader();
             device->ShowLoader();
             device->HideLoader();
             device->HideLoader();
             return "";
         },
         {u + "ShowLoader()V", u + "HideLoader()V"},
         ""},
        {"quit alert",
         [&] {
             device->ShowQuitAlert();
             return "";
         },
         {u + "ShowQuitAlert()V"},
         ""},
        {"quit",
         [&] {
             device->QuitGame();
             return "";
         },
         {u + "QuitGame()V"},
         ""},
    });
    // The support page: its address asks the store and version, then goes whole.
    takeRecords();
    // Three Java calls are expected, not four: the address contains the app id jvm-app, but that
    // was cached by the first row above, so only store and version are asked for again.
    device->ShowSupportTicket("42");
    const std::vector<std::string> records = takeRecords();
    // An ASSERT, because the lines below index the vector and would read past its end if a record
    // were missing.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], u + "GetPlatform()" + t);
    EXPECT_EQ(records[1], u + "GetGameVersion()" + t);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The part of the address after "info=" is left unchecked.
    EXPECT_EQ(records[2].rfind(u + "ShowSupportTicket(" + t + ")V ", 0), 0u) << records[2];
    EXPECT_NE(records[2].find("open.php?appid=jvm-app_amazon&uid=42&ver=2.0&info="), std::string::npos)
        << records[2];
    // Drops the answers cached from this JVM so they do not leak into tests that share the
    // instance.
    device->Reset();
}

// Covers the argument kinds that cross to this class: int, long, boolean, text and text arrays, in
// the order Java declares them, which is not always the C++ order.
TEST_F(PlatformAdaptersJni, TheMiscAdapterReachesItsJavaMethods) {
    MiscAdapter* misc = MiscAdapter::GetInstance();
    takeRecords();
    const std::string t = "Ljava/lang/String;";
    const std::string m = kMisc;
    engine::Array* urls = engine::Array::create();
    urls->addObject(engine::String::create("http://a/1.png"));
    engine::Array* names = engine::Array::create();
    names->addObject(engine::String::create("1.png"));
    // The getters pass their second argument to Java as the fallback, and Java answers something
    // else on purpose: false gives true, 21 gives 42 and 4000000000 gives 4000000001, so an answer
    // cannot be mistaken for an echoed fallback. A null text comes back as empty, not as the
    // fallback "d".
    check({
        {"app id", [&] { return misc->GetFBAppID(); }, {m + "GetFBAppID()" + t}, "jvm-fb"},
        {"vibrate",
         [&] {
             // The caller gives no duration; the adapter supplies the 500.
             misc->VibrateDevice();
             return "";
         },
         {m + "VibrateDevice(I)V 500"},
         ""},
        {"fresh install",
         [&] {
             misc->SetLocalNotificationForFreshInstallWithTimeRemaining(900, "Hi");
             return "";
         },
         {m + "SetLocalNotificationForFreshInstallWithTimeRemaining(I" + t + ")V 900|Hi"},
         ""},
        {"values",
         [&] {
             // The delay crosses as a Java long, J in the signature, unlike the int taken by the
             // fresh-install call above.
             misc->SetLocalNotificationWithSpecificValuesWithTimeRemaining(86400, "Back", "01");
             return "";
         },
         {m + "SetLocalNotificationWithSpecificValuesWithTimeRemaining(J" + t + t + ")V 86400|Back|01"},
         ""},
        {"negative delay widened",
         [&] {
             // Widening must keep the sign. Had the int been widened as unsigned, Java would have
             // received 4294967291 instead of -5.
             misc->SetLocalNotificationWithSpecificValuesWithTimeRemaining(-5, "x", "k");
             return "";
         },
         {m + "SetLocalNotificationWithSpecificValuesWithTimeRemaining(J" + t + t + ")V -5|x|k"},
         ""},
        {"window",
         [&] {
             // The argument order changes on the way: C++ takes the message first, Java takes the
             // two day numbers first and then the texts, so the row reads 3|32|Away|30.
             misc->setLocalNotificationWithSpecificMessageswithStartDateAndEndDate("Away", 3, 32, "30");
             return "";
         },
         {m + "SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate(II" + t + t +
          ")V 3|32|Away|30"},
         ""},
        {"from day",
         [&] {
             misc->setLocalNotificationWithSpecificMessagesFromStartDay("Gone", 3, "30");
             return "";
         },
         {m + "SetLocalNotificationWithSpecificMessagesFromStartDay(I" + t + t + ")V 3|Gone|30"},
         ""},
        {"clear",
         [&] {
             // This Java method starts with a small letter, unlike its neighbours. JNI looks
             // methods up by exact name, so the spelling has to stay.
             misc->clearAllLocalNotifications();
             return "";
         },
         {m + "clearAllLocalNotifications()V"},
         ""},
        {"cancel",
         [&] {
             // A separate Java method from the one in the row above; the two clean-up calls are
             // not aliases of each other.
             MiscAdapter::CancelAllLocalNotification();
             return "";
         },
         {m + "CancelAllLocalNotification()V"},
         ""},
        {"search",
         [&] {
             MiscAdapter::ShowSearch();
             MiscAdapter::HideSearch();
             return "";
         },
         {m + "ShowSearch()V", m + "HideSearch()V"},
         ""},
        {"save",
         [&] {
             MiscAdapter::SaveBoolean("b", true);
             MiscAdapter::SaveInteger("i", -7);
             // The value does not fit in 32 bits; cut to an int it would arrive as 705032704.
             MiscAdapter::SaveLong("l", 5000000000LL);
             MiscAdapter::SaveString("s", "v");
             return "";
         },
         {m + "SaveBoolean(" + t + "Z)V b|true", m + "SaveInteger(" + t + "I)V i|-7",
          m + "SaveLong(" + t + "J)V l|5000000000", m + "SaveString(" + t + t + ")V s|v"},
         ""},
        {"get long",
         [&] { return std::to_string(MiscAdapter::GetLong("l", 4000000000LL)); },
         {m + "GetLong(" + t + "J)J l|4000000000"},
         "4000000001"},
        {"get null text",
         [&] { return MiscAdapter::GetString("s", "d"); },
         {m + "GetString(" + t + t + ")" + t + " s|d"},
         ""},
        {"get boolean",
         [&] { return yesNo(MiscAdapter::GetBoolean("b", false)); },
         {m + "GetBoolean(" + t + "Z)Z b|false"},
         "true"},
        {"get integer",
         [&] { return std::to_string(MiscAdapter::GetInteger("i", 21)); },
         {m + "GetInteger(" + t + "I)I i|21"},
         "42"},
        {"cross promo",
         [&] {
             MiscAdapter::ShowCrossPromo("bingo");
             return "";
         },
         {m + "ShowCrossPromo(" + t + ")V bingo"},
         ""},
        {"main thread", [&] { return yesNo(MiscAdapter::IsMainThread()); }, {m + "isMainThread()Z"}, "true"},
        {"hourly",
         [&] {
             // Two operations in one row: without a time the Java method takes no arguments, and
             // with one it takes the seconds as an int.
             MiscAdapter::SetLocalNotificationForHourlyBonus();
             MiscAdapter::SetLocalNotificationForHourlyBonusWithTimeRemaining(3600);
             return "";
         },
         {m + "SetLocalNotificationForHourlyBonus()V",
          m + "SetLocalNotificationForHourlyBonusWithTimeRemaining(I)V 3600"},
         ""},
        {"images",
         [&] {
             // The address at an index belongs to the file name at the same index, so both arrays
             // need equal length. Java's row ends in 1=1 for this pair of one entry each.
             MiscAdapter::DownloadImages(urls, names);
             return "";
         },
         {m + "DownloadImages([" + t + "[" + t + ")V [http://a/1.png]|[1.png]|1=1"},
         ""},
        {"no images",
         [&] {
             // Empty lists still cross as two real arrays and the call is still made; the adapter
             // does not skip it.
             MiscAdapter::DownloadImages(engine::Array::create(), engine::Array::create());
             return "";
         },
         {m + "DownloadImages([" + t + "[" + t + ")V []|[]|0=0"},
         ""},
        {"remove",
         [&] {
             MiscAdapter::RemoveFile("/tmp/x");
             return "";
         },
         {m + "RemoveFile(" + t + ")V /tmp/x"},
         ""},
    });
}

// Java's threads may only queue notifications; listeners and the stored settings are touched when
// the game's own thread delivers them. The checks before and after deliver() hold both halves of
// that rule.
TEST_F(PlatformAdaptersJni, TheMiscCallbacksFromJavaThreadsQueueTheirNotifications) {
    testing_support::TempDocuments documents;
    MiscAdapter::GetInstance();
    takeRecords();
    // Listens before the callbacks fire, so an early delivery would be caught by the empty check
    // below.
    testing_support::NotificationLog log({MiscAdapter::kCrossPromoRewardNotification,
                                          MiscAdapter::kIconImageNotification, "jvm.http",
                                          MiscAdapter::kSupportMailNotification});
    // The Java method calls the class's native callbacks from its threads. The empty-log check
    // that follows would fail if one of them notified its listeners directly.
    JavaPart::callStaticVoid("com/kestrane/glimmerhall/MiscManager", "fireCallbacks", "()V");
    // The cross-promotion callback asked the Java store from its own thread.
    EXPECT_EQ(takeRecords(),
              (std::vector<std::string>{std::string(kMisc) +
                                        "SaveBoolean(Ljava/lang/String;Z)V AddCrossPromoCoins|true"}));
    EXPECT_TRUE(log.entries().empty());
    // The push id must not be in the settings yet: writing it from a Java thread would race with
    // the game thread's use of them.
    EXPECT_NE(lumora::LMRUserDefaults::standardUserDefaults()->getString(MiscAdapter::kPushKey),
              "reg-\xc3\xa9");
    deliver();
    // The log writes a name alone when there is no payload and adds a colon when there is one. The
    // icon entry therefore carries an empty text, while the cross-promotion entry carries nothing.
    // The order is the order in which the callbacks were queued.
    EXPECT_EQ(log.entries(), (std::vector<std::string>{
                                 MiscAdapter::kCrossPromoRewardNotification,
                                 std::string(MiscAdapter::kIconImageNotification) + ":", "jvm.http:body",
                                 std::string(MiscAdapter::kSupportMailNotification) + ":mail text"}));
    // The id reached the stored settings on this (the GL) thread.
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString(MiscAdapter::kPushKey),
              "reg-\xc3\xa9");
    // The settings object is shared by the process, so without this the push id would remain for
    // later tests, including the check above that it is absent.
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
}

// Two ways of answering are covered: getters that return Java's text at once, and a load whose
// content comes back later as a notification.
TEST_F(PlatformAdaptersJni, RemoteVariablesReachTheirJavaMethodsAndTheContentArrivesNextFrame) {
    const std::string t = "Ljava/lang/String;";
    const std::string r = kRemote;
    // Kept as a named vector rather than passed straight to check() because the text getters are
    // appended to it below.
    std::vector<Row> rows = {
        {"initialize",
         [] {
             LeanplumAdapter::Initialize(true, "app", "dev", "prod");
             return "";
         },
         {r + "Initialize(Z" + t + t + t + ")V true|app|dev|prod"},
         ""},
        {"force reload",
         [] {
             LeanplumAdapter::ForceReload();
             return "";
         },
         {r + "ForceReload()V"},
         ""},
        {"user",
         [] {
             LeanplumAdapter::SetUserID("glh_7");
             return "";
         },
         {r + "SetUserID(" + t + ")V glh_7"},
         ""},
        {"purchase",
         [] {
             // The price crosses as a float. 1.5 is exact in binary, so Java prints it without
             // rounding digits.
             LeanplumAdapter::TrackPurchase("pack", 1.5f);
             return "";
         },
         {r + "TrackPurchase(" + t + "F)V pack|1.5"},
         ""},
        {"event",
         [] {
             LeanplumAdapter::TrackEvent("KRCTierUp");
             return "";
         },
         {r + "TrackEvent(" + t + ")V KRCTierUp"},
         ""},
        {"daily deal",
         [] { return yesNo(LeanplumAdapter::IsDailyDealActive()); },
         {r + "IsDailyDealActive()Z"},
         "true"},
        {"gifting",
         [] { return yesNo(LeanplumAdapter::IsGiftingActive()); },
         {r + "IsGiftingActive()Z"},
         "false"},
    };
    // These getters share one shape, so a table of name and function pointer stands in for nine
    // nearly identical rows.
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
        // The one name serves as trace, expected Java method and expected answer: GetDDValues must
        // call GetDDValues and return "GetDDValues-value". A getter wired to a neighbour's method
        // would fail on both counts.
        rows.push_back({method, getter, {r + method + "()" + t}, std::string(method) + "-value"});
    }
    check(rows);

    testing_support::NotificationLog log({LeanplumAdapter::kContentLoadedNotification});
    // The call returns nothing itself. Java's answer is queued from its callback, so the log is
    // still empty until deliver() and then holds the content as the notification's payload.
    LeanplumAdapter::LoadData();
    EXPECT_EQ(takeRecords(), (std::vector<std::string>{r + "LoadData()V"}));
    EXPECT_TRUE(log.entries().empty());
    deliver();
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{std::string(LeanplumAdapter::kContentLoadedNotification) +
                                        R"(:[{"id":"lp_1"}])"}));
}

// The log is created before the rows and read after them, so it gathers what all the offer wall
// calls queued, delivered in a single pass.
TEST_F(PlatformAdaptersJni, TheOfferWallAndAdvertsReachTheirJavaMethods) {
    oxb::TapjoyAdapter* wall = oxb::TapjoyAdapter::GetInstance();
    const std::string w = kWall;
    testing_support::NotificationLog log({oxb::TapjoyAdapter::kResponseNotification});
    check({
        {"points",
         [&] {
             // Nothing is returned here; a points figure reaches the game as the payload of the
             // response notification.
             wall->getTapPoints();
             return "";
         },
         {w + "GetTapPoints()V"},
         ""},
        {"spend",
         [&] {
             wall->spendTapPoints(150);
             return "";
         },
         {w + "SpendTapPoints(I)V 150"},
         ""},
        {"award",
         [&] {
             wall->awardTapPoints(20);
             return "";
         },
         {w + "AwardTapPoints(I)V 20"},
         ""},
        {"full screen",
         [] {
             oxb::TapjoyAdapter::ShowFullScreenAd();
             return "";
         },
         {w + "ShowFullScreenAd()V"},
         ""},
        {"interstitial",
         [] {
             kestrane::AppLovinAdapter::DisplayInterstitial();
             return "";
         },
         {"com/kestrane/glimmerhall/AppLovinManager.DisplayInterstitial()V"},
         ""},
        {"sdk start",
         [] {
             // The empty records list says that starting this SDK from C++ makes no recorded Java
             // call.
             kestrane::AppLovinAdapter::InitializeApplovinSDK();
             return "";
         },
         {},
         ""},
        {"wall",
         [&] {
             // Opening the wall makes the adapter start watching for its closing; the answer
             // "true" is read before any notification has been delivered.
             wall->ShowOffers();
             return yesNo(wall->observesClosing());
         },
         {w + "LaunchOfferWall()V"},
         "true"},
    });
    deliver();
    // Exactly one response is expected, with 150 as its payload, however many rows ran before it.
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{std::string(oxb::TapjoyAdapter::kResponseNotification) + ":150"}));
    // Delivery ended the watch that ShowOffers began, so a wall opened later starts afresh and is
    // not observed twice.
    EXPECT_FALSE(wall->observesClosing());
}

// The analytics vendors' adapters: each call with its signature and arguments; a key with a
// character beyond the Basic Multilingual Plane crosses whole.
TEST_F(PlatformAdaptersJni, TheAnalyticsVendorsGetTheirCallsWithTheirSignatures) {
    const std::string k = "com/lumora/lmrjavalib/KEKontagentManager.";
    const std::string f = "com/lumora/lmrjavalib/KEFlurryManager.";
    const std::string a = "com/lumora/lmrjavalib/KEAdjustManager.";
    const std::string text = "Ljava/lang/String;";
    // LogEvent takes eight texts: the session key, which the adapter adds in front, and the seven
    // the caller passes.
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += text;
    // The last character is 4 bytes in UTF-8 and a surrogate pair, D83C DFB0, in Java. JNI's own
    // modified UTF-8 encodes such a pair differently from standard UTF-8, so handing the bytes
    // over unconverted would spoil the key.
    const std::string key = "key-\xF0\x9F\x8E\xB0";
    auto* kontagent = new kestrane::KEKontagentAdapter();
    // The key is given once here and then leads every Kontagent call in the rows below. Anything
    // recorded during the Initialize calls is dropped when the first row empties the recorder.
    kontagent->Initialize(key, kestrane::AnalyticsSDKModeProduction);
    auto* flurry = new kestrane::KEFlurryAdapter();
    flurry->Initialize("FK");
    auto* adjust = new kestrane::KEAdjustAdapter();
    adjust->Initialize("AK", kestrane::AnalyticsSDKModeProduction);
    engine::Dictionary* parameters = engine::Dictionary::create();
    parameters->setObject(engine::String::create("1"), "a");
    parameters->setObject(engine::String::create("2"), "b");
    check({
        {"kontagent start",
         [&] {
             // The mode chosen at Initialize is sent as the trailing int: production arrives as 0.
             kontagent->StartSession();
             return "";
         },
         {k + "StartSession(" + text + "I)V " + key + "|0"},
         ""},
        {"kontagent event",
         [&] {
             // Empty texts keep their places, which is why the row reads e||5| with a gap and a
             // closing bar. Leaving them out would shift the later arguments.
             kontagent->LogEvent("gui", "purchase_cart", "t", "e", "", "5", "");
             return "";
         },
         {k + "LogEvent(" + eight + ")V " + key + "|gui|purchase_cart|t|e||5|"},
         ""},
        {"sender id",
         [&] { return kontagent->GetKontagentSenderId(); },
         {k + "GetSenderId(" + text + ")" + text + " " + key},
         "sender-" + key},
        {"kontagent stop",
         [&] {
             kontagent->StopSession();
             return "";
         },
         {k + "StopSession(" + text + ")V " + key},
         ""},
        {"flurry start",
         [&] {
             flurry->StartSession();
             return "";
         },
         {f + "StartSession()V"},
         ""},
        {"flurry user",
         [&] {
             flurry->SetUserID("1001");
             return "";
         },
         {f + "SetUserID(" + text + ")V 1001"},
         ""},
        {"flurry revenue",
         [&] {
             // The float widens to a Java double, D in the signature, whereas the Adjust calls
             // below stay float. 0.5 is exact in both.
             flurry->LogRevenueEvent("coins_1", 0.5f);
             return "";
         },
         {f + "LogRevenueEvent(" + text + "D)V coins_1|0.5"},
         ""},
        {"flurry custom",
         [&] {
             // The dictionary crosses as parallel key and value arrays after the event name: [a,b]
             // with [1,2].
             flurry->LogCustomEvent("custom", parameters);
             return "";
         },
         {f + "LogCustomEvent(" + text + "[" + text + "[" + text + ")V custom|[a,b]|[1,2]"},
         ""},
        {"adjust start",
         [&] {
             adjust->StartSession();
             return "";
         },
         {a + "StartSession()V"},
         ""},
        {"adjust revenue",
         [&] {
             adjust->TrackRevenue(99.0f);
             return "";
         },
         {a + "TrackRevenue(F)V 99.0"},
         ""},
        {"adjust revenue event",
         [&] {
             // The middle text does not cross: the Java signature has a float and one text, and
             // the row shows 1.5 and the event alone.
             adjust->TrackRevenueWithEvent(1.5f, "dropped", "evt");
             return "";
         },
         {a + "TrackRevenueWithEvent(F" + text + ")V 1.5|evt"},
         ""},
        {"adjust event",
         [&] {
             adjust->TrackEvent("tok");
             return "";
         },
         {a + "TrackEvent(" + text + ")V tok"},
         ""},
        {"game adjust",
         [] {
             // A different adapter from the one above, in another namespace, and it reaches a
             // different Java class with the same method name and signature.
             oxb::AdjustAdapter::TrackRevenue(2.5f);
             return "";
         },
         {"com/kestrane/glimmerhall/AdjustManager.TrackRevenue(F)V 2.5"},
         ""},
    });
    // These three were made with new rather than taken from a shared instance, so the test holds
    // the reference and gives it up here.
    kontagent->release();
    flurry->release();
    adjust->release();
}

}  // namespace

namespace {

constexpr const char kWide[] = "\xF0\x9F\x8E\xB0";  // beyond the Basic Multilingual Plane

// One shared adapter runs through all the rows, and some rows read state left by earlier ones,
// such as the friend count, so moving a row can change its expected records.
TEST_F(PlatformAdaptersJni, TheSocialNetworkAdapterReachesItsJavaMethods) {
    using kestrane::KEFacebookAdapter;
    KEFacebookAdapter* social = KEFacebookAdapter::GetInstance();
    social->Reset();
    takeRecords();
    const std::string t = "Ljava/lang/String;";
    const std::string a = "[Ljava/lang/String;";
    const std::string f = "com/lumora/lmrjavalib/KEFacebookManager.";
    const std::string wide = kWide;
    // Quotes and a wide character sit in the values so that escaping or byte-wise handling
    // anywhere on the way would show in the recorded row.
    engine::Dictionary* post = engine::Dictionary::create();
    post->setObject(engine::String::create("Won \"big\""), "caption");
    post->setObject(engine::String::create(wide), "description");
    engine::Array* friends = engine::Array::create();
    friends->addObject(engine::String::create("7"));
    friends->addObject(engine::String::create(wide));
    // Ends every item with a semicolon, so an empty list gives an empty text and three ids give
    // "1;2;3;".
    const auto texts = [](const std::vector<std::string>& list) {
        std::string joined;
        for (const std::string& text : list) joined += text + ";";
        return joined;
    };
    // Sign-on makes three Java calls in a fixed order: it asks for a cached token, sets the
    // permissions, then opens the session with the dialog allowed. The permissions have to be set
    // before the session that uses them is opened.
    check({
        {"logged in", [&] { return yesNo(social->IsLoggedIn()); }, {f + "IsLoggedIn()Z"}, "true"},
        {"sign-on without a token",
         [&] { return yesNo(social->DoSingleSignOn()); },
         {f + "IsCashedTokenLoaded()Z", f + "SetPermissions(" + a + ")V [public_profile,email,user_likes]",
          f + "OpenSessionWithAllowLoginUI(Z)Z true"},
         "true"},
        {"open without the dialog",
         [&] { return yesNo(social->OpenSessionWithAllowLoginUI(false)); },
         {f + "OpenSessionWithAllowLoginUI(Z)Z false"},
         "false"},
        {"close",
         [&] {
             social->CloseSession();
             return "";
         },
         {f + "CloseSession()V"},
         ""},
        {"granted",
         [&] { return yesNo(social->HasGranted("email")); },
         {f + "HasGranted(" + t + ")Z email"},
         "true"},
        {"ask permission",
         [&] {
             social->GetUserPermission("email", true);
             return "";
         },
         {f + "GetUserPermission(" + t + "Z)V email|true"},
         ""},
        {"profile",
         [&] {
             // The id is asked for after the details are fetched, and both calls are expected in
             // that order.
             social->PopulateUserDetails();
             return social->GetUserID();
         },
         {f + "PopulateUserDetails()V", f + "GetUserID()" + t},
         "100004512345678"},
        {"wide name whole",
         [&] { return social->GetUserName(); },
         {f + "GetUserName()" + t},
         "Ann \"A\" \\ " + wide},
        {"null text reads empty", [&] { return social->GetLastName(); }, {f + "GetLastName()" + t}, ""},
        {"names",
         [&] {
             // The calls are split over statements because C++ does not fix the order in which the
             // operands of one + expression are evaluated, while the records are compared in
             // order. The same holds for the joined answers in the rows below.
             std::string names = social->GetFirstName();
             names += social->GetEmail();
             return names + social->GetGender();
         },
         {f + "GetFirstName()" + t, f + "GetEmail()" + t, f + "GetGender()" + t},
         "Annann@example.comfemale"},
        {"pictures",
         [&] {
             // The argument stays on the C++ side; the Java method takes none.
             social->SaveUserProfilePicture("x");
             social->SaveFriendsProfilePicture();
             return "";
         },
         {f + "SaveUserProfilePicture()V", f + "SaveFriendsProfilePicture()V"},
         ""},
        {"friends fetched",
         [&] {
             // Fetching the ids also sets the friend count in C++: the next row gets 3 with no
             // Java call.
             social->PopulateFriendsDetails();
             return texts(social->GetFriendsData());
         },
         {f + "PopulateFriendsDetails()V", f + "GetFriendsData()" + a},
         "1;2;3;"},
        {"friends counted by the fetch", [&] { return std::to_string(social->GetFriendsCount()); }, {}, "3"},
        {"friends' names",
         [&] {
             // Reading the names sets the count again, now from two names, so it drops from 3 to
             // 2. The names are read in their own statement because the count depends on them.
             const std::string names = texts(social->GetFriendsName());
             return names + std::to_string(social->GetFriendsCount());
         },
         {f + "GetFriendsName()" + a},
         "Bo;" + wide + ";2"},
        {"playing friends",
         [&] {
             social->PopulatePlayingFriendsDetails();
             return "";
         },
         {f + "PopulatePlayingFriendsDetails()V"},
         ""},
        {"non-playing",
         [&] {
             // Saving adds no Java call. The answer "np2npid34" is name np2, id npid3 and count 4
             // run together.
             social->PopulateNonPlayingFriendsDetails();
             social->SaveNonPlayingFriendsData();
             std::string answers = social->GetNonPlayingFriendsName(2);
             answers += social->GetNonPlayingFriendsID(3);
             return answers + std::to_string(social->GetNonPlayingFriendsCount());
         },
         {f + "PopulateNonPlayingFriendsDetails()V", f + "GetNonPlayingFriendsName(I)" + t + " 2",
          f + "GetNonPlayingFriendsID(I)" + t + " 3", f + "GetNonPlayingFriendsCount()I"},
         "np2npid34"},
        {"invitable",
         [&] {
             // The same pattern as for non-playing friends: the wide name for index 0, then inid5
             // for index 5, then the count 6. Here too the index is passed to Java and no list is
             // held in C++.
             social->PopulateInvitableFriendsDetails();
             social->SaveInvitableFriendsData();
             std::string answers = social->GetInvitableFriendsName(0);
             answers += social->GetInvitableFriendsID(5);
             return answers + std::to_string(social->GetInvitableFriendsCount());
         },
         {f + "PopulateInvitableFriendsDetails()V", f + "GetInvitableFriendsName(I)" + t + " 0",
          f + "GetInvitableFriendsID(I)" + t + " 5", f + "GetInvitableFriendsCount()I"},
         "in" + wide + "inid56"},
        {"feed post as two arrays in key order",
         [&] {
             social->PublishToFeedInBackground(post);
             return "";
         },
         {f + "PublishToFeedInBackground(" + a + a + ")V [caption,description]|[Won \"big\"," + wide + "]"},
         ""},
        {"feed post, foreground",
         [&] {
             // An empty post is still sent, as two empty arrays, not as null.
             social->PublishToFeed(engine::Dictionary::create());
             return "";
         },
         {f + "PublishToFeed(" + a + a + ")V []|[]"},
         ""},
        {"story",
         [&] {
             // Four arguments become three: the namespace and the action are joined into the path
             // me/glimmerhallslots:share, and the object and link follow unchanged.
             social->PostCustomOpenGraphStoryBoardInFB("glimmerhallslots", "obj", "share", "https://l");
             return "";
         },
         {f + "KEPublishOpenGraphStory(" + t + t + t + ")V me/glimmerhallslots:share|obj|https://l"},
         ""},
        {"explicit story",
         [&] {
             // Builds the path the same way but goes to a separate Java method with one text more,
             // which arrives last.
             social->PostOpenGraphStoryExplicit("glimmerhallslots", "obj", "win", "https://l", wide);
             return "";
         },
         {f + "KEPublishOpenGraphStoryExplicit(" + t + t + t + t +
          ")V me/glimmerhallslots:win|obj|https://l|" + wide},
         ""},
        {"built story link",
         [&] {
             // The link is built in C++ from the player's name, which is asked of Java first. The
             // name is percent-encoded byte by byte: space becomes %20, the quote %22, the
             // backslash %5C and the wide character its four bytes %F0%9F%8E%B0. The two actions
             // join as share_win, while the path uses share alone.
             social->PostOpenGraphStoryBoardInFB("ns", "https://s/", "obj", "share", "win", "p.png");
             return "";
         },
         {f + "GetUserName()" + t,
          f + "KEPublishOpenGraphStory(" + t + t + t +
              ")V me/ns:share|obj|https://s/action/action.php?playerName=" +
              "Ann%20%22A%22%20%5C%20%F0%9F%8E%B0&imageURL=p.png&actionType=share_win"},
         ""},
        {"invitations",
         [&] {
             // The friend ids cross as a text array, and an empty list is still sent. The last two
             // calls have different C++ names but both end in Java's Invite.
             social->SendFrictionlessRequestToSelectedFriends("Play Glimmerhall with me!", friends);
             social->SendRequestToSelectedFriends("Hi", engine::Array::create());
             social->SendRequest("Come");
             social->InviteFriends("All");
             return "";
         },
         {f + "SendFrictionlessRequestToSelectedFriends(" + t + a + ")V Play Glimmerhall with me!|[7," +
              wide + "]",
          f + "SendRequestToSelectedFriends(" + t + a + ")V Hi|[]", f + "Invite(" + t + ")V Come",
          f + "Invite(" + t + ")V All"},
         ""},
        {"gift",
         [&] {
             social->SendGiftRequest("coins", "gift", friends);
             return "";
         },
         {f + "SendGiftRequest(" + t + t + a + ")V coins|gift|[7," + wide + "]"},
         ""},
        {"requests",
         [&] {
             // Clearing a request adds no Java record, so the row expects the fetch and the count
             // and nothing between them.
             social->GetAllAppRequests();
             social->ClearApprequest("a", "b");
             return std::to_string(social->GetAppRequestCount());
         },
         {f + "GetAllAppRequests()V", f + "GetAppRequestCount()I"},
         "2"},
        {"likes",
         [&] {
             social->GetUserPageLikes();
             // Stored before the button calls so that the Java calls happen in the order the
             // records list. The Java method's name differs from the C++ one.
             const bool liked = social->GetUserPageLikeStatus("page");
             social->ShowFBLikeButton("https://page", 0, 0);
             social->HideFBLikeButton();
             return yesNo(liked);
         },
         {f + "GetUserPageLikes()V", f + "GetUserLikeStatusOfPage(" + t + ")Z page",
          f + "ShowFBLikeButton(" + t + "II)V https://page|0|0", f + "HideFBLikeButton()V"},
         "true"},
        {"app events",
         [&] {
             // Makes no recorded Java call; the list of records starts with the purchase.
             social->FbLogActivateApp();
             social->FbLogPurchase(4.99, "USD", "coins_1");
             // Java takes the parameters first, as two arrays, then the name and the value, the
             // reverse of the C++ order. The value is a double, so the plain 1 in the next call
             // arrives as 1.0.
             social->FbLogEvent("level", 2.5, engine::Dictionary::create());
             social->FbLogEvent("spin", 1, post);
             return "";
         },
         {f + "FbLogPurchase(D" + t + t + ")V 4.99|USD|coins_1",
          f + "FbLogEvent(" + a + a + t + "D)V []|[]|level|2.5",
          f + "FbLogEvent(" + a + a + t + "D)V [caption,description]|[Won \"big\"," + wide + "]|spin|1.0"},
         ""},
        {"ads",
         [&] {
             // Both ids of each pair cross in the order given; swapping them would still match the
             // signature, so the values are what catches it.
             social->InitializeFBAdBanner("b1", "b2");
             social->InitializeFBInterstitial("i1", "i2");
             social->ShowFBBanner(true);
             social->HideFBBanner();
             social->ShowFBInterstitial();
             return "";
         },
         {f + "InitializeFBAdBanner(" + t + t + ")V b1|b2",
          f + "InitializeFBInterstitial(" + t + t + ")V i1|i2", f + "ShowFBBanner(Z)V true",
          f + "HideFBBanner()V", f + "ShowFBInterstitial()V"},
         ""},
    });
}

// Payloads of several kinds are covered: a boolean, a list of texts, a single text and none. Wide
// characters are placed in the list and text payloads because those are the ones converted from
// Java strings.
TEST_F(PlatformAdaptersJni, TheSocialNetworksCallbacksFromJavaThreadsArriveWhole) {
    using kestrane::KEFacebookAdapter;
    using kestrane::KEFacebookEvents;
    KEFacebookAdapter* social = KEFacebookAdapter::GetInstance();
    // The adapter is shared with the test above, so earlier state is cleared before the request
    // count is checked.
    social->Reset();
    const std::string wide = kWide;
    testing_support::NotificationLog log(
        {KEFacebookEvents::FBSessionLoginSuccess(), KEFacebookEvents::FBSessionLoginFail(),
         KEFacebookEvents::FBInviteSuccessNotification(), KEFacebookEvents::FBAppRequestSuccessNotification(),
         KEFacebookEvents::FBUserImageReceivedNotification(),
         KEFacebookEvents::FBClearAppRequestNotification(),
         KEFacebookEvents::FBUserPermisionFetchedNotification(),
         kestrane::KEFacebookAudienceNetworkEvents::KEFBBannerLoadFailNotification()});
    // Native callbacks run on Java threads during this call, but the log stays empty until
    // deliver() because they queue instead of notifying.
    JavaPart::callStaticVoid("com/lumora/lmrjavalib/KEFacebookManager", "fireCallbacks", "()V");
    EXPECT_TRUE(log.entries().empty());
    deliver();
    // Eight names are watched and nine entries arrive, since a successful login is reported twice.
    // A text list is logged in square brackets with commas, and an entry without a colon had no
    // payload.
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{
                  KEFacebookEvents::FBSessionLoginSuccess() + ":true",
                  KEFacebookEvents::FBSessionLoginSuccess() + ":true",
                  KEFacebookEvents::FBSessionLoginFail() + ":false",
                  KEFacebookEvents::FBInviteSuccessNotification() + ":[a" + wide + ",b]",
                  KEFacebookEvents::FBAppRequestSuccessNotification() + ":[c," + wide + "]",
                  KEFacebookEvents::FBUserImageReceivedNotification(),
                  KEFacebookEvents::FBClearAppRequestNotification() + ":" + wide,
                  KEFacebookEvents::FBUserPermisionFetchedNotification(),
                  kestrane::KEFacebookAudienceNetworkEvents::KEFBBannerLoadFailNotification()}));
    // The image notification carries no payload, so the picture's path is read from the bridge
    // separately.
    EXPECT_EQ(kestrane::KEFacebookBridge::KEGetImagePathJni(), "/pictures/" + wide + ".jpeg");
    // Stops the test here if the count is wrong, since the next line takes element 0.
    ASSERT_EQ(social->getAppRequests()->count(), 1u);
    const auto* request = static_cast<const engine::Dictionary*>(social->getAppRequests()->objectAt(0));
    // The casts are unchecked: they rely on a request being a dictionary whose values are engine
    // strings. The null message from Java is stored as an empty string, so the key is present and
    // can be read like the others.
    EXPECT_EQ(static_cast<const engine::String*>(request->objectForKey("name"))->text(), "Ann " + wide);
    EXPECT_EQ(static_cast<const engine::String*>(request->objectForKey("message"))->text(),
              "");  // a null text
    // Leaves the shared adapter without this test's requests, which would otherwise be visible to
    // whatever uses it next.
    social->Reset();
}

}  // namespace
