#include "app/host/HostDevice.h"

#include "GlimmerhallVersion.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopLeanplumManager.h"

namespace host {

void HostDevice::configure() {
    lumora::ServerAddresses::setDeployment(lumora::DeploymentSettings::fromEnvironment(lumora::ServerAddresses::deployment()));
    desktop::DesktopDeviceUtils::setVersionName(GLIMMERHALL_VERSION);
}

void HostDevice::startDesktopServices() {
    const std::string base = lumora::ServerAddresses::gameServerBase();
    desktop::DesktopDeviceUtils::setPrintsLines(true);
    desktop::DesktopLeanplumManager::setServerBase(base);
    if (!base.empty()) {
        desktop::DesktopDeviceUtils::startServerProbe(base, kProbeIntervalMilliseconds);
    }
}

void HostDevice::stopDesktopServices() {
    desktop::DesktopDeviceUtils::stopServerProbe();
    desktop::DesktopDeviceUtils::setPrintsLines(false);
}

}  // namespace host
