#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "game/offers/PurchasePack.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

class GHButton;

// The store cart: a popup with the coin, token and bundle panels, each a column of rows filled
// from a store sheet. The player picks a row and presses buy; the store hands a copy of the row's
// store pack, marked with the offer context, to the store manager, which buys it and has the server
// validate the receipt. The outcome reaches the HUD, never the store; touches stay off meanwhile,
// and the store refuses to close in that time. A current limited-time event with a cart of its own
// lays the store out from the event's resource; a strike-out cart reads its own sheet. GL thread only.
class PurchaseScreen : public PopUp {
public:
    static constexpr const char* kLayout = "PurchaseScreen";
    static constexpr const char* kSheet = "inAppPurchase";
    static constexpr const char* kStrikeOutSheet = "inappStrikeout";
    static constexpr const char* kStrikeOutTag = "strikeOut";
    // The column the rows share, in layout units, divided among the places.
    static constexpr double kColumnHeight = 185.0;

    PurchaseScreen(cartPanel panel, std::string tag);
    ~PurchaseScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;
    void DrawPopUp() override;

    void SetCoinPanel();
    void SetTokenPanel();
    void SetBundlePanel();
    void SetPackArray(const std::string& name, int x, int y, int width);
    void BuyPack();
    void EarnButtonAction();

    // Purchase results the store carries but nothing registers: the HUD handles every outcome.
    void OnProductPurchaseFailed(engine::Object* transaction);
    void OnProductPurchaseCompletion(engine::Object* transaction);
    void OnGetUserDataCompletion(engine::Object* unused);

    // The opening panel (the one shown now is getCurrentPanel).
    cartPanel getPanel() const { return openingPanel_; }
    cartPanel getCurrentPanel() const { return currentPanel_; }
    const std::string& getTag() const { return tag_; }
    const std::string& getSheetName() const { return sheetName_; }
    int getSelectedIndex() const { return selectedIndex_; }
    int getPlaces() const { return places_; }
    float getRowPitch() const { return rowPitch_; }
    float getBonusFactor() const { return bonusFactor_; }
    const std::string& getProductIdentifier() const { return productIdentifier_; }
    PurchasePack* getRow(int index) const;
    GHButton* getEarnButton() const { return earnButton_; }

private:
    void showPanel(cartPanel panel);
    // The layout the store is laid out from, with the sheet and tag of a strike-out cart.
    std::string chooseLayout();
    lumora::LMRBasicObject* makeButton(engine::String* name, int x, int y);

    lumora::LMRBasicObject* coinTabOpen_ = nullptr;  // laid out: display children
    lumora::LMRBasicObject* tokenTabOpen_ = nullptr;
    lumora::LMRBasicObject* bundleTabOpen_ = nullptr;
    lumora::LMRBasicObject* yourStatus_ = nullptr;
    cartPanel currentPanel_ = static_cast<cartPanel>(-1);
    engine::Array* rows_;
    int selectedIndex_ = -1;
    std::string productIdentifier_;
    cartPanel openingPanel_;
    float bonusFactor_ = 0.0f;
    int places_ = 0;
    float rowPitch_ = 0.0f;
    std::string tag_;
    std::string sheetName_;
    lumora::LMRBasicObject* statusFrame_ = nullptr;
    GHButton* coinTab_ = nullptr;  // display children and listed
    GHButton* tokenTab_ = nullptr;
    GHButton* bundleTab_ = nullptr;
    GHButton* earnButton_ = nullptr;
};

}  // namespace oxb
