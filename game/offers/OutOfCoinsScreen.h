#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The two offers of a short balance.
enum OOCScreenType : int { OutOfCoinsOffer = 0, LowOnCoinsOffer = 1 };

// The store's offer when the balance cannot pay the bet: the first "outOfCoins" row of the
// situation ("OOC" out of coins, "LOC" only low on coins; the sheet's last row when none matches)
// in the shared frame with the layout "OutOfCoinsScreen". Its buy button buys a marked copy of the
// row's pack, as the offer popups do; its daily-scratcher button opens the daily bonus instead.
// The buy and close presses are reported to analytics. Without any row it leaves at once with its
// close callback and an error report. GL thread only.
class OutOfCoinsScreen : public PopUp {
public:
    static constexpr const char* kLayout = "OutOfCoinsScreen";
    static constexpr const char* kSheet = "outOfCoins";

    explicit OutOfCoinsScreen(OOCScreenType type);

    OOCScreenType getType() const { return type_; }
    const std::string& GetPackName() const { return packName_; }
    const std::string& GetCoins() const { return coins_; }
    const std::string& GetTokens() const { return tokens_; }
    const std::string& GetBodyText() const { return bodyText_; }
    const std::string& GetOfferText() const { return offerText_; }
    // The title of the situation.
    static const char* TitleOf(OOCScreenType type);

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;
    void PurchaseCoins();
    void PlayBonus();
    // The earlier purchase path's results, which nothing delivers today, as the offer popups answer
    // them; the record back after a purchase also marks the purchase done.
    void OnGetUserDataCompletion(engine::Object* unused);
    void OnPurchaseCompletion(engine::Object* transaction);
    void OnPurchaseFailed(engine::Object* transaction);
    bool IsPurchaseDone() const { return purchaseDone_; }

private:
    // Fills the fields from the situation's row; false when the sheet has no row.
    bool takeRow();

    OOCScreenType type_;
    std::string packName_;
    std::string coins_;
    std::string tokens_;
    std::string bodyText_;
    std::string offerText_;
    bool purchaseDone_ = false;
};

}  // namespace oxb
