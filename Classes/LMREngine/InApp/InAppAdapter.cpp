/*
 * Turns the billing class's callbacks into notifications and passes those on to one delegator. A
 * callback builds a payload and posts it; the handler registered for that name in the constructor
 * later casts the payload back and calls the delegator. Requests go the other way, straight
 * through InAppBilling to Java, and their outcomes come back along the callback path. LoadProducts
 * has to come before GetProductDetails, because it picks the billing class and fills the
 * identifier list that GetProductDetails walks.
 */
#include "LMREngine/InApp/InAppAdapter.h"

#include <cstdlib>
#include <mutex>

#include "LMREngine/InApp/InAppBilling.h"
#include "LMREngine/InApp/InAppDelegator.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Json/LMRJson.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/String.h"
#include "engine/java/JavaNatives.h"

namespace lumora {
namespace {

using engine::JavaValue;

// The destructor walks this list to undo the constructor's addObserver calls, so the two must name
// the same notifications. A name added only in the constructor would leave an observer pointing at
// a destroyed adapter.
constexpr const char* kNotifications[] = {
    InAppAdapter::kProductsLoadedNotification,           InAppAdapter::kProductsLoadFailedNotification,
    InAppAdapter::kProductPurchasedNotification,         InAppAdapter::kProductPurchaseFailedNotification,
    InAppAdapter::kProductPurchaseCancelledNotification, InAppAdapter::kProductReceiptNotification,
};

LMRNotificationCenter* centre() {
    return LMRNotificationCenter::sharedNotificationCenter();
}

// Off the GL thread the notification holds the payload's only reference.
void post(const char* name, engine::Object* payload) {
    centre()->postNotification(name, payload);
    // Gives up the reference that came from new. Callers hand their payload over with the call and
    // must not touch it afterwards.
    payload->release();
}

// The caller owns the reference returned: the static callbacks pass it to post, which releases it,
// while ReceiptValidationFailed releases it itself.
InAppPaymentTransaction* transactionWithError(const std::string& error) {
    auto* transaction = new InAppPaymentTransaction();
    transaction->setTransactionErrorDescription(error);
    return transaction;
}

// An index past the end gives an empty text, so a callback that arrives with too few arguments
// still runs. With two arguments, index 1 gives the second and index 3 gives the empty text.
const std::string& argument(const std::vector<JavaValue>& arguments, std::size_t index) {
    static const std::string empty;
    return index < arguments.size() ? arguments[index].asText() : empty;
}

}  // namespace

InAppAdapter::InAppAdapter() {
    // Registration happens once per process, but the observers below belong to this instance; a
    // second adapter would receive the same notifications as well.
    RegisterNatives();
    centre()->addObserver(this, &InAppAdapter::LoadedProducts, kProductsLoadedNotification);
    centre()->addObserver(this, &InAppAdapter::LoadProductsFailed, kProductsLoadFailedNotification);
    centre()->addObserver(this, &InAppAdapter::PurchaseCompleted, kProductPurchasedNotification);
    centre()->addObserver(this, &InAppAdapter::PurchaseFailed, kProductPurchaseFailedNotification);
    centre()->addObserver(this, &InAppAdapter::PurchaseCancelled, kProductPurchaseCancelledNotification);
    centre()->addObserver(this, &InAppAdapter::ValidatePurchase, kProductReceiptNotification);
}

InAppAdapter::~InAppAdapter() {
    for (const char* name : kNotifications) {
        centre()->removeObserver(this, name);
    }
}

void InAppAdapter::LoadProducts(const engine::Array* identifiers) {
    // Chosen again on each load and before the query, since the query and the later price,
    // purchase and consume calls go to whichever class is set at that moment.
    InAppBilling::SetBillingClass(InAppBilling::IsAmazonAppJNI() ? InAppBilling::kAmazonClass
                                                                 : InAppBilling::kGooglePlayClass);
    // A load replaces the previous list and does not add to it. With null the list stays empty and
    // the query is still sent.
    productIdentifiers_.clear();
    if (identifiers != nullptr) {
        for (const engine::Object* object : *identifiers) {
            // Entries that are not strings are skipped.
            if (const auto* text = dynamic_cast<const engine::String*>(object)) {
                productIdentifiers_.push_back(text->text());
            }
        }
    }
    // Without a billing class nothing would ever answer and the loading would wait for its bound.
    if (!InAppBilling::QueryProductDetailsJNI(productIdentifiers_)) {
        // Reported by notification like a failure from the store, so the delegator handles both in
        // the same way and is not called from inside LoadProducts.
        post(kProductsLoadFailedNotification, new engine::String(kBillingUnavailable));
    }
}

// Asks the billing class about each identifier of the last load, in that order, and leaves out
// those the store does not know. The price is the leading number of the store's text: "4.99 EUR"
// gives 4.99, and an empty text gives 0.
engine::Array* InAppAdapter::GetProductDetails() {
    auto* products = new engine::Array();
    for (const std::string& identifier : productIdentifiers_) {
        if (!InAppBilling::ProductExistJNI(identifier)) {
            continue;
        }
        auto* product = new InAppProduct();
        product->setTitle(InAppBilling::GetTitleJNI(identifier));
        product->setProductIdentifier(identifier);
        // A price with a currency sign in front reads as 0, as the C library reads it.
        product->setPrice(
            static_cast<float>(std::strtod(InAppBilling::GetLocalPriceJNI(identifier).c_str(), nullptr)));
        product->setCurrencyCode(InAppBilling::GetCurrencyCodeJNI(identifier));
        product->setDescription(InAppBilling::GetDescriptionJNI(identifier));
        products->addObject(product);
        // The array holds its own reference; this drops the one from new, so the products go away
        // together with the array.
        product->release();
    }
    return products;
}

bool InAppAdapter::PurchaseProduct(const std::string& identifier) {
    InAppBilling::MakePurchaseJNI(identifier);
    // True means only that the request was passed on. Whether the purchase succeeds arrives later
    // as a notification.
    return true;
}

void InAppAdapter::ConsumePurchase(const std::string& identifier) {
    InAppBilling::ConsumePurchaseJNI(identifier);
}

void InAppAdapter::ReceiptValidationFailed() {
    InAppPaymentTransaction* transaction = transactionWithError(kValidationFailed);
    // Calls the handler directly instead of posting, so the delegator has dealt with the failure
    // before this returns. InAppHelper counts on that: it finishes its own validation state right
    // after the call.
    PurchaseFailed(transaction);
    transaction->release();
}

void InAppAdapter::LoadedProducts(engine::Object*) {
    // The delegator may be null, as InAppHelper clears it when it is destroyed; every handler then
    // ignores its notification.
    if (delegator_ != nullptr) {
        delegator_->ProductsLoaded();
    }
}

void InAppAdapter::LoadProductsFailed(engine::Object* object) {
    if (delegator_ != nullptr) {
        const auto* text = dynamic_cast<engine::String*>(object);
        // A payload that is not a string still reports the failure, with an empty description.
        delegator_->ProductsLoadFailed(text != nullptr ? text->text() : std::string());
    }
}

void InAppAdapter::PurchaseCompleted(engine::Object* object) {
    if (delegator_ != nullptr) {
        // A payload of another type reaches the delegator as null here and in the two handlers
        // below, so those delegator methods must accept null.
        delegator_->ProductPurchaseCompleted(dynamic_cast<InAppPaymentTransaction*>(object));
    }
}

void InAppAdapter::PurchaseFailed(engine::Object* object) {
    if (delegator_ != nullptr) {
        delegator_->ProductPurchaseFailed(dynamic_cast<InAppPaymentTransaction*>(object));
    }
}

void InAppAdapter::PurchaseCancelled(engine::Object* object) {
    if (delegator_ != nullptr) {
        delegator_->ProductPurchaseCancelled(dynamic_cast<InAppPaymentTransaction*>(object));
    }
}

void InAppAdapter::ValidatePurchase(engine::Object* object) {
    if (delegator_ != nullptr) {
        // Unlike the handlers above, this one drops a payload that is no transaction, because
        // InAppHelper reads the receipt's order without a null check.
        if (auto* transaction = dynamic_cast<InAppPaymentTransaction*>(object)) {
            delegator_->ValidateProductWithPaymentTransaction(transaction);
        }
    }
}

void InAppAdapter::OnProductsLoaded() {
    // LoadedProducts ignores this payload; the text carries nothing that a receiver uses.
    post(kProductsLoadedNotification, new engine::String("Success"));
}

void InAppAdapter::OnProductsLoadFailed(const std::string& error) {
    post(kProductsLoadFailedNotification, new engine::String(error));
}

void InAppAdapter::OnProductPurchased(const std::string& identifier) {
    auto* transaction = new InAppPaymentTransaction();
    // A completion carries just the product identifier. InAppHelper compares it with the running
    // purchase to tell whose completion it is.
    transaction->setProductIdentifier(identifier);
    post(kProductPurchasedNotification, transaction);
}

void InAppAdapter::OnProductPurchaseFailed(const std::string& error) {
    // The transaction holds only the error; InAppHelper adds the product from the purchase it has
    // running.
    post(kProductPurchaseFailedNotification, transactionWithError(error));
}

void InAppAdapter::OnProductPurchaseCancelled(const std::string& error) {
    post(kProductPurchaseCancelledNotification, transactionWithError(error));
}

void InAppAdapter::OnGooglePlayReceipt(const std::string& identifier, const std::string& purchaseData,
                                       const std::string& signature, const std::string& priceInfo) {
    auto* transaction = new InAppPaymentTransaction();
    transaction->setProductIdentifier(identifier);
    transaction->setBase64Receipt(purchaseData);
    // Google Play has no separate argument for the order, so it is read out of the purchase data.
    // InAppHelper uses it to recognise an order that is reported twice.
    transaction->setTransactionIdentifier(OrderIdOf(purchaseData));
    transaction->setTransactionSignature(signature);
    transaction->setGooglePriceInfo(priceInfo);
    post(kProductReceiptNotification, transaction);
}

void InAppAdapter::OnAmazonReceipt(const std::string& identifier, const std::string& receipt,
                                   const std::string& signature, const std::string& transactionIdentifier,
                                   const std::string& userId) {
    auto* transaction = new InAppPaymentTransaction();
    transaction->setProductIdentifier(identifier);
    transaction->setBase64Receipt(receipt);
    transaction->setTransactionSignature(signature);
    // Amazon passes the transaction identifier as its own argument, so nothing is parsed here.
    transaction->setTransactionIdentifier(transactionIdentifier);
    transaction->setAmazonUserID(userId);
    post(kProductReceiptNotification, transaction);
}

std::string InAppAdapter::OrderIdOf(const std::string& purchaseData) {
    // The text {"orderId":"A1"} gives "A1". A JsonError must not leave this method, since it runs
    // inside a callback from Java; the empty result makes InAppHelper treat the order as not yet
    // known.
    try {
        LMRJson::Root root(purchaseData.c_str());
        return root.getObject().getString("orderId").getValueStr();
    } catch (const LMRJson::JsonError&) {
        return std::string();
    }
}

void InAppAdapter::RegisterNatives() {
    static std::once_flag once;
    // The flag is shared by all adapters, so a later instance does not register the callbacks
    // again.
    std::call_once(once, [] {
        for (const char* classPath : {InAppBilling::kGooglePlayClass, InAppBilling::kAmazonClass}) {
            // Compared as text, because comparing the two char pointers would compare addresses.
            // The receipt lambda captures the result by value, as it runs long after this loop has
            // ended.
            const bool amazon = std::string(classPath) == InAppBilling::kAmazonClass;
            engine::JavaNatives::registerNative(classPath, "nativeProductsLoadedCallBack",
                                                [](const std::vector<JavaValue>&) {
                                                    OnProductsLoaded();
                                                    return JavaValue();
                                                });
            engine::JavaNatives::registerNative(classPath, "nativeProductsLoadFailedCallBack",
                                                [](const std::vector<JavaValue>& arguments) {
                                                    OnProductsLoadFailed(argument(arguments, 0));
                                                    return JavaValue();
                                                });
            engine::JavaNatives::registerNative(classPath, "nativeProductPurchasedCallBack",
                                                [](const std::vector<JavaValue>& arguments) {
                                                    OnProductPurchased(argument(arguments, 0));
                                                    return JavaValue();
                                                });
            engine::JavaNatives::registerNative(classPath, "nativeProductPurchaseFailedCallBack",
                                                [](const std::vector<JavaValue>& arguments) {
                                                    OnProductPurchaseFailed(argument(arguments, 0));
                                                    return JavaValue();
                                                });
            engine::JavaNatives::registerNative(classPath, "nativeProductPurchaseCancelledCallBack",
                                                [](const std::vector<JavaValue>& arguments) {
                                                    OnProductPurchaseCancelled(argument(arguments, 0));
                                                    return JavaValue();
                                                });
            // Both classes use one name for this callback but pass different arguments: Google
            // Play four, Amazon five. The captured flag decides how the list is read.
            engine::JavaNatives::registerNative(
                classPath, "nativeProductReceiptAdapterCallBack",
                [amazon](const std::vector<JavaValue>& arguments) {
                    if (amazon) {
                        OnAmazonReceipt(argument(arguments, 0), argument(arguments, 1),
                                        argument(arguments, 2), argument(arguments, 3),
                                        argument(arguments, 4));
                    } else {
                        OnGooglePlayReceipt(argument(arguments, 0), argument(arguments, 1),
                                            argument(arguments, 2), argument(arguments, 3));
                    }
                    return JavaValue();
                });
        }
    });
}

}  // namespace lumora
