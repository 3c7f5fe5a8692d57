/*
 * Ties a daily deal's six texts to a downloaded popup and to the purchase helper. The name picks
 * the art folder, the last two texts are shown, and the pack, coins and tokens go to
 * OfferPurchase. Buying and confirming pass the same values and prefix, so both describe the same
 * offer.
 */
#include "game/offers/DDPopUp.h"

#include "game/offers/OfferPurchase.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

// The texts are stored in the order of the Text enum, which is used to index them. A change to one
// order needs the same change to the other.
DDPopUp::DDPopUp(const std::string& name, const std::string& singleOfferPack, const std::string& coins,
                 const std::string& tokens, const std::string& text1, const std::string& text2)
    : texts_{name, singleOfferPack, coins, tokens, text1, text2} {
    // A deal without a name has no art of its own: the folder alone leads to no files.
    if (!name.empty()) {
        SetResourcePath(kestrane::LeanplumAdapter::GetResourceFolderName() + "/" + name);
    }
}

lumora::LMRBasicObject* DDPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                                    int w, int h) {
    (void)h;
    return CreateTwoTextObject(name, type, x, y, w, texts_[First], texts_[Second],
                               static_cast<GHButtonAction>(&DDPopUp::BuyOffer));
}

void DDPopUp::BuyOffer() {
    // A press while the popup is closing starts no purchase.
    if (!IsClosing()) {
        OfferPurchase::Buy({texts_[Pack], texts_[Coins], texts_[Tokens], kPrefix});
    }
}

void DDPopUp::OnGetUserDataCompletion(engine::Object* unused) {
    (void)unused;
    // The confirmation is given this popup, so it comes before the popup is closed.
    OfferPurchase::ConfirmFromRecord(this, {texts_[Pack], texts_[Coins], texts_[Tokens], kPrefix});
    ClosePopUp();
}

void DDPopUp::OnPurchaseCompletion(engine::Object* transaction) {
    (void)transaction;
    // The transaction itself is not read: the user record is fetched again, and the amounts are
    // confirmed from that record.
    kestrane::KEUserDataManager::GetInstance()->GetUserDataFromServer();
}

void DDPopUp::OnPurchaseFailed(engine::Object* transaction) {
    // The pack name tells the report which purchase failed. The popup is not closed here.
    OfferPurchase::ReportFailure(transaction, texts_[Pack]);
}

}  // namespace oxb
