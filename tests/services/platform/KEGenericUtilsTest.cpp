#include <gtest/gtest.h>

#include <string>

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

}  // namespace
