#pragma once

#include <string>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace oxb {

// The store panels a cart can open on; each takes the sheet rows of one category.
enum cartPanel : int { CoinsPanel = 0, TokensPanel = 1, BundlePanel = 2 };

// One row of the store cart: a pack's amounts, its store price, its badge, the rewards-club bonus of
// a coin pack and, in a strike-out cart, the old amounts struck through beside the new ones. The
// store makes the row's elements from its layout's row templates, fills it from a sheet row, routes
// touches to it and draws it. The row owns its elements. GL thread only.
class PurchasePack : public engine::Object {
public:
    static constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";

    PurchasePack();
    ~PurchasePack() override;

    virtual bool getSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    virtual lumora::LMRBasicObject* getPackBG() const { return packBG_; }
    virtual void setPackBG(lumora::LMRBasicObject* object) { engine::assignRetained(packBG_, object); }
    virtual lumora::LMRBasicObject* getCheckMark() const { return checkMark_; }
    virtual void setCheckMark(lumora::LMRBasicObject* object) { engine::assignRetained(checkMark_, object); }
    virtual lumora::LMRBasicObject* getIcon2() const { return icon2_; }
    virtual void setIcon2(lumora::LMRBasicObject* object) { engine::assignRetained(icon2_, object); }
    virtual lumora::LMRBasicObject* getIcon1() const { return icon1_; }
    virtual void setIcon1(lumora::LMRBasicObject* object) { engine::assignRetained(icon1_, object); }
    virtual lumora::LMRBasicObject* getTag() const { return tag_; }
    virtual void setTag(lumora::LMRBasicObject* object) { engine::assignRetained(tag_, object); }
    virtual lumora::LMRBasicObject* getArrow() const { return arrow_; }
    virtual void setArrow(lumora::LMRBasicObject* object) { engine::assignRetained(arrow_, object); }
    virtual lumora::LMRBasicObject* getCheckBox() const { return checkBox_; }
    virtual void setCheckBox(lumora::LMRBasicObject* object) { engine::assignRetained(checkBox_, object); }
    virtual lumora::LMRBasicObject* get_packOneStrike() const { return packOneStrike_; }
    virtual void set_packOneStrike(lumora::LMRBasicObject* object) {
        engine::assignRetained(packOneStrike_, object);
    }
    virtual lumora::LMRBasicObject* get_packTwoStrike() const { return packTwoStrike_; }
    virtual void set_packTwoStrike(lumora::LMRBasicObject* object) {
        engine::assignRetained(packTwoStrike_, object);
    }
    virtual lumora::LMRBMFontLabel* getPack1() const { return pack1_; }
    virtual void setPack1(lumora::LMRBMFontLabel* label) { engine::assignRetained(pack1_, label); }
    virtual lumora::LMRBMFontLabel* getPrice() const { return price_; }
    virtual void setPrice(lumora::LMRBMFontLabel* label) { engine::assignRetained(price_, label); }
    virtual lumora::LMRBMFontLabel* getOffer() const { return offer_; }
    virtual void setOffer(lumora::LMRBMFontLabel* label) { engine::assignRetained(offer_, label); }
    virtual lumora::LMRBMFontLabel* getPlus() const { return plus_; }
    virtual void setPlus(lumora::LMRBMFontLabel* label) { engine::assignRetained(plus_, label); }
    virtual lumora::LMRBMFontLabel* getEqual() const { return equal_; }
    virtual void setEqual(lumora::LMRBMFontLabel* label) { engine::assignRetained(equal_, label); }
    virtual lumora::LMRBMFontLabel* getPack2() const { return pack2_; }
    virtual void setPack2(lumora::LMRBMFontLabel* label) { engine::assignRetained(pack2_, label); }
    virtual lumora::LMRBMFontLabel* getTotal() const { return total_; }
    virtual void setTotal(lumora::LMRBMFontLabel* label) { engine::assignRetained(total_, label); }
    virtual lumora::LMRBMFontLabel* getpackOneStrikedValue() const { return packOneStrikedValue_; }
    virtual void setpackOneStrikedValue(lumora::LMRBMFontLabel* label) {
        engine::assignRetained(packOneStrikedValue_, label);
    }
    virtual lumora::LMRBMFontLabel* getPackOneNewValue() const { return packOneNewValue_; }
    virtual void setPackOneNewValue(lumora::LMRBMFontLabel* label) {
        engine::assignRetained(packOneNewValue_, label);
    }
    virtual lumora::LMRBMFontLabel* getpackTwoStrikedValue() const { return packTwoStrikedValue_; }
    virtual void setpackTwoStrikedValue(lumora::LMRBMFontLabel* label) {
        engine::assignRetained(packTwoStrikedValue_, label);
    }
    virtual lumora::LMRBMFontLabel* getPackTwoNewValue() const { return packTwoNewValue_; }
    virtual void setPackTwoNewValue(lumora::LMRBMFontLabel* label) {
        engine::assignRetained(packTwoNewValue_, label);
    }
    virtual engine::String* getPackName() const { return packName_; }
    virtual void setPackName(engine::String* name) { engine::assignRetained(packName_, name); }

    // Makes the element of one row template (its layout name's last component) for this row at
    // (x, y); width is a label's line width. Names outside the row's elements make nothing.
    void SetPackObjects(const std::string& templateName, const std::string& elementName, float x, float y,
                        float width);
    // Fills the row from a sheet row of the panel, for the player's rewards-club bonus factor.
    void SetPanelValues(cartPanel panel, engine::Dictionary* row, float bonusFactor);
    void Draw();
    void HandleTouchStart(int x, int y);
    void HandleTouchMove(int x, int y);
    // Whether the touch selected the row: it began on the background and ended there.
    bool HandleTouchEnd(int x, int y);

    // A row no panel has filled, or that the open panel left over, is not shown and takes no touch.
    bool isShown() const { return shown_; }
    void setShown(bool shown);
    // Whether the store listed the row's product: without it the row shows no price and is not sold.
    bool hasProduct() const { return hasProduct_; }
    cartPanel getPanel() const { return panel_; }
    int getCoins() const { return coins_; }
    int getTokens() const { return tokens_; }
    float getStorePrice() const { return storePrice_; }
    // The row's pack name as text (empty before a fill).
    std::string packName() const;

private:
    // The strike-out type of the current limited-time event's offer, 0 without one.
    static int strikeOutType();
    void hideAmounts();
    void fillCoins(engine::Dictionary* row, float bonusFactor, int strikeOut);
    void fillTokens(engine::Dictionary* row, int strikeOut);
    void fillBundle(engine::Dictionary* row, int strikeOut);
    void readPrice();

    bool touchMark_ = false;
    bool selected_ = false;
    lumora::LMRBasicObject* packBG_ = nullptr;
    lumora::LMRBasicObject* checkMark_ = nullptr;
    lumora::LMRBasicObject* icon2_ = nullptr;
    lumora::LMRBasicObject* icon1_ = nullptr;
    lumora::LMRBasicObject* tag_ = nullptr;
    lumora::LMRBasicObject* arrow_ = nullptr;
    lumora::LMRBasicObject* checkBox_ = nullptr;
    lumora::LMRBasicObject* packOneStrike_ = nullptr;
    lumora::LMRBasicObject* packTwoStrike_ = nullptr;
    lumora::LMRBMFontLabel* pack1_ = nullptr;
    lumora::LMRBMFontLabel* price_ = nullptr;
    lumora::LMRBMFontLabel* offer_ = nullptr;
    lumora::LMRBMFontLabel* plus_ = nullptr;
    lumora::LMRBMFontLabel* equal_ = nullptr;
    lumora::LMRBMFontLabel* pack2_ = nullptr;
    lumora::LMRBMFontLabel* total_ = nullptr;
    lumora::LMRBMFontLabel* packOneStrikedValue_ = nullptr;
    lumora::LMRBMFontLabel* packOneNewValue_ = nullptr;
    lumora::LMRBMFontLabel* packTwoStrikedValue_ = nullptr;
    lumora::LMRBMFontLabel* packTwoNewValue_ = nullptr;
    engine::String* packName_ = nullptr;
    cartPanel panel_ = static_cast<cartPanel>(-1);
    int coins_ = 0;
    int tokens_ = 0;
    float storePrice_ = 0.0f;
    bool shown_ = false;
    bool hasProduct_ = false;
};

}  // namespace oxb
