#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

class InAppDelegator;
class InAppPaymentTransaction;

// The native side of the store's billing class. The class's callbacks run on the Java part's
// threads and only post one of the notifications below; the adapter observes them on the GL
// thread and hands each to its delegator (the purchase controller).
class InAppAdapter : public engine::Object {
public:
    static constexpr const char* kProductsLoadedNotification = "kProductsLoadedNotification";
    static constexpr const char* kProductsLoadFailedNotification = "kProductsLoadFailedNotification";
    static constexpr const char* kProductPurchasedNotification = "kProductPurchasedNotification";
    static constexpr const char* kProductPurchaseFailedNotification = "kProductPurchaseFailedNotification";
    static constexpr const char* kProductPurchaseCancelledNotification =
        "kProductPurchaseCancelledNotification";
    static constexpr const char* kProductReceiptNotification = "kProductReceiptNotification";
    static constexpr const char* kValidationFailed = "Validation Failed";
    // What a load reports when the billing class cannot be asked at all.
    static constexpr const char* kBillingUnavailable = "Billing unavailable";

    InAppAdapter();
    ~InAppAdapter() override;

    void SetInAppDelegator(InAppDelegator* delegator) { delegator_ = delegator; }
    // Chooses the billing class (Amazon's when the app is the Amazon build) and asks it for the
    // products' details; the answer comes back as loaded or load failed.
    void LoadProducts(const engine::Array* identifiers);
    // The products the store knows among the last load's identifiers; the caller owns the array.
    engine::Array* GetProductDetails();
    bool PurchaseProduct(const std::string& identifier);
    void ConsumePurchase(const std::string& identifier);
    void ReceiptValidationSuccess() {}
    // Reports a failed purchase with "Validation Failed" to the delegator.
    void ReceiptValidationFailed();

    // The notification handlers.
    void LoadedProducts(engine::Object* object);
    void LoadProductsFailed(engine::Object* object);
    void PurchaseCompleted(engine::Object* object);
    void PurchaseFailed(engine::Object* object);
    void PurchaseCancelled(engine::Object* object);
    void ValidatePurchase(engine::Object* object);

    // The billing classes' native callbacks (both classes have the same six). Any thread.
    static void OnProductsLoaded();
    static void OnProductsLoadFailed(const std::string& error);
    static void OnProductPurchased(const std::string& identifier);
    static void OnProductPurchaseFailed(const std::string& error);
    static void OnProductPurchaseCancelled(const std::string& error);
    static void OnGooglePlayReceipt(const std::string& identifier, const std::string& purchaseData,
                                    const std::string& signature, const std::string& priceInfo);
    static void OnAmazonReceipt(const std::string& identifier, const std::string& receipt,
                                const std::string& signature, const std::string& transactionIdentifier,
                                const std::string& userId);
    // Makes the callbacks reachable where the Java part is not a JVM; the constructor calls it.
    static void RegisterNatives();

    // The "orderId" of Google Play purchase data; empty when the text is no JSON object with one.
    static std::string OrderIdOf(const std::string& purchaseData);

private:
    InAppDelegator* delegator_ = nullptr;
    std::vector<std::string> productIdentifiers_;
};

}  // namespace lumora
