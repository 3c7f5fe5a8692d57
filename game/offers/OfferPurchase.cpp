/*
 * Carries an offer from store lookup to purchase and holds the shared handling of its success or
 * failure. Buy marks a copy of a store pack and hands it to the store manager; ConfirmFromRecord
 * and ReportFailure turn a result into a confirmation screen or an analytics entry. Global touch
 * links them: Buy switches it off once a purchase has started, and both result methods switch it
 * on again. Nothing is remembered between calls here, so callers pass the marks or pack name each
 * time.
 */
#include "game/offers/OfferPurchase.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRString.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"

namespace oxb {

// strtoll skips leading spaces, accepts a sign and stops at the first character that is not a
// digit, so "500 coins" reads as 500. It saturates at the 64-bit limits itself, and the checks
// below narrow that to int: "3000000000" becomes 2147483647.
int OfferPurchase::LeadingInt(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

std::string OfferPurchase::PriceText(const std::string& packName) {
    // Offers speak of pack names while the platform store is asked by product identifier, so the
    // name is translated first.
    const std::string product = kestrane::KEInAppManager::GetInstance()->GetPackage(packName);
    const lumora::InAppProduct* item =
        lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier(product);
    if (item == nullptr) {
        return std::string();
    }
    char text[96];
    // A price of 4.99 in USD reads "USD 4.99 !". Text longer than the buffer is cut short.
    std::snprintf(text, sizeof text, "%s %.2f !", item->getCurrencyCode().c_str(),
                  static_cast<double>(item->getPrice()));
    return text;
}

bool OfferPurchase::Buy(const Marks& marks) {
    if (User* user = User::GetInstance()) {
        user->SaveOffsets();
    }
    kestrane::KEInAppManager* store = kestrane::KEInAppManager::GetInstance();
    const std::string product = store->GetPackage(marks.packName);
    kestrane::KECoinPackageVO* source = store->GetInAppVO(product);
    // Both lookups must succeed before a purchase starts: the first supplies the pack to copy, the
    // second shows that the platform store has the product loaded.
    if (source == nullptr ||
        lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier(product) == nullptr) {
        kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Pack not found", marks.packName,
                                                                          "");
        return false;
    }
    // The copy carries this purchase's marks; the table's pack stays as the store loaded it.
    kestrane::KECoinPackageVO* copy = source->DeepCopy();
    // The number has to agree with the coins text put in the bundle below: "5000" is stored there
    // as text and here as 5000.
    copy->setValue(LeadingInt(marks.coins));
    engine::Dictionary* bundle = copy->getBundle();
    bundle->setObject(lumora::LMRString::createWithString(marks.coins), "coins");
    bundle->setObject(lumora::LMRString::createWithString(marks.tokens), "tokens");
    bundle->setObject(lumora::LMRString::createWithString(marks.prefix), "offerName");
    bundle->setObject(lumora::LMRString::createWithBool(true), "isOffer");
    // Each purchase starts from a fresh copy, so the prefix goes on once: LTEM_ and the name gold
    // give LTEM_gold. Marking the table's pack instead would add another prefix with every
    // purchase.
    copy->setAnalyticsName(marks.prefix + copy->getAnalyticsName());
    // The row too, which the store manager keeps for a validation in a later run.
    engine::Dictionary* fields = copy->GetAsDictionary();
    // These entries are read back from the copy, so they have to follow setValue and
    // setAnalyticsName above.
    fields->setObject(lumora::LMRString::createWithString(copy->getAnalyticsName()), "analyticsName");
    fields->setObject(lumora::LMRString::createWithInt(copy->getValue()), "value");
    store->BuyProduct(copy);  // the copy belongs to the frame; the store manager holds it on
    GameUtils::GetInstance()->setGlobalTouchState(false);
    return true;
}

void OfferPurchase::ConfirmFromRecord(PopUp* popup, const Marks& marks) {
    GameUtils::GetInstance()->setGlobalTouchState(true);
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
    GameData* data = GameData::GetInstance();
    // One price feeds both the player's spending and the club points, so the two agree.
    const float price = data->GetPackPriceInServer(marks.packName);
    if (User* user = User::GetInstance()) {
        user->SetInAppMonetization(price);
    }
    auto* confirmation = new PurchaseConfirmationScreen(LeadingInt(marks.coins), LeadingInt(marks.tokens),
                                                        data->GetKRCBonusOfPurchase(price), marks.packName);
    // Callers close their popup as soon as this method returns, so the callback must belong to the
    // confirmation by then.
    popup->HandCallbackTo(confirmation);
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(confirmation);
}

void OfferPurchase::ReportFailure(engine::Object* transaction, const std::string& packName) {
    // The cast gives null both for a null transaction and for an object of another type; the
    // report then carries an empty product and the unknown-error text.
    const auto* payment = dynamic_cast<const lumora::InAppPaymentTransaction*>(transaction);
    char price[32];
    std::snprintf(price, sizeof price, "%.2f",
                  static_cast<double>(GameData::GetInstance()->GetPackPriceInServer(packName)));
    AnalyticManager::LogPurchaseFail(payment != nullptr ? payment->getProductIdentifier() : std::string(),
                                     payment != nullptr
                                         ? payment->getTransactionErrorDescription()
                                         : std::string(lumora::InAppPaymentTransaction::kUnknownError),
                                     price, packName);
    GameUtils::GetInstance()->setGlobalTouchState(true);
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
}

}  // namespace oxb
