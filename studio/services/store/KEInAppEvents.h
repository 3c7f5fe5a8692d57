#pragma once

#include <string>

namespace kestrane {

// Names of the store manager's purchase notifications; each carries the pack's KECoinPackageVO.
class KEInAppEvents {
public:
    KEInAppEvents() = delete;

    static const std::string& PurchaseValidatingCompleted();
    static const std::string& PurchaseValidatingFailed();
    static const std::string& PurchaseCancelled();
};

}  // namespace kestrane
