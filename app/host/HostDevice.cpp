#include "app/host/HostDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GlimmerhallVersion.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopLeanplumManager.h"

namespace host {

namespace {

// An unset variable and one set to nothing both give an empty string, so callers treat them alike.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

void HostDevice::configure() {
    lumora::ServerAddresses::setDeployment(
        lumora::DeploymentSettings::fromEnvironment(lumora::ServerAddresses::deployment()));
    desktop::DesktopDeviceUtils::setVersionName(GLIMMERHALL_VERSION);
    // The sandbox store: its catalogue, the key it signs receipts with, the store it stands in for
    // and what the coming purchases do.
    const std::string catalogue = variable("GLH_STORE_CATALOGUE");
    desktop::DesktopInAppBilling::setCatalogueFile(catalogue.empty() ? GLH_DEFAULT_STORE_CATALOGUE
                                                                     : catalogue);
    desktop::DesktopInAppBilling::setReceiptKeyFile(lumora::ServerAddresses::deployment().receiptKeyFile);
    // The local social network signs its login tokens with the key the game server checks them with.
    desktop::DesktopFacebookManager::setTokenKeyFile(lumora::ServerAddresses::deployment().socialKeyFile);
    // Needs exactly "1": a value such as "true" leaves both store and platform unchanged.
    if (variable("GLH_AMAZON_APP") == "1") {
        desktop::DesktopInAppBilling::setAmazonApp(true);
        desktop::DesktopDeviceUtils::setPlatform("amazon");
    }
    const std::string outcomes = variable("GLH_STORE_OUTCOMES");
    // A rejected script prints a warning and start-up continues.
    if (!outcomes.empty() && !desktop::DesktopInAppBilling::scriptOutcomes(outcomes)) {
        std::fprintf(stderr,
                     "glimmerhall: GLH_STORE_OUTCOMES names an outcome the sandbox store does not know\n");
    }
}

void HostDevice::startDesktopServices() {
    const std::string base = lumora::ServerAddresses::gameServerBase();
    desktop::DesktopDeviceUtils::setPrintsLines(true);
    desktop::DesktopLeanplumManager::setServerBase(base);
    // With an empty base no probe starts, yet stopDesktopServices() still calls stopServerProbe().
    if (!base.empty()) {
        desktop::DesktopDeviceUtils::startServerProbe(base, kProbeIntervalMilliseconds);
    }
}

void HostDevice::stopDesktopServices() {
    desktop::DesktopDeviceUtils::stopServerProbe();
    desktop::DesktopDeviceUtils::setPrintsLines(false);
}

}  // namespace host
