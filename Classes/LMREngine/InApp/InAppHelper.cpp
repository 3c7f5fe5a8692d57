/*
 * Runs purchases as a state machine between the game and the store adapter, one at a time. A
 * purchase goes from BuyItem to the store, comes back as a receipt, is handed to the validation
 * callback, and after the answer is consumed, upon which the store reports it done. Receipts that
 * cannot be validated now wait in pending_ and are taken up one by one by
 * ValidateOnePendingTransaction. The state, the running product, the last transaction and the
 * validating flags are shared by all these steps, and results reach the game as notifications.
 */
#include "LMREngine/InApp/InAppHelper.h"

#include "LMREngine/InApp/InAppAdapter.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kTag = "InAppHelper";
// Why a purchase ends when its receipt cannot be validated now; the receipt waits in the queue.
constexpr const char* kReceiptQueued = "Receipt queued for validation";

// Returns a reference to the pointer itself, so GetInstance can fill it and DropInstanceForTesting
// can clear it.
InAppHelper*& instance() {
    static InAppHelper* helper = nullptr;
    return helper;
}

}  // namespace

InAppHelper* InAppHelper::GetInstance() {
    if (instance() == nullptr) {
        instance() = new InAppHelper();
    }
    return instance();
}

void InAppHelper::DropInstanceForTesting() {
    if (instance() != nullptr) {
        instance()->release();
        instance() = nullptr;
    }
}

const std::string& InAppHelper::ProductsLoadedEvent() {
    static const std::string name = kProductsLoaded;
    return name;
}

const std::string& InAppHelper::ProductsLoadFailedEvent() {
    static const std::string name = kProductsLoadFailed;
    return name;
}

InAppHelper::InAppHelper()
    : adapter_(new InAppAdapter()),
      products_(new engine::Array()),
      productIdentifiers_(new engine::Array()),
      pending_(new engine::Array()) {
    // The adapter keeps a plain pointer to this object, which is why the destructor has to take it
    // back.
    adapter_->SetInAppDelegator(this);
}

InAppHelper::~InAppHelper() {
    // Cleared before the release: if something else still holds the adapter, its handlers find no
    // delegator and do not call into a destroyed helper.
    adapter_->SetInAppDelegator(nullptr);
    adapter_->release();
    products_->release();
    productIdentifiers_->release();
    pending_->release();
    engine::assignRetained(productBeingPurchased_, nullptr);
    engine::assignRetained(lastTransaction_, nullptr);
}

void InAppHelper::setProductBeingPurchased(InAppProduct* product) {
    engine::assignRetained(productBeingPurchased_, product);
}

void InAppHelper::setLastPaymentTransaction(InAppPaymentTransaction* transaction) {
    engine::assignRetained(lastTransaction_, transaction);
}

void InAppHelper::setPendingTransactions(engine::Array* pending) {
    // Null empties the present array instead of replacing it, because the other methods use
    // pending_ without a null check. An array that is given is shared with the caller, so receipts
    // taken out or queued later change it too.
    if (pending == nullptr) {
        pending_->removeAllObjects();
        return;
    }
    engine::assignRetained(pending_, pending);
}

// The product still belongs to products_, so a caller that keeps it must retain it. Null means
// that it is not loaded.
InAppProduct* InAppHelper::GetInAppProductWithIdentifier(const std::string& identifier) const {
    for (engine::Object* object : *products_) {
        auto* product = static_cast<InAppProduct*>(object);
        if (product->getProductIdentifier() == identifier) {
            return product;
        }
    }
    return nullptr;
}

void InAppHelper::LoadInAppProducts(const engine::Array* identifiers) {
    if (identifiers != nullptr) {
        for (engine::Object* object : *identifiers) {
            const auto* text = dynamic_cast<const engine::String*>(object);
            if (text == nullptr) {
                continue;
            }
            // The identifiers add up over calls without duplicates: holding a and b, a call with b
            // and c leaves a, b and c.
            bool held = false;
            for (const engine::Object* known : *productIdentifiers_) {
                held = held || static_cast<const engine::String*>(known)->text() == text->text();
            }
            if (!held) {
                auto* copy = new engine::String(text->text());
                productIdentifiers_->addObject(copy);
                copy->release();
            }
        }
    }
    LoadInAppProducts();
}

void InAppHelper::LoadInAppProducts() {
    // Anything but Idle makes BuyItem refuse, so no purchase starts until the load has succeeded
    // or finally failed.
    state_ = LoadingProducts;
    // Products already loaded are reused: the store is not asked again, and the loaded event fires
    // before this returns.
    if (products_->empty()) {
        adapter_->LoadProducts(productIdentifiers_);
    } else {
        ProductsLoaded();
    }
}

InAppPaymentTransaction* InAppHelper::BuyItem(const std::string& identifier) {
    // The validating flag is checked as well, because the store may report a purchase done, which
    // sets Idle, while the server's answer is still due.
    if (state_ != Idle || validating_) {
        auto* refused = new InAppPaymentTransaction();
        refused->setTransactionErrorDescription(kAnotherTransaction);
        refused->setProductIdentifier(identifier);
        post(kProductPurchaseFailed, refused);
        refused->release();
        return refused;
    }
    state_ = Purchasing;
    // Null when the store did not list the product. The identifier kept below then stands in for
    // it when the outcome is reported.
    setProductBeingPurchased(GetInAppProductWithIdentifier(identifier));
    purchaseIdentifier_ = identifier;
    // Without this, a failure of the new purchase would be reported on the previous purchase's
    // transaction.
    setLastPaymentTransaction(nullptr);
    adapter_->PurchaseProduct(identifier);
    return nullptr;
}

void InAppHelper::ConsumeProduct(const std::string& identifier) {
    adapter_->ConsumePurchase(identifier);
}

// Starts at most one validation and does nothing while a purchase, a load or another validation is
// running.
void InAppHelper::ValidateOnePendingTransaction() {
    if (pending_->empty() || validationTarget_ == nullptr || products_->empty() || state_ != Idle ||
        validating_) {
        return;
    }
    // A receipt whose product is not loaded keeps its place; the ones behind it are not held up.
    InAppPaymentTransaction* chosen = nullptr;
    InAppProduct* product = nullptr;
    for (engine::Object* object : *pending_) {
        auto* transaction = static_cast<InAppPaymentTransaction*>(object);
        product = GetInAppProductWithIdentifier(transaction->getProductIdentifier());
        if (product != nullptr) {
            chosen = transaction;
            break;
        }
        engine::log(engine::LogPriority::Warn, kTag,
                    "a pending receipt of %s waits: its product is not loaded",
                    transaction->getProductIdentifier().c_str());
    }
    if (chosen == nullptr) {
        return;
    }
    state_ = Purchasing;
    setLastPaymentTransaction(nullptr);
    setProductBeingPurchased(product);
    // Empty because no purchase by the player is running; together with the flag below it keeps
    // this receipt from being reported as a purchase that was put in the queue.
    purchaseIdentifier_.clear();
    validatingPending_ = true;
    // The queue may hold the last reference, so the receipt is retained across its removal.
    chosen->retain();
    // Taken out before validation, since the callback may queue it again at once and enqueue skips
    // what is still in the array. A receipt that fails on the network goes to the back: A, B
    // becomes B, A, and B is tried next.
    pending_->removeObject(chosen);
    ValidateProductWithPaymentTransaction(chosen);
    chosen->release();
}

void InAppHelper::ValidateProductWithPaymentTransaction(InAppPaymentTransaction* transaction) {
    // A store may report one order twice; a second validation of it would credit it twice.
    if (isKnownOrder(transaction)) {
        engine::log(engine::LogPriority::Warn, kTag, "a receipt of an order already held is dropped");
        return;
    }
    const std::string identifier = transaction->getProductIdentifier();
    // True only while the purchase of this very product is running; a receipt that turns up at any
    // other time goes to the queue.
    const bool ofRunningPurchase = productBeingPurchased_ != nullptr &&
                                   productBeingPurchased_->getProductIdentifier() == identifier &&
                                   state_ == Purchasing;
    if (validationTarget_ == nullptr || products_->empty() || validating_ || !ofRunningPurchase) {
        enqueue(transaction);
        // The store waits for the consume before it reports the purchase done; ending the purchase
        // here keeps later purchases possible. The receipt is validated at a later lobby load.
        if (state_ == Purchasing && !validatingPending_ && identifier == purchaseIdentifier_) {
            transaction->setTransactionErrorDescription(kReceiptQueued);
            ProductPurchaseFailed(transaction);
        }
        return;
    }
    // The store's receipt carries neither price nor currency, so both come from the loaded
    // product.
    transaction->setPrice(productBeingPurchased_->getPrice());
    transaction->setCurrencyCode(productBeingPurchased_->getCurrencyCode());
    // The transaction and the flag are set before the callback, because ValidateProductResponse
    // ignores an answer that finds either missing, and the callback may answer before it returns.
    setLastPaymentTransaction(transaction);
    validating_ = true;
    (validationTarget_->*validationCallback_)(transaction);
}

void InAppHelper::ValidateProductResponse(bool success, const std::string& text) {
    // Ignores an answer when no validation is running, such as a second answer to the same
    // receipt.
    if (!validating_ || lastTransaction_ == nullptr) {
        return;
    }
    validating_ = false;
    // From here to the consume, a refused receipt is treated like an accepted one; the branches
    // below differ only in what is reported.
    lastTransaction_->setAnalyticsPrice(text);
    // The validated receipt's own product: the store may have reported the purchase done already.
    ConsumeProduct(lastTransaction_->getProductIdentifier());
    if (success) {
        adapter_->ReceiptValidationSuccess();
        // For a purchase by the player the state stays Purchasing until the store reports the
        // consume as done; for a queued receipt finishValidation ends it below.
        post(kProductValidated, lastTransaction_);
    } else if (productBeingPurchased_ == nullptr && purchaseIdentifier_.empty()) {
        // Both fields are empty once ProductPurchaseCompleted has run. ProductPurchaseFailed would
        // then return without posting, so the failure is posted directly.
        reportDetachedFailure(InAppAdapter::kValidationFailed);
    } else {
        adapter_->ReceiptValidationFailed();
    }
    finishValidation();
}

// For when the server could not be reached: the receipt goes back to the queue without being
// consumed, so it can be validated later.
void InAppHelper::QueueCurrentTransactionAndSendFailResponse() {
    if (!validating_ || lastTransaction_ == nullptr) {
        return;
    }
    validating_ = false;
    InAppPaymentTransaction* transaction = lastTransaction_;
    // Keeps the receipt alive through the notifications, as a listener may start a new purchase,
    // which clears lastTransaction_.
    transaction->retain();
    enqueue(transaction);
    if (productBeingPurchased_ == nullptr && purchaseIdentifier_.empty()) {
        reportDetachedFailure(kNetworkFailure);
    } else {
        // Set here because ProductPurchaseFailed copies the error only from a transaction other
        // than the last one.
        transaction->setTransactionErrorDescription(kNetworkFailure);
        ProductPurchaseFailed(transaction);
    }
    transaction->release();
    finishValidation();
}

void InAppHelper::reportDetachedFailure(const char* error) {
    // The store reported the purchase done before the server answered; the outcome still has to
    // reach the game, or it would wait for it with its touches off.
    state_ = Idle;
    lastTransaction_->setTransactionErrorDescription(error);
    post(kProductPurchaseFailed, lastTransaction_);
}

void InAppHelper::finishValidation() {
    // A purchase by the player is ended by the store's completion or failure instead, so its state
    // is left alone.
    if (!validatingPending_) {
        return;
    }
    validatingPending_ = false;
    state_ = Idle;
    setProductBeingPurchased(nullptr);
}

void InAppHelper::ProductsLoaded() {
    // Set before the event is posted, so a listener can buy or validate a queued receipt right
    // away.
    state_ = Idle;
    failureCount_ = 0;
    if (products_->empty()) {
        engine::Array* details = adapter_->GetProductDetails();
        for (engine::Object* product : *details) {
            products_->addObject(product);
        }
        details->release();
    }
    engine::log(engine::LogPriority::Info, kTag, "InAppHelper::kInAppHelperProductsLoaded firing");
    post(kProductsLoaded, nullptr);
}

void InAppHelper::ProductsLoadFailed(const std::string& errorDescription) {
    engine::log(engine::LogPriority::Warn, kTag, "ProductsLoadFailed: errorDescription: %s",
                errorDescription.c_str());
    // Counting from 0, the first three failures each try again and the fourth is reported, which
    // makes four attempts. ProductsLoaded sets the count back to 0.
    if (failureCount_ > 2) {
        state_ = Idle;
        post(kProductsLoadFailed, nullptr);
        return;
    }
    ++failureCount_;
    LoadInAppProducts();
}

void InAppHelper::ProductPurchaseCompleted(InAppPaymentTransaction* transaction) {
    // A completion of another product (the consume of an earlier receipt) must not end this purchase.
    const std::string running = productBeingPurchased_ != nullptr
                                    ? productBeingPurchased_->getProductIdentifier()
                                    : purchaseIdentifier_;
    // While "gems" is being bought, a completion of "coins" is ignored. One without a transaction
    // or an identifier cannot be told apart and is taken as the running purchase's.
    if (transaction != nullptr && state_ == Purchasing && !running.empty() &&
        !transaction->getProductIdentifier().empty() && transaction->getProductIdentifier() != running) {
        return;
    }
    state_ = Idle;
    setProductBeingPurchased(nullptr);
    purchaseIdentifier_.clear();
    // The last transaction is kept when the purchase fields are cleared, because a validation
    // still open needs it for its answer. It is null when no receipt came.
    post(kProductPurchased, lastTransaction_);
}

void InAppHelper::ProductPurchaseFailed(InAppPaymentTransaction* transaction) {
    state_ = Idle;
    // A purchase of a product the store did not list is reported too: nothing else would give the
    // game its touches back.
    if (productBeingPurchased_ == nullptr && purchaseIdentifier_.empty()) {
        return;
    }
    // A receipt already held stays the reported transaction, with its order and signature; only
    // the error text is taken over.
    if (lastTransaction_ != nullptr) {
        if (transaction != nullptr && transaction != lastTransaction_) {
            lastTransaction_->setTransactionErrorDescription(transaction->getTransactionErrorDescription());
        }
    } else if (transaction != nullptr) {
        // The store's failure carries just an error, so product, price and currency are filled in
        // from the running purchase.
        if (productBeingPurchased_ != nullptr) {
            transaction->setPrice(productBeingPurchased_->getPrice());
            transaction->setCurrencyCode(productBeingPurchased_->getCurrencyCode());
            transaction->setProductIdentifier(productBeingPurchased_->getProductIdentifier());
        } else {
            transaction->setProductIdentifier(purchaseIdentifier_);
        }
        setLastPaymentTransaction(transaction);
    }
    post(kProductPurchaseFailed, lastTransaction_);
}

void InAppHelper::ProductPurchaseCancelled(InAppPaymentTransaction* transaction) {
    // The state is freed first, so even a cancellation that is not reported leaves the helper
    // ready for the next purchase.
    state_ = Idle;
    if ((productBeingPurchased_ == nullptr && purchaseIdentifier_.empty()) || transaction == nullptr) {
        return;
    }
    transaction->setProductIdentifier(productBeingPurchased_ != nullptr
                                          ? productBeingPurchased_->getProductIdentifier()
                                          : purchaseIdentifier_);
    setLastPaymentTransaction(transaction);
    post(kProductPurchaseCancelled, transaction);
}

bool InAppHelper::isKnownOrder(const InAppPaymentTransaction* transaction) const {
    const std::string order = transaction->getTransactionIdentifier();
    // Without an order there is nothing to compare, so such receipts are never taken for
    // duplicates.
    if (order.empty()) {
        return false;
    }
    // Looks at the receipt being validated and then at the queue. The transaction itself is
    // skipped in both, or it would count as its own duplicate.
    if (validating_ && lastTransaction_ != nullptr && lastTransaction_ != transaction &&
        lastTransaction_->getTransactionIdentifier() == order) {
        return true;
    }
    for (const engine::Object* object : *pending_) {
        const auto* queued = static_cast<const InAppPaymentTransaction*>(object);
        if (queued != transaction && queued->getTransactionIdentifier() == order) {
            return true;
        }
    }
    return false;
}

void InAppHelper::enqueue(InAppPaymentTransaction* transaction) {
    // Keeps a transaction from standing in the queue twice.
    if (!pending_->containsObject(transaction)) {
        pending_->addObject(transaction);
    }
}

void InAppHelper::post(const char* name, engine::Object* payload) {
    // Does not release the payload, unlike the adapter's function of the same name; the caller
    // keeps its reference.
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, payload);
}

}  // namespace lumora
