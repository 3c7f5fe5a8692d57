/*
 * Checks the device utilities singleton against the desktop's Java side, which supplies the
 * answers a test sets and records the calls it receives. A test sets facts through
 * DesktopDeviceUtils, calls the singleton, then compares the recorded calls or the returned text.
 * The singleton keeps some answers between calls, so facts that must be read afresh need a Reset
 * first. Two tests go further: support addresses are parsed by a Python script, and connectivity
 * is probed against a local server that can be slowed and stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PythonReference.h"

namespace {

using desktop::DesktopDeviceUtils;
using Call = DesktopDeviceUtils::Call;

class KEGenericUtilsTest : public testing_support::DesktopFilesTest {
protected:
    void SetUp() override {
        DesktopFilesTest::SetUp();
        device()->Reset();
    }
    void TearDown() override {
        device()->Reset();
        // The support address test changes the server base and the deployment, which are global
        // and would otherwise carry over into later tests.
        lumora::ServerAddresses::Reset();
        DesktopFilesTest::TearDown();
    }
    static lumora::KEGenericUtils* device() { return lumora::KEGenericUtils::GetInstance(); }
    // The user agent comes from the file saver's Java class, not from the one behind
    // KEGenericUtils. The lambda holds its own copy of the text, and registering again replaces
    // the answer for the next case.
    void setUserAgent(const std::string& agent) {
        javaPart_->registerMethod(
            lumora::LMRFileSaverAdapter::kJavaClass, "getUserAgent", "()Ljava/lang/String;",
            [agent](const std::vector<engine::JavaValue>&) { return engine::JavaValue::text(agent); });
    }
};

// Requests are counted, and Java is called just when the count goes from 0 to 1 or from 1 to 0.
// The steps below take it through 0, 1, 2, 1, 0, 0, 1, giving show, hide, show. The recorded calls
// add up, so each row lists all calls so far.
TEST_F(KEGenericUtilsTest, NestedLoaderRequestsShowTheIndicatorOnceAndSurplusHidesAreAbsorbed) {
    // (operation, Java calls recorded so far)
    const std::pair<const char*, std::vector<Call>> steps[] = {
        {"hide", {}},
        {"show", {{"ShowLoader", {}}}},
        {"show", {{"ShowLoader", {}}}},
        {"hide", {{"ShowLoader", {}}}},
        {"hide", {{"ShowLoader", {}}, {"HideLoader", {}}}},
        {"hide", {{"ShowLoader", {}}, {"HideLoader", {}}}},
        {"show", {{"ShowLoader", {}}, {"HideLoader", {}}, {"ShowLoader", {}}}},
    };
    for (const auto& [operation, calls] : steps) {
        std::string(operation) == "show" ? device()->ShowLoader() : device()->HideLoader();
        EXPECT_EQ(DesktopDeviceUtils::calls(), calls) << operation << " after " << calls.size() << " calls";
        // A surplus hide that took the count to -1 would make the next show bring it just to 0,
        // and the indicator would stay hidden.
        EXPECT_GE(device()->loaderCount(), 0);
    }
}

TEST_F(KEGenericUtilsTest, TheStoreCodeIsWorkedOutOnceFromTheStoreName) {
    const std::pair<const char*, std::int32_t> cases[] = {{"amazon", 1004}, {"android", 1003}, {"", 1003}};
    for (const auto& [store, code] : cases) {
        // Both resets are needed for each case: this one drops the code worked out for the
        // previous store, the next one restarts the query count checked below.
        device()->Reset();
        DesktopDeviceUtils::reset();
        DesktopDeviceUtils::setPlatform(store);
        EXPECT_EQ(device()->GetApplicationPlatform(), code) << store;
        // The store name is switched to one with the other code, so an equal second answer can
        // come only from the kept value; the single GetPlatform query confirms it.
        DesktopDeviceUtils::setPlatform(code == 1004 ? "android" : "amazon");
        EXPECT_EQ(device()->GetApplicationPlatform(), code) << store;
        EXPECT_EQ(DesktopDeviceUtils::queries("GetPlatform"), 1) << store;
    }
    // The store name is "amazon" by now, left by the last case, so the system name does not follow
    // it.
    EXPECT_EQ(device()->GetOS(), "android");
    EXPECT_EQ(DesktopDeviceUtils::calls().size(), 0u);
}

TEST_F(KEGenericUtilsTest, TheSupportAddressSurvivesAStandardQueryParser) {
    lumora::ServerAddresses::setGameServerBase("http://127.0.0.1:9/");
    DesktopDeviceUtils::setFacebookAppId("123");
    DesktopDeviceUtils::setPlatform("amazon");
    DesktopDeviceUtils::setGameVersion("1.0");
    device()->Reset();
    // Base64 of these agents holds "+", "/" and "="; the id holds "&" and "=".
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "42"},
        {"Mozilla/5.0 (Linux; \xc3\xa9t\xc3\xa9) >>?", "a&b=c d"},
        {"", ""},
    };
    for (const auto& [agent, user] : cases) {
        setUserAgent(agent);
        const std::string address = device()->SupportTicketAddress(user);
        // The script splits the address and decodes info from Base64, so each value must come back
        // exactly as it went in. An "&" left unescaped in the user id would end uid early, and a
        // bare "+" would be read as a space.
        const auto parsed = testing_support::runPythonReference("support_address.py", {}, address);
        ASSERT_EQ(parsed.exitCode, 0) << address;
        EXPECT_EQ(testing_support::outputLines(parsed.output),
                  (std::vector<std::string>{"http://127.0.0.1:9/open.php", "appid=123_amazon", "uid=" + user,
                                            "ver=1.0", "info=" + agent}))
            << address;
    }
    // The plain case reads as it always did; the page goes to the Java part whole.
    setUserAgent("abc");
    // The lambda is called on the spot to change one field of otherwise default settings. The page
    // then comes from the support site instead of the game server's base.
    lumora::ServerAddresses::setDeployment([] {
        lumora::DeploymentSettings settings;
        settings.supportSite = "https://help.example";
        return settings;
    }());
    device()->ShowSupportTicket("42");
    EXPECT_EQ(
        DesktopDeviceUtils::calls(),
        (std::vector<Call>{{"ShowSupportTicket",
                            {"https://help.example/open.php?appid=123_amazon&uid=42&ver=1.0&info=YWJj"}}}));
}

TEST_F(KEGenericUtilsTest, EveryOperationReachesItsJavaMethodAndNothingWithoutTheClass) {
    DesktopDeviceUtils::setGameVersion("1.0");
    DesktopDeviceUtils::setDeviceModel("Pixel \"7\"");
    DesktopDeviceUtils::setVersionName("1.0.3");
    DesktopDeviceUtils::setPushRegistrationId("push-9");
    DesktopDeviceUtils::setAdvertisingIdentifier("ad-1");
    DesktopDeviceUtils::setDeviceIdentifier("0123456789abcdef0123456789abcdef");
    const std::vector<std::pair<std::string, std::string>> facts = {
        {"GetGameVersion", device()->GetGameVersion()},
        {"GetDeviceModel", device()->GetDeviceModel()},
        {"GetVersionName", device()->GetVersionName()},
        {"GetPushRegistrationID", device()->GetPushNotificationRegistrationID()},
        {"GetAdvertisingIdentifier", device()->GetAdvertisingIdentifier()},
        {"GetDeviceIdentifier", device()->GetIdentifierForVendor()},
    };
    EXPECT_EQ(facts, (std::vector<std::pair<std::string, std::string>>{
                         {"GetGameVersion", "1.0"},
                         {"GetDeviceModel", "Pixel \"7\""},
                         {"GetVersionName", "1.0.3"},
                         {"GetPushRegistrationID", "push-9"},
                         {"GetAdvertisingIdentifier", "ad-1"},
                         {"GetDeviceIdentifier", "0123456789abcdef0123456789abcdef"},
                     }));
    device()->SetAutomaticSleepModeDisable(true);
    device()->ShowNativeForceUpdateAlert("T\xc3\xadtulo", "Line one\nline two", "Update",
                                         "market://x?a=1&b=2");
    // Two operations reach Java under another name: the maintenance alert arrives as ShowAlert and
    // HideAlert as HideAlertView. The empty message is still passed as an argument.
    device()->ShowNativeMaintenanceModeAlert("Maintenance", "");
    device()->HideAlert();
    device()->ShowWebView("https://example.test/privacy.html");
    device()->ShowQuitAlert();
    device()->QuitGame();
    device()->OpenURL("market://details?id=x&ref=\"q\"");
    device()->SetAutomaticSleepModeDisable(false);
    const std::vector<Call> expected = {
        {"SetAutomaticSleepModeDisable", {"true"}},
        {"ShowNativeForceUpdateAlert",
         {"T\xc3\xadtulo", "Line one\nline two", "Update", "market://x?a=1&b=2"}},
        {"ShowAlert", {"Maintenance", ""}},
        {"HideAlertView", {}},
        {"ShowWebView", {"https://example.test/privacy.html"}},
        {"ShowQuitAlert", {}},
        {"QuitGame", {}},
        {"OpenURL", {"market://details?id=x&ref=\"q\""}},
        {"SetAutomaticSleepModeDisable", {"false"}},
    };
    EXPECT_EQ(DesktopDeviceUtils::calls(), expected);
    EXPECT_FALSE(device()->IsAppInstalled("com.other.game"));

    javaPart_->setClassMissing(lumora::KEGenericUtils::kJavaClass, true);
    // Without this Reset, texts kept from the calls above could still be returned although the
    // class is gone.
    device()->Reset();
    for (const std::string& text :
         {device()->getFacebookAppID(), device()->GetGameVersion(), device()->GetPlatform(),
          device()->GetDeviceModel(), device()->GetIdentifierForVendor(), device()->GetVersionName(),
          device()->GetDeviceDetails()}) {
        EXPECT_EQ(text, "");
    }
    // The desktop's connection switch was not turned off, so the answer is false because no Java
    // method could be asked.
    EXPECT_FALSE(device()->IsConnectedToNetwork());
    device()->ShowAlert("unseen", "unseen");
    device()->ShowLoader();
    // The count is the same as before the class went missing, so neither the alert nor the loader
    // arrived. IsAppInstalled and the getters add no recorded call either.
    EXPECT_EQ(DesktopDeviceUtils::calls().size(), expected.size());
}

TEST_F(KEGenericUtilsTest, ConnectivityIsTheSwitchAndTheLastProbeOfTheGameServer) {
    EXPECT_TRUE(device()->IsConnectedToNetwork());
    DesktopDeviceUtils::setConnected(false);
    EXPECT_FALSE(device()->IsConnectedToNetwork());
    DesktopDeviceUtils::setConnected(true);

    testing_support::LocalGameServer server;
    DesktopDeviceUtils::startServerProbe(server.baseUrl(), 20);
    ASSERT_TRUE(DesktopDeviceUtils::waitForNextProbe());
    EXPECT_TRUE(device()->IsConnectedToNetwork());
    // A probe the server holds back: the caller gets the last answer at once, the probe still out.
    server.clearRequests();
    Json::Value slow(Json::objectValue);
    slow["delayMs"] = 1500;
    server.addFault("/", "delay", 1, slow);
    bool held = false;
    // Polls for up to 200 times 10 ms, about two seconds, until the server has seen a request;
    // from then on a probe is known to be out.
    for (int tries = 0; tries < 200 && !held; ++tries) {
        held = server.requests().size() > 0;
        if (!held)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held);
    const int finished = DesktopDeviceUtils::probesFinished();
    EXPECT_TRUE(device()->IsConnectedToNetwork());
    // An unchanged number of finished probes shows that the question was answered without waiting
    // for the one still held.
    EXPECT_EQ(DesktopDeviceUtils::probesFinished(), finished);
    // A probe slower than its time-out while the server works does not count it as gone.
    ASSERT_TRUE(DesktopDeviceUtils::waitForNextProbe());
    slow["delayMs"] = 2600;
    server.addFault("/", "delay", 1, slow);
    ASSERT_TRUE(DesktopDeviceUtils::waitForNextProbe());
    // Two waits, because the probe under way when the delay was added may be an ordinary one; the
    // second wait lets the next finish as well.
    ASSERT_TRUE(DesktopDeviceUtils::waitForNextProbe());
    EXPECT_TRUE(device()->IsConnectedToNetwork());
    // The answer stays the last probe's until the next one has finished.
    server.stop();
    ASSERT_TRUE(DesktopDeviceUtils::waitForNextProbe());
    EXPECT_FALSE(device()->IsConnectedToNetwork());
    DesktopDeviceUtils::setConnected(false);
    EXPECT_FALSE(device()->IsConnectedToNetwork());
    DesktopDeviceUtils::stopServerProbe();
    DesktopDeviceUtils::setConnected(true);
    // The last probe failed, yet the answer is true: once probing has stopped, its result no
    // longer counts and the switch alone decides.
    EXPECT_TRUE(device()->IsConnectedToNetwork());
    // With no probe running, the wait reports false.
    EXPECT_FALSE(DesktopDeviceUtils::waitForNextProbe());
}

}  // namespace
