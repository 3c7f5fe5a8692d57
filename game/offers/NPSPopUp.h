#pragma once

#include <string>

#include "game/offers/DownloadedPopUp.h"

namespace oxb {

// The starter pack: the current limited-time offer of offer type 1, for a player who never paid, laid out
// from the art that came with its event. Its buy button buys a marked copy of the offer's store pack, as the
// other offers do, so the store's own pack keeps no marks. GL thread only.
class NPSPopUp : public DownloadedPopUp {
public:
    static constexpr const char* kPrefix = "STARTER_";

    NPSPopUp();

    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void BuyOffer();
    // The earlier purchase path's results, which nothing delivers today: the record back after a
    // purchase confirms the offer's amounts in place of this popup; a failure is reported.
    void OnGetUserDataCompletion(engine::Object* unused);
    void OnPurchaseCompletion(engine::Object* transaction);
    void OnPurchaseFailed(engine::Object* transaction);

    const std::string& GetOfferText() const { return offerText_; }
    const std::string& GetPriceText() const { return priceText_; }
    const std::string& GetPackName() const { return packName_; }
    const std::string& GetCoins() const { return coins_; }
    const std::string& GetTokens() const { return tokens_; }

private:
    std::string offerText_;
    std::string priceText_;
    std::string packName_;
    std::string coins_;
    std::string tokens_;
};

}  // namespace oxb
