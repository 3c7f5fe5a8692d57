#include <gtest/gtest.h>

#include <cstdlib>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/host/HostDevice.h"

namespace {

// The host's deployment comes from GLH_* variables; those not set keep their defaults, and every
// host of ours falls back on the game server's base.
TEST(HostDevice, TheDeploymentComesFromTheEnvironment) {
    setenv("GLH_SERVER_URL", "http://127.0.0.1:9000", 1);
    setenv("GLH_SUPPORT_SITE", "https://help.example", 1);
    setenv("GLH_FLURRY_KEY", "flurry-7", 1);
    host::HostDevice::configure();
    unsetenv("GLH_SERVER_URL");
    unsetenv("GLH_SUPPORT_SITE");
    unsetenv("GLH_FLURRY_KEY");
    EXPECT_EQ(lumora::ServerAddresses::gameServerRPC(), "http://127.0.0.1:9000/jsonrpc/v1/");
    EXPECT_EQ(lumora::ServerAddresses::supportSite(), "https://help.example/");
    EXPECT_EQ(lumora::ServerAddresses::errorTrackerHost(), "http://127.0.0.1:9000/");
    EXPECT_EQ(lumora::ServerAddresses::clubStagingHost(), "http://127.0.0.1:9000/");
    EXPECT_EQ(lumora::ServerAddresses::deployment().flurryKey, "flurry-7");
    EXPECT_EQ(lumora::ServerAddresses::googlePlayStoreHost(),
              lumora::ServerAddresses::kDefaultGooglePlayHost);
    EXPECT_EQ(lumora::ServerAddresses::socialPictureHost(), "http://127.0.0.1:9000");
    lumora::ServerAddresses::Reset();
}

}  // namespace
