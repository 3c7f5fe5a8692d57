/*
 * Fills a starter-pack popup from the current limited-time event, lays it out as two texts with a
 * buy button, and buys through OfferPurchase. The constructor copies the offer's texts and amounts
 * into strings, and layout, purchase and confirmation work from those copies. After a purchase,
 * completion asks the server for the player record, and the record's return confirms the amounts
 * and closes the popup.
 */
#include "game/offers/NPSPopUp.h"

#include "game/offers/OfferPurchase.h"
#include "game/state/GameUtils.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr int kStarterPackType = 1;
}  // namespace

NPSPopUp::NPSPopUp() {
    // Without an event, its offer or the matching offer type, the constructor sets no resource
    // path and leaves the five strings empty.
    const kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    const kestrane::InAppOfferVO* offer = event != nullptr ? event->getInAppOfferVO() : nullptr;
    if (offer == nullptr || offer->GetOfferType() != kStarterPackType) {
        return;
    }
    SetResourcePath(kestrane::LTEventManager::ResourceFullPath(offer->npsResourceName));
    offerText_ = offer->npsText;
    priceText_ = offer->npsPriceValue;
    packName_ = offer->npsPackName;
    coins_ = std::to_string(offer->npsCoinValue);
    tokens_ = std::to_string(offer->npsTokenValue);
}

lumora::LMRBasicObject* NPSPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                                     int w, int h) {
    (void)h;
    return CreateTwoTextObject(name, type, x, y, w, offerText_, priceText_,
                               static_cast<GHButtonAction>(&NPSPopUp::BuyOffer));
}

void NPSPopUp::BuyOffer() {
    if (!IsClosing()) {
        OfferPurchase::Buy({packName_, coins_, tokens_, kPrefix});
    }
}

void NPSPopUp::OnGetUserDataCompletion(engine::Object* unused) {
    (void)unused;
    // The confirmation takes over the close callback, so this has to run before the popup closes.
    OfferPurchase::ConfirmFromRecord(this, {packName_, coins_, tokens_, kPrefix});
    ClosePopUp();
}

void NPSPopUp::OnPurchaseCompletion(engine::Object* transaction) {
    (void)transaction;
    kestrane::KEUserDataManager::GetInstance()->GetUserDataFromServer();
}

void NPSPopUp::OnPurchaseFailed(engine::Object* transaction) {
    OfferPurchase::ReportFailure(transaction, packName_);
}

}  // namespace oxb
