#include <gtest/gtest.h>

#include <string>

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
