#pragma once

#include <string>

namespace kestrane {

// Names of the store manager's purchase notifications. The start of a validation carries the
// transaction; the three endings carry the pack (KECoinPackageVO), a validated one with its result
// bundle.
class KEInAppEvents {
public:
    KEInAppEvents() = delete;

    static const std::string& PurchaseStartValidating();
    static const std::string& PurchaseValidatingCompleted();
    static const std::string& PurchaseValidatingFailed();
    static const std::string& PurchaseCancelled();
};

}  // namespace kestrane
