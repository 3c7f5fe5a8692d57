#pragma once

#include <string>

#include "LMREngine/InApp/InAppDelegator.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace lumora {

class InAppAdapter;
class InAppPaymentTransaction;
class InAppProduct;

// The in-app purchase controller: loads the store's products with retries, runs one purchase at a
// time, hands each receipt to the validation function the store manager installs, keeps receipts
// that cannot be validated yet in a pending queue, consumes a purchase once the server answered,
// and reports every outcome as a notification. It knows products only by their store identifier.
// GL thread.
//
// A receipt is never dropped: one that arrives while no purchase runs, while another validation is
// out, or for another product than the one bought waits in the queue; and only one validation is out
// at a time, since the server client drops a second call of a method in flight without any answer.
class InAppHelper : public engine::Object, public InAppDelegator {
public:
    enum State { Idle = 0, LoadingProducts = 1, Purchasing = 2 };

    static constexpr const char* kProductsLoaded = "kInAppHelperProductsLoaded";
    static constexpr const char* kProductsLoadFailed = "kInAppHelperProductsLoadFailed";
    static constexpr const char* kProductPurchaseFailed = "kInAppHelperProductPurchaseFailed";
    static constexpr const char* kProductPurchaseCancelled = "kInAppHelperProductPurchaseCancelled";
    static constexpr const char* kProductPurchased = "kInAppHelperProductPurchased";
    static constexpr const char* kProductValidated = "KInAppHelperProductValidated";
    static constexpr const char* kAnotherTransaction = "Another transaction In progress";
    static constexpr const char* kNetworkFailure = "Network Failure";

    using ValidationCallback = void (engine::Object::*)(InAppPaymentTransaction*);

    static InAppHelper* GetInstance();
    // The next GetInstance makes a new controller. For tests.
    static void DropInstanceForTesting();
    static const std::string& ProductsLoadedEvent();
    static const std::string& ProductsLoadFailedEvent();

    engine::Array* GetInAppProductsArray() const { return products_; }
    InAppProduct* GetInAppProductWithIdentifier(const std::string& identifier) const;
    void LoadInAppProducts(const engine::Array* identifiers);
    void LoadInAppProducts();
    template <typename Target>
    void SetValidationFunction(Target* target, void (Target::*callback)(InAppPaymentTransaction*)) {
        validationTarget_ = target;
        validationCallback_ = static_cast<ValidationCallback>(callback);
    }
    // Starts a purchase. When the controller is busy the purchase is refused: the refusal is posted
    // as failed and returned (the notification keeps it alive), so the caller can tell it apart.
    InAppPaymentTransaction* BuyItem(const std::string& identifier);
    void ConsumeProduct(const std::string& identifier);
    // Validates the first queued receipt whose product is loaded.
    void ValidateOnePendingTransaction();
    // The server's answer: accepted or refused; the purchase is consumed either way.
    void ValidateProductResponse(bool success, const std::string& text);
    // The validation got no answer: the receipt goes back to the queue unconsumed.
    void QueueCurrentTransactionAndSendFailResponse();

    virtual InAppProduct* getProductBeingPurchased() const { return productBeingPurchased_; }
    virtual void setProductBeingPurchased(InAppProduct* product);
    virtual InAppPaymentTransaction* getLastPaymentTransaction() const { return lastTransaction_; }
    virtual void setLastPaymentTransaction(InAppPaymentTransaction* transaction);
    virtual engine::Array* getPendingTransactions() const { return pending_; }
    virtual void setPendingTransactions(engine::Array* pending);

    void ProductsLoaded() override;
    void ProductsLoadFailed(const std::string& errorDescription) override;
    void ProductPurchaseCompleted(InAppPaymentTransaction* transaction) override;
    void ProductPurchaseFailed(InAppPaymentTransaction* transaction) override;
    void ProductPurchaseCancelled(InAppPaymentTransaction* transaction) override;
    void ValidateProductWithPaymentTransaction(InAppPaymentTransaction* transaction) override;

    int state() const { return state_; }
    bool isValidating() const { return validating_; }
    int failureCount() const { return failureCount_; }
    InAppAdapter* adapter() const { return adapter_; }

private:
    InAppHelper();
    ~InAppHelper() override;

    void post(const char* name, engine::Object* payload);
    void enqueue(InAppPaymentTransaction* transaction);
    // Whether another receipt of the same order is being validated or queued.
    bool isKnownOrder(const InAppPaymentTransaction* transaction) const;
    // Ends a validation: back to idle when no purchase of this run started it.
    void finishValidation();
    void reportDetachedFailure(const char* error);

    InAppAdapter* adapter_ = nullptr;
    engine::Object* validationTarget_ = nullptr;
    ValidationCallback validationCallback_ = nullptr;
    engine::Array* products_ = nullptr;
    engine::Array* productIdentifiers_ = nullptr;
    int failureCount_ = 0;
    InAppProduct* productBeingPurchased_ = nullptr;
    InAppPaymentTransaction* lastTransaction_ = nullptr;
    engine::Array* pending_ = nullptr;
    int state_ = Idle;
    bool validating_ = false;
    // The validation out is of a queued receipt, not of a purchase BuyItem started.
    bool validatingPending_ = false;
    // The identifier that BuyItem sent to the store, loaded as a product or not.
    std::string purchaseIdentifier_;
};

}  // namespace lumora
