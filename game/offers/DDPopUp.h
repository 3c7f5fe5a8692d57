#pragma once

#include <array>
#include <string>

#include "game/offers/DownloadedPopUp.h"

namespace oxb {

// The daily deal with the remote variables' six texts: laid out from the deal's art in the remote
// variables' resource folder, its two texts shown, its buy button buying a marked copy of the
// deal's pack. GL thread only.
class DDPopUp : public DownloadedPopUp {
public:
    static constexpr const char* kPrefix = "DD_";

    DDPopUp(const std::string& name, const std::string& singleOfferPack, const std::string& coins,
            const std::string& tokens, const std::string& text1, const std::string& text2);

    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void BuyOffer();
    // The earlier purchase path's results, which nothing delivers today: the record back after a
    // purchase confirms the offer's amounts in place of this popup; a failure is reported.
    void OnGetUserDataCompletion(engine::Object* unused);
    void OnPurchaseCompletion(engine::Object* transaction);
    void OnPurchaseFailed(engine::Object* transaction);

    // In the constructor's order.
    const std::array<std::string, 6>& getTexts() const { return texts_; }

private:
    enum Text { Name, Pack, Coins, Tokens, First, Second };
    std::array<std::string, 6> texts_;
};

}  // namespace oxb
