#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace {

TEST(KEGenericUtils, TheLoaderStaysUpUntilEveryRequestIsDoneAndNeverCountsBelowZero) {
    kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
    device->Reset();
    // (operation, shown afterwards)
    const std::pair<std::string, bool> steps[] = {
        {"hide", false}, {"hide", false}, {"show", true}, {"show", true},
        {"hide", true},  {"hide", false}, {"show", true}, {"hide", false},
    };
    for (const auto& [operation, shown] : steps) {
        operation == "show" ? device->ShowLoader() : device->HideLoader();
        EXPECT_EQ(device->isLoaderShown(), shown) << operation;
    }
    EXPECT_EQ(device->loaderCount(), 0);
    device->Reset();
}

TEST(KEGenericUtils, ConnectivityAndLinksGoToTheJavaUtilityClass) {
    const std::shared_ptr<engine::JavaBackend> previous = engine::JavaPart::backend();
    std::shared_ptr<desktop::DesktopJavaPart> javaPart = desktop::installDesktopJavaPart();
    desktop::DesktopDeviceUtils::reset();
    const kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
    EXPECT_TRUE(device->IsConnectedToNetwork());
    desktop::DesktopDeviceUtils::setConnected(false);
    EXPECT_FALSE(device->IsConnectedToNetwork());
    EXPECT_EQ(desktop::DesktopDeviceUtils::connectivityQueries(), 2);
    const std::string link = "market://details?id=com.kestrane.glimmerhall&ref=\"quoted\" caf\xc3\xa9";
    device->OpenURL(link);
    EXPECT_EQ(desktop::DesktopDeviceUtils::openedLinks(), std::vector<std::string>{link});
    // An app without the class: no connection, and a link goes nowhere.
    desktop::DesktopDeviceUtils::setConnected(true);
    javaPart->setClassMissing(kestrane::KEGenericUtils::kJavaClass, true);
    EXPECT_FALSE(device->IsConnectedToNetwork());
    device->OpenURL("https://elsewhere.example/");
    EXPECT_EQ(desktop::DesktopDeviceUtils::openedLinks().size(), 1u);
    desktop::DesktopDeviceUtils::reset();
    engine::JavaPart::setBackend(previous);
}

}  // namespace

namespace {

using Call = desktop::DesktopDeviceUtils::Call;

TEST(KEGenericUtils, AlertsSleepAndTheSupportPageReachTheJavaUtilityClassInOrder) {
    const std::shared_ptr<engine::JavaBackend> previous = engine::JavaPart::backend();
    std::shared_ptr<desktop::DesktopJavaPart> javaPart = desktop::installDesktopJavaPart();
    javaPart->registerMethod(lumora::LMRFileSaverAdapter::kJavaClass, "getUserAgent", "()Ljava/lang/String;",
                             [](const std::vector<engine::JavaValue>&) { return engine::JavaValue::text("abc"); });
    desktop::DesktopDeviceUtils::reset();
    desktop::DesktopDeviceUtils::setGameVersion("1.0");
    desktop::DesktopDeviceUtils::setDeviceModel("Pixel \"7\"");
    kestrane::KEGenericUtils* device = kestrane::KEGenericUtils::GetInstance();
    device->Reset();
    device->SetFacebookAppID("123");
    device->SetPlatform("amazon");
    device->SetSupportSite("https://help.example/");

    EXPECT_EQ(device->GetGameVersion(), "1.0");
    EXPECT_EQ(device->GetDeviceModel(), "Pixel \"7\"");
    device->SetAutomaticSleepModeDisable(true);
    device->ShowNativeForceUpdateAlert("T\xc3\xadtulo", "Line one\nline two", "Update", "market://x?a=1&b=2");
    device->ShowNativeMaintenanceModeAlert("Maintenance", "");
    device->HideAlert();
    device->ShowQuitAlert();
    device->ShowSupportTicket("42");
    device->SetAutomaticSleepModeDisable(false);
    const std::vector<Call> expected = {
        {"SetAutomaticSleepModeDisable", {"true"}},
        {"ShowNativeForceUpdateAlert", {"T\xc3\xadtulo", "Line one\nline two", "Update", "market://x?a=1&b=2"}},
        {"ShowAlert", {"Maintenance", ""}},
        {"HideAlertView", {}},
        {"ShowQuitAlert", {}},
        {"ShowSupportTicket", {"https://help.example/open.php?appid=123_amazon&uid=42&ver=1.0&info=YWJj"}},
        {"SetAutomaticSleepModeDisable", {"false"}},
    };
    EXPECT_EQ(desktop::DesktopDeviceUtils::calls(), expected);

    // Base64 pads to whole groups; an app without the class answers empty facts and shows nothing.
    for (const auto& [agent, info] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"\xff\xfe\xfd\xfc", "//79/A=="}}) {
        javaPart->registerMethod(lumora::LMRFileSaverAdapter::kJavaClass, "getUserAgent", "()Ljava/lang/String;",
                                 [agent = agent](const std::vector<engine::JavaValue>&) {
                                     return engine::JavaValue::text(agent);
                                 });
        const std::string address = device->SupportTicketAddress("42");
        EXPECT_EQ(address.substr(address.find("&info=") + 6), info) << agent;
    }
    javaPart->setClassMissing(kestrane::KEGenericUtils::kJavaClass, true);
    EXPECT_EQ(device->GetGameVersion(), "");
    device->ShowAlert("unseen", "unseen");
    EXPECT_EQ(desktop::DesktopDeviceUtils::calls().size(), expected.size());

    device->Reset();
    desktop::DesktopDeviceUtils::reset();
    engine::JavaPart::setBackend(previous);
}

}  // namespace
