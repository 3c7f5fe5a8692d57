/*
 * Builds, fills, draws and hit-tests one row of the store cart. SetPackObjects comes first, called
 * per layout template, and creates the row's pieces. SetPanelValues then pours a sheet row into
 * those same pieces and may run again for another panel, so it resets what the last fill left
 * behind. It stores the pack name, reads the price through that name, hides the amounts and lets
 * the open panel's filler show the ones it needs. Draw and the touch handlers work from the
 * resulting shown_, panel_ and selected_. Pieces the layout lacks stay null and are passed over.
 */
#include "game/offers/PurchasePack.h"

#include <cstdio>
#include <set>

#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/platform/Log.h"
#include "game/state/GameUtils.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/store/KEInAppManager.h"

namespace oxb {

namespace {
constexpr const char* kTag = "PurchasePack";
// Horizontal scales of the strike line: half width across a coin amount, a fifth across a token
// amount on the tokens panel.
constexpr float kCoinStrikeScale = 0.5f;
constexpr float kTokenStrikeScale = 0.2f;
constexpr float kOldAmountScale = 0.7f;

// These numbers go straight to the label's constructor as its alignment, so they cannot be
// renumbered here alone.
enum Align : int { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

// A null row gives null, and dynamic_cast of null is null again, so a missing row, a missing key
// and a value of the wrong type all end as 0 or an empty text in the two readers below.
const engine::Object* valueOf(const engine::Dictionary* row, const char* key) {
    return row != nullptr ? row->objectForKey(key) : nullptr;
}

// Sheet values are texts; a missing or non-text value reads 0.
int intOf(const engine::Dictionary* row, const char* key) {
    const auto* text = dynamic_cast<const engine::String*>(valueOf(row, key));
    return text != nullptr ? text->intValue() : 0;
}

std::string textOf(const engine::Dictionary* row, const char* key) {
    const auto* text = dynamic_cast<const engine::String*>(valueOf(row, key));
    return text != nullptr ? text->text() : std::string();
}

// Takes 64 bits so that a total of coins plus bonus can be passed without narrowing.
std::string amount(std::int64_t value) {
    return GameUtils::FormatNumberWithComma(value);
}

void setText(lumora::LMRBMFontLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

void setShownIf(lumora::LMRBasicObject* object, bool shown) {
    if (object != nullptr) {
        object->SetVisible(shown);
    }
}

// The centre is read before the scaling and put back after it, so the strike line stays over its
// amount whatever point the engine scales from.
void setScaleXKeepingCentre(lumora::LMRBasicObject* object, float scale) {
    if (object == nullptr) {
        return;
    }
    const float x = object->GetCenterX();
    const float y = object->GetCenterY();
    object->SetScaleX(scale);
    object->SetCenter(x, y);
}

void drawIf(lumora::LMRBasicObject* object) {
    if (object != nullptr) {
        object->Draw();
    }
}

// The frame is loaded first because the fallback texture is looked up by the name the sprite then
// reports. The caller receives the reference from new and hands it to own().
lumora::LMRBasicObject* still(const std::string& name, float x, float y, lumora::LMRTexture2D* texture) {
    auto* sprite = new lumora::LMRBasicObject();
    sprite->LoadFrameWithName(name);
    sprite->SetTexture(
        texture != nullptr ? texture : lumora::LMRTextureCache::GetTextureWithName(sprite->GetTextureName()));
    sprite->SetCenter(x, y);
    return sprite;
}

// An animation shown on one frame at a time: played at speed 0 with the animation off.
lumora::LMRBasicObject* frames(const std::string& name, float x, float y) {
    auto* sprite = new lumora::LMRBasicObject();
    sprite->PlayAnimationWithName(name, 0.0f);
    sprite->SetAnimated(false);
    sprite->SetTexture(lumora::LMRTextureCache::GetTextureWithName(sprite->GetTextureName()));
    sprite->SetCenter(x, y);
    return sprite;
}

// Places the label by its origin, not its centre as the sprites are, so callers shift x themselves
// when the template's x marks the far end of the line.
lumora::LMRBMFontLabel* label(float width, int alignment, float x, float y, const char* text = "") {
    auto* made = new lumora::LMRBMFontLabel(PurchasePack::kFont, width, alignment);
    made->SetOrigin({x, y});
    made->SetText(text);
    return made;
}

// Takes over the new object's reference.
template <typename Object>
void own(Object*& field, Object* made) {
    // Retain before release: the other way round the object's sole reference would be gone before
    // the field held it. Whatever the field held before is let go by the assignment.
    engine::assignRetained(field, made);
    made->release();
}
}  // namespace

PurchasePack::PurchasePack() = default;

// Releases the pieces by assigning null to each field, in two loops because sprites and labels
// have different pointer types. A new element field must be added to one of these lists, or its
// object is leaked.
PurchasePack::~PurchasePack() {
    for (lumora::LMRBasicObject** field : {&packBG_, &checkMark_, &icon2_, &icon1_, &tag_, &arrow_,
                                           &checkBox_, &packOneStrike_, &packTwoStrike_}) {
        engine::assignRetained(*field, static_cast<lumora::LMRBasicObject*>(nullptr));
    }
    for (lumora::LMRBMFontLabel** field :
         {&pack1_, &price_, &offer_, &plus_, &equal_, &pack2_, &total_, &packOneStrikedValue_,
          &packOneNewValue_, &packTwoStrikedValue_, &packTwoNewValue_}) {
        engine::assignRetained(*field, static_cast<lumora::LMRBMFontLabel*>(nullptr));
    }
    engine::assignRetained(packName_, static_cast<engine::String*>(nullptr));
}

std::string PurchasePack::packName() const {
    return packName_ != nullptr ? packName_->text() : std::string();
}

void PurchasePack::setShown(bool shown) {
    shown_ = shown;
    // Hiding also drops the selection and a touch in progress, so a row left over by a panel
    // change cannot come back with either. Showing leaves both alone; SetPanelValues clears them
    // itself.
    if (!shown) {
        selected_ = false;
        touchMark_ = false;
    }
}

void PurchasePack::SetPackObjects(const std::string& templateName, const std::string& elementName, float x,
                                  float y, float width) {
    const std::string& e = elementName;
    // The decorations share the background's texture, so its template comes first in the layout.
    lumora::LMRTexture2D* bgTexture = packBG_ != nullptr ? packBG_->GetTexture() : nullptr;
    // The element name must match exactly. Repeating a name replaces the earlier piece, since
    // own() lets the old object go.
    if (e == "Tag") {
        own(tag_, frames(templateName, x, y));
    } else if (e == "CheckMark") {
        own(checkMark_, still(templateName, x, y, nullptr));
    } else if (e == "Icon_1") {
        own(icon1_, still(templateName, x, y, nullptr));
    } else if (e == "Icon_2") {
        own(icon2_, frames(templateName, x, y));
    } else if (e == "PackBG") {
        own(packBG_, still(templateName, x, y, nullptr));
    } else if (e == "Arrow") {
        // If the background has not been made yet, bgTexture is null and still() falls back to the
        // texture named by the frame.
        own(arrow_, still(templateName, x, y, bgTexture));
    } else if (e == "CheckBox") {
        own(checkBox_, still(templateName, x, y, bgTexture));
    } else if (e == "pack_1Strike") {
        own(packOneStrike_, still(templateName, x, y, nullptr));
    } else if (e == "pack_2Strike") {
        own(packTwoStrike_, still(templateName, x, y, nullptr));
        // The second strike line is scaled once, here, because the bundle filler alone uses it.
        // The first one serves both coins and tokens and is rescaled at each struck-out fill.
        setScaleXKeepingCentre(packTwoStrike_, kCoinStrikeScale);
    } else if (e == "Pack_1") {
        // The label starts one line width left of the template's x: with x 300 and width 60 its
        // origin is at 240.
        own(pack1_, label(width, AlignLeft, x - width, y));
    } else if (e == "Offer") {
        own(offer_, label(width, AlignCentre, x, y));
    } else if (e == "Total") {
        own(total_, label(width, AlignLeft, x - width, y));
    } else if (e == "Price") {
        own(price_, label(width, AlignLeft, x, y));
        price_->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    } else if (e == "Equal") {
        own(equal_, label(width, AlignCentre, x, y, "="));
        equal_->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    } else if (e == "Plus") {
        own(plus_, label(width, AlignCentre, x, y, "+"));
        plus_->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    } else if (e == "Pack_2") {
        own(pack2_, label(width, AlignRight, x, y));
    } else if (e == "Pack_1New") {
        own(packOneNewValue_, label(width, AlignLeft, x - width, y));
        packOneNewValue_->SetColor(0.9f, 0.8f, 0.0f, 1.0f);
    } else if (e == "Pack_2New") {
        own(packTwoNewValue_, label(width, AlignRight, x, y));
        packTwoNewValue_->SetColor(0.9f, 0.8f, 0.0f, 1.0f);
    } else if (e == "Pack_1Old") {
        own(packOneStrikedValue_, label(width, AlignLeft, x - width, y));
        packOneStrikedValue_->SetScaleFromCenter(kOldAmountScale);
    } else if (e == "Pack_2Old") {
        own(packTwoStrikedValue_, label(width, AlignRight, x, y));
        packTwoStrikedValue_->SetScaleFromCenter(kOldAmountScale);
    }
}

// Type 2 strikes the old amounts out on all three panels, 3 on the coins panel and 4 on the tokens
// panel; with other values the fillers show the plain amounts.
int PurchasePack::strikeOutType() {
    const kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    return event != nullptr ? event->GetPurchaseCartType() : 0;
}

// Goes from the pack name to the store's product identifier and from there to the listing, so
// setPackName must have run for this row first.
void PurchasePack::readPrice() {
    const std::string name = packName();
    const std::string product = kestrane::KEInAppManager::GetInstance()->GetPackage(name);
    const lumora::InAppProduct* listed =
        lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier(product);
    // Both sides have to know the product: the platform store's listing and the game's own package
    // table. The listing pointer is used below only once this has held.
    hasProduct_ =
        listed != nullptr && kestrane::KEInAppManager::GetInstance()->GetInAppVO(product) != nullptr;
    if (!hasProduct_) {
        // Not sold: no price to show, and the buy button leaves it.
        storePrice_ = 0.0f;
        setText(price_, "");
        return;
    }
    storePrice_ = listed->getPrice();
    char text[96];
    // Gives the currency code and two decimals, such as "USD 4.99". The size limit cuts an
    // overlong text instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "%s %.2f", listed->getCurrencyCode().c_str(),
                  static_cast<double>(storePrice_));
    setText(price_, text);
}

// Clears both looks of the row, plain and struck out, so the filler has to turn on just one.
// Without it a refilled row would keep the amounts or strike lines of its last panel.
void PurchasePack::hideAmounts() {
    for (lumora::LMRBasicObject* object :
         {static_cast<lumora::LMRBasicObject*>(pack1_), static_cast<lumora::LMRBasicObject*>(pack2_),
          packOneStrike_, packTwoStrike_}) {
        setShownIf(object, false);
    }
    for (lumora::LMRBMFontLabel* label :
         {packOneNewValue_, packOneStrikedValue_, packTwoNewValue_, packTwoStrikedValue_}) {
        setText(label, "");
    }
}

void PurchasePack::SetPanelValues(cartPanel panel, engine::Dictionary* row, float bonusFactor) {
    selected_ = false;
    touchMark_ = false;
    coins_ = 0;
    tokens_ = 0;
    setShown(true);
    setShownIf(tag_, true);
    auto* name = new engine::String(textOf(row, "analyticsName"));
    setPackName(name);
    name->release();
    {
        // The product table is keyed by "id", the product by "analyticsName": say so once per name.
        static std::set<std::string> reported;
        const std::string id = textOf(row, "id");
        if (id != packName() && reported.insert(packName()).second) {
            engine::log(engine::LogPriority::Warn, kTag, "pack %s names the product %s", id.c_str(),
                        packName().c_str());
        }
    }
    // Must follow setPackName, as the price is looked up by the stored name.
    readPrice();
    if (intOf(row, "defaultSelect") == 1) {
        selected_ = true;
    }
    // A badge of 0 hides the tag, and 1 to 3 pick frames 0 to 2, so badge 3 shows frame 2. Other
    // values leave the frame as it was.
    const int badge = intOf(row, "setOfferFrame");
    if (badge == 0) {
        setShownIf(tag_, false);
    } else if (badge >= 1 && badge <= 3 && tag_ != nullptr) {
        tag_->SetFrame(badge - 1);
    }
    panel_ = panel;
    // Has to come before the filler, which would otherwise have its labels hidden again.
    hideAmounts();
    const int strikeOut = strikeOutType();
    switch (panel) {
        case CoinsPanel:
            fillCoins(row, bonusFactor, strikeOut);
            break;
        case TokensPanel:
            fillTokens(row, strikeOut);
            break;
        case BundlePanel:
            fillBundle(row, strikeOut);
            break;
    }
}

void PurchasePack::fillCoins(engine::Dictionary* row, float bonusFactor, int strikeOut) {
    coins_ = intOf(row, "value");
    // The plain label is filled even when it stays hidden in a strike-out cart.
    setText(pack1_, amount(coins_));
    if (strikeOut == 2 || strikeOut == 3) {
        setText(packOneNewValue_, amount(coins_));
        setText(packOneStrikedValue_, amount(intOf(row, "initialPackValue")));
        setScaleXKeepingCentre(packOneStrike_, kCoinStrikeScale);
        setShownIf(packOneStrike_, true);
    } else {
        setShownIf(pack1_, true);
    }
    // The cast drops the fraction: 1001 coins at a factor of 0.25 give 250 and a total of 1251,
    // while 3 coins give 0 and a blank offer label. The bonus is shown but not added to coins_, so
    // getCoins() stays the base amount.
    const int bonus = static_cast<int>(static_cast<float>(coins_) * bonusFactor);
    setText(offer_, bonus >= 1 ? amount(bonus) : std::string());
    // Widened before the addition so that the sum cannot overflow an int.
    setText(total_, amount(static_cast<std::int64_t>(coins_) + bonus));
    tokens_ = 0;
    if (icon2_ != nullptr) {
        icon2_->SetFrame(0);
    }
}

// Reuses the first amount label and strike line for tokens. Club bonuses do not apply here, so the
// total equals the pack's own amount.
void PurchasePack::fillTokens(engine::Dictionary* row, int strikeOut) {
    tokens_ = intOf(row, "value");
    setText(pack1_, amount(tokens_));
    if (strikeOut == 2 || strikeOut == 4) {
        setText(packOneNewValue_, amount(tokens_));
        setText(packOneStrikedValue_, amount(intOf(row, "initialTokenValue")));
        setScaleXKeepingCentre(packOneStrike_, kTokenStrikeScale);
        setShownIf(packOneStrike_, true);
    } else {
        setShownIf(pack1_, true);
    }
    // Draw paints this label on the tokens panel too, so a bonus left from the coins panel has to
    // be wiped.
    setText(offer_, "");
    setText(total_, amount(tokens_));
    coins_ = 0;
    if (icon2_ != nullptr) {
        icon2_->SetVisible(true);
        icon2_->SetFrame(1);
    }
}

void PurchasePack::fillBundle(engine::Dictionary* row, int strikeOut) {
    coins_ = intOf(row, "value");
    setText(pack1_, amount(coins_));
    // The token count sits in a nested "bundle" dictionary; when that is missing, the cast gives
    // null and the count reads 0.
    tokens_ = intOf(dynamic_cast<const engine::Dictionary*>(valueOf(row, "bundle")), "tokens");
    setText(pack2_, amount(tokens_));
    // Types 3 and 4 strike out a single currency, so a bundle shows its plain amounts for them.
    if (strikeOut == 2) {
        setText(packOneNewValue_, amount(coins_));
        setText(packTwoNewValue_, amount(tokens_));
        setText(packOneStrikedValue_, amount(intOf(row, "initialPackValue")));
        setText(packTwoStrikedValue_, amount(intOf(row, "initialTokenValue")));
        setScaleXKeepingCentre(packOneStrike_, kCoinStrikeScale);
        setShownIf(packOneStrike_, true);
        setShownIf(packTwoStrike_, true);
    } else {
        setShownIf(pack1_, true);
        setShownIf(pack2_, true);
    }
    if (icon2_ != nullptr) {
        icon2_->SetVisible(true);
        icon2_->SetFrame(1);
    }
}

void PurchasePack::Draw() {
    if (!shown_) {
        return;
    }
    // List order is paint order: later pieces cover earlier ones.
    for (lumora::LMRBasicObject* object :
         {tag_, packBG_, static_cast<lumora::LMRBasicObject*>(pack1_),
          static_cast<lumora::LMRBasicObject*>(price_), icon2_, arrow_, checkBox_,
          static_cast<lumora::LMRBasicObject*>(packOneStrikedValue_),
          static_cast<lumora::LMRBasicObject*>(packOneNewValue_), packOneStrike_}) {
        drawIf(object);
    }
    switch (panel_) {
        case CoinsPanel:
            drawIf(offer_);
            drawIf(total_);
            drawIf(equal_);
            break;
        case TokensPanel:
            drawIf(offer_);
            drawIf(total_);
            break;
        // The offer and total labels are not drawn here, which is why fillBundle can leave their
        // old texts alone.
        case BundlePanel:
            for (lumora::LMRBasicObject* object : {icon1_, static_cast<lumora::LMRBasicObject*>(plus_),
                                                   static_cast<lumora::LMRBasicObject*>(pack2_),
                                                   static_cast<lumora::LMRBasicObject*>(packTwoNewValue_),
                                                   static_cast<lumora::LMRBasicObject*>(packTwoStrikedValue_),
                                                   packOneStrike_, packTwoStrike_}) {
                drawIf(object);
            }
            break;
    }
    // Painted last so that the mark lies on top of the row.
    if (selected_) {
        drawIf(checkMark_);
    }
}

void PurchasePack::HandleTouchStart(int x, int y) {
    if (shown_ && packBG_ != nullptr && packBG_->ContainsPoint(x, y)) {
        touchMark_ = true;
    }
}

// Sliding off the background cancels the touch for good; sliding back on does not set the mark
// again.
void PurchasePack::HandleTouchMove(int x, int y) {
    if (touchMark_ && (packBG_ == nullptr || !packBG_->ContainsPoint(x, y))) {
        touchMark_ = false;
    }
}

bool PurchasePack::HandleTouchEnd(int x, int y) {
    if (!shown_ || !touchMark_ || packBG_ == nullptr || !packBG_->ContainsPoint(x, y)) {
        return false;
    }
    touchMark_ = false;
    // Marks this row alone. The screen deselects the other rows when it sees true returned.
    selected_ = true;
    return true;
}

}  // namespace oxb
