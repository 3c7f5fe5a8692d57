#pragma once

#include <cstdint>
#include <string>

#include "game/offers/DownloadedPopUp.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// The special offer: the current limited-time offer of offer type 2, laid out from the art that
// came with its event, priced for the player's rewards-club tier, counting down to its end and
// closing itself there. Its buy button hands a marked copy of the tier's store pack to the store
// manager; from the press the countdown and the automatic close wait until the HUD turns touches on
// again with the purchase's outcome. The back key always closes it. GL thread only.
class OfferPopUp : public DownloadedPopUp {
public:
    static constexpr const char* kPrefix = "LTEM_";
    static constexpr const char* kSaleStartKeyPrefix = "saleOfferID_";

    OfferPopUp();

    // "%dd:%02d:%02d:%02d" from one day on, "%02d:%02d:%02d" below.
    static std::string CountdownText(std::int64_t remainingSeconds);

    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void BuyOffer();
    // The earlier purchase path's results, which nothing delivers today: the record back after a
    // purchase confirms the offer's amounts in place of this popup; a failure is reported.
    void OnGetUserDataCompletion(engine::Object* unused);
    void OnPurchaseCompletion(engine::Object* transaction);
    void OnPurchaseFailed(engine::Object* transaction);

    const std::string& GetOldValue() const { return oldValue_; }
    const std::string& GetOfferValue() const { return offerValue_; }
    const std::string& GetPriceText() const { return priceText_; }
    std::int64_t GetExpiry() const { return expiry_; }
    const std::string& GetPackName() const { return packName_; }
    const std::string& GetCoins() const { return coins_; }
    const std::string& GetTokens() const { return tokens_; }
    bool IsPurchaseInProgress() const { return purchaseInProgress_; }
    lumora::LMRBMFontLabel* GetCountdownLabel() const { return countdown_; }

protected:
    void OnLaidOut() override;

private:
    std::string oldValue_;
    std::string offerValue_;
    std::string priceText_;
    std::int64_t expiry_ = 0;
    lumora::LMRBMFontLabel* countdown_ = nullptr;  // a display child
    bool purchaseInProgress_ = false;
    std::string packName_;
    std::string coins_;
    std::string tokens_;
    float textSize_ = 1.0f;
    float textColour_[3] = {1.0f, 1.0f, 1.0f};
};

}  // namespace oxb
