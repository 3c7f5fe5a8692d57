/*
 * Takes a purchase from the tap on a pack to its credit or refusal. BuyProduct asks InAppHelper
 * for the purchase and remembers the pack, ValidatePurchase sends the receipt to the server by
 * JSON-RPC, and ValidationSuccess or ValidationFailed settles it. These steps share one current
 * transaction and one current pack, so they rely on one validation running at a time. Two records
 * in the stored settings outlive a restart: the pack an order was bought as, and the mark that it
 * was credited. Initialize and LoadProducts come before buying, and ValidatePendingTransaction
 * installs the validation step.
 */
#include "studio/services/store/KEInAppManager.h"

#include <cstdio>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/Base64.h"
#include "engine/platform/Log.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/common/CallWatcher.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppEvents.h"
#include "studio/services/userdata/KEUserData.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace kestrane {
namespace {

kestrane::CallWatcher& CallsWatcher() {
    static kestrane::CallWatcher watcher;
    return watcher;
}

using lumora::InAppHelper;
using lumora::InAppPaymentTransaction;
using lumora::LMRString;

constexpr const char* kTag = "KEInAppManager";

// Returns the static pointer by reference, so GetInstance can fill it and DropInstanceForTesting
// can clear it. After a drop the next GetInstance builds a new manager, which registers its
// observers again.
KEInAppManager*& instance() {
    static KEInAppManager* manager = nullptr;
    return manager;
}

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

KestraneAnalyticsManager* analytics() {
    return KestraneAnalyticsManager::GetInstance();
}

// The player's coins, experience and tokens as decimal texts, as the purchase events report them.
struct Balances {
    std::string coins = "0";
    std::string xp = "0";
    std::string tokens = "0";
};

// Without a user object the three texts stay "0", so a purchase event still goes out with readable
// balances.
Balances balances() {
    Balances out;
    if (KEUserData* user = KEUserDataManager::GetInstance()->getKEUserObject()) {
        out.coins = std::to_string(user->GetPrimaryCurrency());
        out.xp = std::to_string(user->GetXp());
        out.tokens = std::to_string(user->GetSecondaryCurrency());
    }
    return out;
}

std::string priceText(float price) {
    // "%f" writes six decimals, so 4.99 becomes "4.990000". The largest float has 39 digits before
    // the point; with a sign, the point, six decimals and the terminator that is 48 of the 64
    // bytes.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(price));
    return text;
}

// A null dictionary, a missing key and a value that is no string all give an empty text, so a
// caller can compare the result without checking first.
std::string textOf(const engine::Dictionary* dictionary, const char* key) {
    const auto* text =
        dictionary != nullptr ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
    return text != nullptr ? text->text() : std::string();
}

// Orders come from the store: hashed, so any text makes a plain settings key.
std::string pendingKey(const std::string& orderId) {
    return std::string(KEInAppManager::kPendingPackKeyPrefix) + lumora::MD5::digestString(orderId.c_str());
}

// Differs from the pending key only in its prefix, so one order can have both records and losing
// the pending one leaves the credited mark in place.
std::string creditedKey(const std::string& orderId) {
    return std::string(KEInAppManager::kCreditedOrderKeyPrefix) + lumora::MD5::digestString(orderId.c_str());
}

// The server lists with the record it sends the orders whose coins its balances hold: an order
// credited before the record was read is in the balance already.
bool recordHoldsOrder(const std::string& orderId) {
    KEUserData* user = KEUserDataManager::GetInstance()->getKEUserObject();
    engine::Dictionary* known = user != nullptr ? user->getParameters() : nullptr;
    const auto* orders = known != nullptr
                             ? dynamic_cast<const engine::Array*>(known->objectForKey("creditedOrders"))
                             : nullptr;
    // An order without an identifier cannot be told from another one, so it never counts as held
    // by the record.
    if (orders == nullptr || orderId.empty()) {
        return false;
    }
    for (const engine::Object* order : *orders) {
        const auto* text = dynamic_cast<const engine::String*>(order);
        if (text != nullptr && text->text() == orderId) {
            return true;
        }
    }
    return false;
}

}  // namespace

KEInAppManager* KEInAppManager::GetInstance() {
    if (instance() == nullptr) {
        instance() = new KEInAppManager();
    }
    return instance();
}

void KEInAppManager::DropInstanceForTesting() {
    if (instance() != nullptr) {
        instance()->release();
        instance() = nullptr;
    }
}

// The product table is created with a reference this object owns, which the destructor releases.
// The observers registered here stay for the manager's whole life, while the one for remote
// content is added by LoadLeanplumPurchasePacks when it is needed.
KEInAppManager::KEInAppManager() : products_(new engine::Dictionary()) {
    centre()->addObserver(this, &KEInAppManager::PurchaseCancelled, InAppHelper::kProductPurchaseCancelled);
    centre()->addObserver(this, &KEInAppManager::PurchaseFailed, InAppHelper::kProductPurchaseFailed);
    centre()->addObserver(this, &KEInAppManager::ValidateAfterOutage,
                          KENetworkEvents::NetworkConnectionGain());
}

KEInAppManager::~KEInAppManager() {
    centre()->removeObserver(this, InAppHelper::kProductPurchaseCancelled);
    centre()->removeObserver(this, InAppHelper::kProductPurchaseFailed);
    centre()->removeObserver(this, KENetworkEvents::NetworkConnectionGain());
    centre()->removeObserver(this, lumora::LeanplumAdapter::kContentLoadedNotification);
    products_->release();
    engine::assignRetained(currentTransaction_, nullptr);
    engine::assignRetained(currentPack_, nullptr);
    // Entries still here are refused purchases whose failure notification has not arrived;
    // BuyProduct retained both halves, so both are released.
    for (auto& [transaction, pack] : refused_) {
        transaction->release();
        pack->release();
    }
}

// Null is ignored because the lookups and LoadProducts use the table without checking it.
void KEInAppManager::setInAppVOs(engine::Dictionary* products) {
    if (products != nullptr) {
        engine::assignRetained(products_, products);
    }
}

void KEInAppManager::setCurrentTransaction(InAppPaymentTransaction* transaction) {
    engine::assignRetained(currentTransaction_, transaction);
}

void KEInAppManager::setCurrentInAppVO(KECoinPackageVO* pack) {
    engine::assignRetained(currentPack_, pack);
}

void KEInAppManager::SetCallWatcherForTesting(CallWatcher::Function watcher) {
    CallsWatcher().Set(std::move(watcher));
}

// The values are only stored here, but ValidatePurchase needs them: the platform picks the server
// method and the receipt fields. The two modes count in opposite ways: mode 1 sends "isLive" as
// true, while kontagentMode 0 sends "kontagentTestMode" as true.
void KEInAppManager::Initialize(int platform, const std::string& packageWord, int mode, int kontagentMode) {
    CallsWatcher().Notify([&] {
        return "KEInAppManager::Initialize " + std::to_string(platform) + " " + packageWord + " " +
               std::to_string(mode) + " " + std::to_string(kontagentMode);
    });
    platform_ = platform;
    packageName_ = packageWord + ".";
    mode_ = mode;
    kontagentMode_ = kontagentMode;
}

void KEInAppManager::LoadLeanplumPurchasePacks() {
    CallsWatcher().Notify([] { return std::string("KEInAppManager::LoadLeanplumPurchasePacks"); });
    centre()->addObserver(this, &KEInAppManager::SetLeanplumPurchasePacks,
                          lumora::LeanplumAdapter::kContentLoadedNotification);
}

// Stops observing first, so one call of LoadLeanplumPurchasePacks takes one delivery. Both loading
// steps are reported completed even when the content is no string, so the loading sequence is not
// held up by missing packs.
void KEInAppManager::SetLeanplumPurchasePacks(engine::Object* content) {
    centre()->removeObserver(this, lumora::LeanplumAdapter::kContentLoadedNotification);
    const auto* text = dynamic_cast<const engine::String*>(content);
    leanplumInAppData_ = text != nullptr ? text->text() : std::string();
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KEParallelLoadingEvents::LoadGameData());
}

// With remote packs enabled this reads the text kept by SetLeanplumPurchasePacks, so that content
// must have arrived before. Packs are added to the table and none are removed, so a second call
// leaves earlier identifiers in it.
void KEInAppManager::LoadProducts() {
    CallsWatcher().Notify([] { return std::string("KEInAppManager::LoadProducts"); });
    engine::Array* packs = nullptr;
    if (KEGameDataManager::GetInstance()->isLeanplumEnabled()) {
        engine::log(engine::LogPriority::Debug, kTag, "%s", leanplumInAppData_.c_str());
        // Anything but an array gives no packs; the rows that are no objects are skipped.
        packs = KEGameDataManager::GetVOArray<KECoinPackageVO>(
            dynamic_cast<engine::Array*>(lumora::LMRJSONParser::ParseData(leanplumInAppData_)));
    } else {
        packs = KEGameDataManager::GetVOArray<KECoinPackageVO>(KECoinPackageVO::kSheetName);
    }
    // A strike-out cart sells the packs of its own sheet: without them in the table it could sell none.
    for (engine::Array* sheet :
         {packs, KEGameDataManager::GetVOArray<KECoinPackageVO>(kStrikeOutSheetName)}) {
        for (engine::Object* object : *sheet) {
            auto* pack = static_cast<KECoinPackageVO*>(object);
            products_->setObject(pack, GetPackage(pack->id));
            engine::log(engine::LogPriority::Debug, kTag, "Pack id name %s", pack->id.c_str());
        }
    }
    // The list is made from the table's keys, so the store is asked only after both sheets are in.
    InAppHelper::GetInstance()->LoadInAppProducts(GetProductList());
}

// Expects the full product identifier, the form a transaction carries. GetInAppVOWithOutPackName
// takes the bare pack id and passes it through GetPackage, which also makes the table's keys.
KECoinPackageVO* KEInAppManager::GetInAppVO(const std::string& productIdentifier) const {
    return dynamic_cast<KECoinPackageVO*>(products_->objectForKey(productIdentifier));
}

KECoinPackageVO* KEInAppManager::GetInAppVOWithOutPackName(const std::string& packId) const {
    return GetInAppVO(GetPackage(packId));
}

engine::Array* KEInAppManager::GetProductList() const {
    engine::Array* list = engine::Array::create();
    for (const std::string& key : products_->keys()) {
        list->addObject(LMRString::createWithString(key));
    }
    return list;
}

void KEInAppManager::BuyProduct(KECoinPackageVO* pack) {
    if (pack == nullptr) {
        engine::log(engine::LogPriority::Error, kTag, "no pack to buy");
        return;
    }
    KEGenericUtils::GetInstance()->ShowLoader();
    analytics()->TrackCheckoutInitiated(pack->analyticsName, pack->analyticsPrice);
    // BuyItem gives back a transaction only when it refuses the purchase; null means the purchase
    // was taken on, and only then does the pack become the current one.
    InAppPaymentTransaction* refused = InAppHelper::GetInstance()->BuyItem(GetPackage(pack->id));
    if (refused != nullptr) {
        // The running purchase keeps its pack; the refusal is reported with the pack it asked for.
        refused->retain();
        pack->retain();
        // PurchaseFailed finds the entry by the transaction's address. The retain keeps that
        // object alive, so no other transaction can have the same address while the entry waits.
        refused_.emplace_back(refused, pack);
        return;
    }
    setCurrentInAppVO(pack);
}

void KEInAppManager::ValidatePendingTransaction() {
    engine::log(engine::LogPriority::Info, kTag, "KEInAppManager::CheckForPreviousPurchase");
    InAppHelper* helper = InAppHelper::GetInstance();
    // The function goes in before the helper is asked for a pending transaction, since that
    // request may hand over a receipt to validate. The flag then lets ValidateAfterOutage make the
    // same request.
    helper->SetValidationFunction(this, &KEInAppManager::ValidatePurchase);
    validationInstalled_ = true;
    helper->ValidateOnePendingTransaction();
}

// When the connection returns, one waiting receipt is tried again. Before
// ValidatePendingTransaction has run this does nothing, as the validation function is not
// installed yet.
void KEInAppManager::ValidateAfterOutage(engine::Object*) {
    if (validationInstalled_) {
        InAppHelper::GetInstance()->ValidateOnePendingTransaction();
    }
}

// Looks in three places, most exact first: the pack stored for this order, the current pack if it
// is of the same product, then the product table. If a pack was worth 500 when its order was
// stored and the table now says 600, a retry still sends 500. The caller gets no reference of its
// own and must retain the pack to keep it. Null means the product is unknown.
KECoinPackageVO* KEInAppManager::packFor(InAppPaymentTransaction* transaction) {
    const std::string orderId = transaction->getTransactionIdentifier();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    if (!orderId.empty() && settings->haveString(pendingKey(orderId))) {
        auto* row = dynamic_cast<engine::Dictionary*>(
            lumora::LMRJSONParser::ParseData(settings->getString(pendingKey(orderId))));
        // Stored text that does not parse to a dictionary is passed over, and the search goes on
        // with the current pack.
        if (row != nullptr) {
            auto* kept = new KECoinPackageVO();
            kept->InitWithDictionary(row);
            return kept;
        }
    }
    if (currentPack_ != nullptr && GetPackage(currentPack_->id) == transaction->getProductIdentifier()) {
        return currentPack_;
    }
    return GetInAppVO(transaction->getProductIdentifier());
}

void KEInAppManager::keepPack(const std::string& orderId, KECoinPackageVO* pack) {
    if (orderId.empty()) {
        return;
    }
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    // The first record stands: a retry of the same order must not replace the pack it was first
    // sent with.
    if (settings->haveString(pendingKey(orderId))) {
        return;
    }
    settings->setString(lumora::LMRJSONParser::GetJsonString(pack->GetAsDictionary()), pendingKey(orderId));
    // On disk before the request leaves: a crash before the reply must find the same pack.
    settings->synchronize();
    lumora::LMRUserDefaults::FlushSaves();
}

// Called once the server has given a verdict on the order. ValidationFailed does not call it, so a
// receipt that is tried again still finds its pack.
void KEInAppManager::forgetPack(const std::string& orderId) {
    if (orderId.empty()) {
        return;
    }
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    settings->RemoveObjectForKey(pendingKey(orderId));
    settings->synchronize();
}

void KEInAppManager::ValidatePurchase(InAppPaymentTransaction* transaction) {
    setCurrentTransaction(transaction);
    KECoinPackageVO* pack = packFor(transaction);
    const char* method = ValidationMethod(platform_);
    if (pack == nullptr || method == nullptr) {
        // Nothing to send: the receipt waits for a later lobby load rather than for ever.
        engine::log(engine::LogPriority::Error, kTag, "cannot validate a receipt of %s",
                    transaction->getProductIdentifier().c_str());
        InAppHelper::GetInstance()->QueueCurrentTransactionAndSendFailResponse();
        return;
    }
    // ValidationRequest reads the current pack and transaction instead of taking arguments, so
    // both are set before it is called. The setter also retains the pack, which may be one packFor
    // has just made.
    setCurrentInAppVO(pack);
    keepPack(transaction->getTransactionIdentifier(), pack);
    // The parameters are passed as JSON text, so the user id is escaped and put in quotes here,
    // while the request is already a JSON object. The parameter list ends with kEndOfParams.
    const std::string player =
        "\"" + lumora::LMRJSONParser::EscapeString(KEUserDataManager::GetInstance()->GetUserIdWithPrefix()) +
        "\"";
    const std::string request = ValidationRequest();
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &KEInAppManager::ValidationSuccess, this, &KEInAppManager::ValidationFailed, method,
        player.c_str(), request.c_str(), lumora::JSONRPCClient::kEndOfParams);
    const Balances now = balances();
    analytics()->TrackPurchaseValidationStart(pack->category, pack->analyticsName, pack->analyticsPrice,
                                              transaction->getTransactionIdentifier(), now.coins, now.xp,
                                              now.tokens);
    centre()->postNotification(KEInAppEvents::PurchaseStartValidating(), transaction);
}

// Null for a platform not listed makes ValidatePurchase queue the receipt and send nothing.
const char* KEInAppManager::ValidationMethod(int platform) {
    switch (platform) {
        case PlatformIOS:
            return "InappPurchase.validateInAppPurchase";
        case PlatformGooglePlay:
            return "InappPurchase.validateGPInAppPurchase";
        case PlatformAmazon:
            return "InappPurchase.validateAmazonInAppPurchase";
        default:
            return nullptr;
    }
}

// Builds the receipt's JSON from the current pack and transaction, and gives an empty text if
// either is missing. The platform decides which receipt fields go in; the pack, mode and price
// fields are common to all platforms.
std::string KEInAppManager::ValidationRequest() const {
    if (currentPack_ == nullptr || currentTransaction_ == nullptr) {
        return std::string();
    }
    const InAppPaymentTransaction* transaction = currentTransaction_;
    KestraneAnalyticsManager* keys = analytics();
    // Texts from the store and the analytics go in their held (escaped) form, so a quote or a
    // backslash in a receipt keeps the request valid JSON.
    auto text = [](const std::string& value) { return LMRString::createWithRawString(value); };
    engine::Dictionary* request = engine::Dictionary::create();
    request->setObject(LMRString::createWithBool(mode_ == 1), "isLive");
    request->setObject(text(currentPack_->id), "itemId");
    request->setObject(LMRString::createWithLong(currentPack_->value), "itemValue");
    request->setObject(text(keys->GetKontagentKey()), "kontagentKey");
    // Both branches write the same three keys with the same values; only the order in which they
    // are added differs.
    if (platform_ == PlatformIOS) {
        request->setObject(text(keys->GetKontagentSenterId()), "userIdForKontagent");
        request->setObject(text(keys->GetABUserKontagentKey()), "kontagentABUserKey");
        request->setObject(text(keys->GetABUserKontagentSenterId()), "userIdForKontagentABUser");
    } else {
        request->setObject(text(keys->GetABUserKontagentKey()), "kontagentABUserKey");
        request->setObject(text(keys->GetABUserKontagentSenterId()), "userIdForKontagentABUser");
        request->setObject(text(keys->GetKontagentSenterId()), "userIdForKontagent");
    }
    request->setObject(LMRString::createWithBool(kontagentMode_ == 0), "kontagentTestMode");
    request->setObject(text(transaction->getTransactionIdentifier()), "transactionID");
    // The receipt goes as held for iOS and Amazon, under different keys. Amazon's "responseData"
    // is the encoded signature, whereas the last branch encodes the receipt itself as
    // "responseData" and sends the signature unencoded.
    if (platform_ == PlatformIOS) {
        request->setObject(text(transaction->getBase64Receipt()), "receipt");
    } else if (platform_ == PlatformAmazon) {
        request->setObject(text(transaction->getBase64Receipt()), "purchaseToken");
        request->setObject(text(engine::base64Encode(transaction->getTransactionSignature())),
                           "responseData");
        request->setObject(text(transaction->getAmazonUserID()), "amazonUserId");
    } else {
        request->setObject(text(engine::base64Encode(transaction->getBase64Receipt())), "responseData");
        request->setObject(text(transaction->getTransactionSignature()), "signature");
    }
    request->setObject(text(transaction->getCurrencyCode()), "localCurrency");
    request->setObject(LMRString::createWithFloat(transaction->getPrice()), "localPrice");
    // The club tier matters only to a pack with a bundle. A member at tier 3 sends "tier3"; before
    // the club is initialised GetTier answers 0, which sends "tier0".
    if (currentPack_->bundle != nullptr) {
        request->setObject(
            text("tier" + std::to_string(KestraneRewardsClubManager::GetInstance()->GetTier())), "tier");
        request->setObject(currentPack_->bundle, "bundle");
    }
    return lumora::LMRJSONParser::GetJsonString(request);
}

// Settles a receipt in one of three ways: an order credited before is consumed without a new
// credit, a first success is credited, and another status is a refusal. In all three the helper is
// told the result and the pending pack is forgotten.
void KEInAppManager::ValidationSuccess(engine::Object* result) {
    auto* reply = dynamic_cast<engine::Dictionary*>(result);
    auto* data = reply != nullptr ? dynamic_cast<engine::Dictionary*>(reply->objectForKey("data")) : nullptr;
    // A reply that says nothing about the receipt is no answer: it is tried again later, never
    // taken as a refusal that would use up a paid purchase.
    if (data == nullptr || dynamic_cast<engine::String*>(data->objectForKey("status")) == nullptr) {
        ValidationFailed(result);
        return;
    }
    InAppHelper* helper = InAppHelper::GetInstance();
    KECoinPackageVO* pack = currentPack_;
    // Without a current transaction the order id is empty and the price 0. The check for an
    // earlier credit is then skipped, and nothing is written under an order's key.
    const std::string orderId =
        currentTransaction_ != nullptr ? currentTransaction_->getTransactionIdentifier() : std::string();
    const std::string price =
        priceText(currentTransaction_ != nullptr ? currentTransaction_->getPrice() : 0.0f);
    const Balances now = balances();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    if (textOf(data, "status") == "success" && !orderId.empty() &&
        (settings->haveString(creditedKey(orderId)) || recordHoldsOrder(orderId))) {
        // The server answers a repeat of an order with its first success; it was credited then, here
        // or in the record read since.
        engine::log(engine::LogPriority::Warn, kTag, "an order credited before is only consumed");
        // Written again because the order may be known only from the server's record; the next
        // repeat is then recognised from the settings alone.
        settings->setBool(true, creditedKey(orderId));
        helper->ValidateProductResponse(true, price);
        forgetPack(orderId);
        // Ends with the failed event although the server said success, so an order that already
        // has its mark does not announce a completed purchase again.
        endWith(KEInAppEvents::PurchaseValidatingFailed(), pack);
    } else if (textOf(data, "status") == "success") {
        if (pack != nullptr) {
            analytics()->TrackPurchaseSuccess(pack->category, pack->analyticsName, textOf(data, "amount"),
                                              orderId, textOf(data, "analyticsValue"), now.coins, now.xp,
                                              now.tokens);
            // Must come before endWith, whose observers read the credited amounts from the pack. A
            // reply without a bundle clears one left from before.
            pack->setResultBundle(dynamic_cast<engine::Dictionary*>(data->objectForKey("bundle")));
        }
        helper->ValidateProductResponse(true, price);
        if (!orderId.empty()) {
            settings->setBool(true, creditedKey(orderId));
        }
        // Comes after the credited mark is set, because the synchronize inside it is the one this
        // method relies on to save that mark.
        forgetPack(orderId);
        endWith(KEInAppEvents::PurchaseValidatingCompleted(), pack);
    } else {
        // The pack stays current on this path and no event is posted here, because PurchaseFailed
        // still needs the pack for its report.
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Validation Failed", reply, "");
        if (pack != nullptr) {
            analytics()->TrackPurchaseFailure(pack->category, pack->analyticsName, pack->analyticsPrice,
                                              "validation_failed", now.coins, now.xp, now.tokens, "");
        }
        // The controller consumes the refused purchase and reports it failed at the next frame.
        helper->ValidateProductResponse(false, price);
        forgetPack(orderId);
    }
    KEGenericUtils::GetInstance()->HideLoader();
}

// Handles a failed call, whose payload may be a dictionary or a text, and also a reply without a
// usable status, which is therefore tracked as "network_error" too. The receipt goes back to the
// queue and the order's stored pack is kept, so a later try sends the same pack. No purchase event
// is posted from here.
void KEInAppManager::ValidationFailed(engine::Object* payload) {
    if (const auto* reply = dynamic_cast<const engine::Dictionary*>(payload)) {
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Validation Failed", reply, "");
    } else {
        const auto* text = dynamic_cast<engine::String*>(payload);
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
            "Validation Failed", text != nullptr ? text->text() : std::string(), "");
    }
    if (currentPack_ != nullptr) {
        const Balances now = balances();
        analytics()->TrackPurchaseFailure(currentPack_->category, currentPack_->analyticsName,
                                          currentPack_->analyticsPrice, "network_error", now.coins, now.xp,
                                          now.tokens, "");
    }
    KEGenericUtils::GetInstance()->HideLoader();
    InAppHelper::GetInstance()->QueueCurrentTransactionAndSendFailResponse();
}

// An object that is no transaction is reported as "Product_Unavailable". The event goes out even
// without a current pack, and its observers then receive null.
void KEInAppManager::PurchaseCancelled(engine::Object* object) {
    auto* transaction = dynamic_cast<InAppPaymentTransaction*>(object);
    const Balances now = balances();
    const std::string error = transaction != nullptr ? transaction->getTransactionErrorDescription()
                                                     : std::string("Product_Unavailable");
    if (currentPack_ != nullptr) {
        analytics()->TrackPurchaseCancel(currentPack_->category, currentPack_->analyticsName,
                                         currentPack_->analyticsPrice, now.coins, now.xp, now.tokens, error);
    }
    engine::log(engine::LogPriority::Info, kTag, "PURCHASE CANCELED FROM INAPP MANAGER");
    KEGenericUtils::GetInstance()->HideLoader();
    endWith(KEInAppEvents::PurchaseCancelled(), currentPack_);
}

// Serves two cases: the running purchase failed, or a purchase was refused because another was
// running. A match in the refused list tells them apart and supplies the pack that was asked for.
void KEInAppManager::PurchaseFailed(engine::Object* object) {
    auto* transaction = dynamic_cast<InAppPaymentTransaction*>(object);
    KECoinPackageVO* pack = currentPack_;
    bool refusedAsBusy = false;
    for (auto it = refused_.begin(); it != refused_.end(); ++it) {
        if (it->first == transaction) {
            pack = it->second;
            // Hands the list's reference to the current frame, so the pack outlives its entry and
            // can still be used for the report and the event below.
            pack->autorelease();
            it->first->release();
            refused_.erase(it);
            refusedAsBusy = true;
            // The erase has made the iterator invalid, so the loop must stop here.
            break;
        }
    }
    const std::string error = transaction != nullptr ? transaction->getTransactionErrorDescription()
                                                     : std::string("Product not available");
    KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Purchase Failed", error, "");
    if (pack != nullptr) {
        const Balances now = balances();
        analytics()->TrackPurchaseFailure(
            pack->category, pack->analyticsName, pack->analyticsPrice, "purchase_failed", now.coins, now.xp,
            now.tokens, transaction != nullptr ? error : std::string("Product_Unavailable"));
    }
    // Does not go through endWith, which would clear the current pack. If pack A is being bought
    // and B was refused, the event carries B and A stays current for its own ending.
    if (refusedAsBusy) {
        centre()->postNotification(KEInAppEvents::PurchaseValidatingFailed(), pack);
        KEGenericUtils::GetInstance()->HideLoader();
        return;
    }
    KEGenericUtils::GetInstance()->HideLoader();
    endWith(KEInAppEvents::PurchaseValidatingFailed(), pack);
}

void KEInAppManager::endWith(const std::string& event, KECoinPackageVO* pack) {
    if (pack != nullptr) {
        // The pack is often the current one, and clearing that may drop its last reference; this
        // retain keeps it alive until the observers are done.
        pack->retain();
    }
    // Cleared before the event is posted: an observer may start a new purchase at once, and
    // clearing afterwards would wipe out the pack that purchase had just set.
    setCurrentInAppVO(nullptr);
    centre()->postNotification(event, pack);
    if (pack != nullptr) {
        pack->release();
    }
}

}  // namespace kestrane
