#include <gtest/gtest.h>

#include <cstdlib>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/host/HostDevice.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "tests/support/TempDocuments.h"

namespace {

TEST(HostDevice, TheVendorIdIsKeptAcrossStartsAndTheServerAddressComesFromTheEnvironment) {
    testing_support::TempDocuments documents;
    setenv("GLH_SERVER_URL", "http://127.0.0.1:9000", 1);
    host::HostDevice::configure();
    unsetenv("GLH_SERVER_URL");
    const std::string first = kestrane::KEGenericUtils::GetInstance()->GetIdentifierForVendor();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(documents.read(host::HostDevice::kVendorIdFile), first);
    EXPECT_EQ(lumora::ServerAddresses::gameServerRPC(), "http://127.0.0.1:9000/jsonrpc/v1/");

    kestrane::KEGenericUtils::GetInstance()->Reset();
    host::HostDevice::configure();
    EXPECT_EQ(kestrane::KEGenericUtils::GetInstance()->GetIdentifierForVendor(), first);

    // A damaged file is replaced by a new id, not used.
    documents.write(host::HostDevice::kVendorIdFile, "../../etc");
    const std::string replaced = host::HostDevice::vendorId();
    EXPECT_NE(replaced, first);
    EXPECT_EQ(documents.read(host::HostDevice::kVendorIdFile), replaced);
    kestrane::KEGenericUtils::GetInstance()->Reset();
    lumora::ServerAddresses::Reset();
}

}  // namespace
