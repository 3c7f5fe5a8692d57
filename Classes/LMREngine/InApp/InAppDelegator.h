#pragma once

#include <string>

namespace lumora {

class InAppPaymentTransaction;

// How the store adapter reports to the purchase controller; every call on the GL thread.
class InAppDelegator {
public:
    virtual ~InAppDelegator() = default;

    virtual void ProductsLoaded() = 0;
    virtual void ProductsLoadFailed(const std::string& errorDescription) = 0;
    virtual void ProductPurchaseCompleted(InAppPaymentTransaction* transaction) = 0;
    virtual void ProductPurchaseFailed(InAppPaymentTransaction* transaction) = 0;
    virtual void ProductPurchaseCancelled(InAppPaymentTransaction* transaction) = 0;
    virtual void ValidateProductWithPaymentTransaction(InAppPaymentTransaction* transaction) = 0;
};

}  // namespace lumora
