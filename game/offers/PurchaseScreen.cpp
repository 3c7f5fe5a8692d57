/*
 * Runs the store screen: lays it out, fills its rows for the open panel and carries a purchase
 * from tap to outcome. The constructor makes a fixed set of empty rows, which must exist before
 * the layout hands their templates to SetPackArray; showPanel then refills the same rows whenever
 * a tab opens. selectedIndex_ links the parts: showPanel and the touch handlers set it, and
 * BuyPack and the outcome handlers read it. BuyPack turns the global touch state off, and it stays
 * off until OnProductPurchaseFailed or OnGetUserDataCompletion turns it on again. ClosePopUp keeps
 * the screen open in between.
 */
#include "game/offers/PurchaseScreen.h"

#include <cstdio>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/platform/Log.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/PurchaseConfirmationScreen.h"
#include "game/platform/TapjoyAdapter.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kTag = "PurchaseScreen";
// Added just to test whether a layout file exists; LayoutScreen is given the path without it.
constexpr const char* kLayoutSuffix = "_layout_iPhone4.json";
constexpr const char* kCoinsCategory = "coins";
constexpr const char* kTokensCategory = "zephTokens";
constexpr const char* kBundleCategory = "bundlepack";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Needs a non-null row, unlike the reader of the same name in the row's code; showPanel checks the
// cast before calling it.
int intOf(const engine::Dictionary* row, const char* key) {
    const auto* text = dynamic_cast<const engine::String*>(row->objectForKey(key));
    return text != nullptr ? text->intValue() : 0;
}

std::string textOf(const engine::Dictionary* row, const char* key) {
    const auto* text = dynamic_cast<const engine::String*>(row->objectForKey(key));
    return text != nullptr ? text->text() : std::string();
}

void showIf(lumora::LMRBasicObject* object, bool shown) {
    if (object != nullptr) {
        object->SetVisible(shown);
    }
}

// The open panel's tab button is disabled and hidden, and showPanel shows the matching "TabOpen"
// object in its place. A layout without the tab is accepted.
void openTab(GHButton* tab, bool open) {
    if (tab == nullptr) {
        return;
    }
    if (open) {
        tab->DisableGHButton();
    } else {
        tab->EnableGHButton();
    }
    tab->SetVisible(!open);
}

AnalyticManager* analytics() {
    return AnalyticManager::GetInstance();
}

// Null both without a running event and for an event that carries no offer.
const kestrane::InAppOfferVO* currentOffer() {
    const kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    return event != nullptr ? event->getInAppOfferVO() : nullptr;
}
}  // namespace

PurchaseScreen::PurchaseScreen(cartPanel panel, std::string tag)
    : rows_(new engine::Array()), openingPanel_(panel), tag_(std::move(tag)) {
    places_ = GameData::GetInstance()->GetActiveIAPCount();
    // Guards the division. With no places the row array stays empty, and the loops over it and
    // getRow cope with that.
    if (places_ > 0) {
        rowPitch_ = static_cast<float>(kColumnHeight / places_);
    }
    for (int i = 0; i < places_; ++i) {
        auto* row = new PurchasePack();
        rows_->addObject(row);
        // The array holds its own reference, so the one from new is given back.
        row->release();
    }
}

PurchaseScreen::~PurchaseScreen() {
    // Names it never observes; kept so that no registration could outlive the screen.
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    for (const char* name :
         {lumora::InAppHelper::kProductPurchased, lumora::InAppHelper::kProductPurchaseFailed,
          lumora::InAppHelper::kProductPurchaseCancelled}) {
        centre->removeObserver(this, name);
    }
    // Drops the reference the constructor's new created; the rows go with the array unless
    // something else still holds them.
    rows_->release();
}

// An index of -1, meaning nothing selected, or one past the end gives null, and callers that pass
// selectedIndex_ rely on that. The unchecked cast holds because the constructor adds nothing but
// PurchasePack objects.
PurchasePack* PurchaseScreen::getRow(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < rows_->count()
               ? static_cast<PurchasePack*>(rows_->objectAt(static_cast<std::size_t>(index)))
               : nullptr;
}

// Does more than choose: for cart types 2 to 4 it also switches the sheet and replaces the tag
// given to the constructor. That happens before the file check, so a strike-out cart whose layout
// file is absent uses the standard layout with the strike-out sheet.
std::string PurchaseScreen::chooseLayout() {
    const kestrane::InAppOfferVO* offer = currentOffer();
    const int cartType = offer != nullptr ? offer->GetPurchaseCartType() : 0;
    if (cartType == 0) {
        return kLayout;
    }
    if (cartType >= 2 && cartType <= 4) {
        sheetName_ = kStrikeOutSheet;
        tag_ = kStrikeOutTag;
    }
    // The offer cannot be null here, since without one the type is 0 and the method has already
    // returned.
    const std::string path = kestrane::LTEventManager::ResourceFullPath(offer->cartResourceName);
    if (!lumora::LMRFileSaverAdapter::FileExistAtPath(path + kLayoutSuffix)) {
        return kLayout;
    }
    return path;
}

void PurchaseScreen::LoadContent() {
    // The store's own layout only: the shared popup frame is not laid out.
    InteractiveScreen::LoadContent();
    analytics()->TrackPurchaseCartGUIEvent("purchase_cart_open", "");
    // Read before a panel opens, because showPanel passes it to the rows.
    bonusFactor_ = GameData::GetInstance()->GetPurchaseKRCFactor();
    // Set ahead of chooseLayout, which may replace it; the other way round the strike-out sheet
    // would be lost.
    sheetName_ = kSheet;
    LayoutScreen(chooseLayout(), 1);
    // These lookups need the finished layout, and showPanel needs their results, so they stand
    // between the two. An object the layout lacks is skipped later.
    coinTabOpen_ = GetLayoutObjectByName("CoinTabOpen");
    tokenTabOpen_ = GetLayoutObjectByName("TokenTabOpen");
    bundleTabOpen_ = GetLayoutObjectByName("BundleTabOpen");
    yourStatus_ = GetLayoutObjectByName("YourStatus");
    statusFrame_ = GetLayoutObjectByName("StatusFrame");
    switch (openingPanel_) {
        case CoinsPanel:
            SetCoinPanel();
            break;
        case TokensPanel:
            SetTokenPanel();
            break;
        case BundlePanel:
            SetBundlePanel();
            break;
    }
    RevealScreen();
    if (statusFrame_ != nullptr) {
        // The club tier serves directly as the frame number, and the animation is turned off so
        // that the frame stays put.
        statusFrame_->SetFrame(kestrane::KestraneRewardsClubManager::GetInstance()->GetTier());
        statusFrame_->SetAnimated(false);
    }
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
    StartTweenIn();
    if (User* user = User::GetInstance()) {
        user->SaveOffsets();
    }
}

void PurchaseScreen::Update(std::int64_t milliseconds) {
    (void)milliseconds;
}

// Looks for a word anywhere in the layout name, so a path in front of it does no harm. The tab
// buttons are also kept in fields for openTab. An unknown name makes no button and returns null.
lumora::LMRBasicObject* PurchaseScreen::makeButton(engine::String* name, int x, int y) {
    const std::string& full = name->text();
    GHButton* button = nullptr;
    // The first word the name contains decides.
    if (contains(full, "CoinTab")) {
        button = coinTab_ = AddLayoutButton(name, x, y, this, &PurchaseScreen::SetCoinPanel);
    } else if (contains(full, "TokenTab")) {
        button = tokenTab_ = AddLayoutButton(name, x, y, this, &PurchaseScreen::SetTokenPanel);
    } else if (contains(full, "BundleTab")) {
        button = bundleTab_ = AddLayoutButton(name, x, y, this, &PurchaseScreen::SetBundlePanel);
    } else if (contains(full, "earnButton")) {
        // No offer wall on Amazon or where it is switched off.
        if (kestrane::KEGenericUtils::GetInstance()->GetPlatform() == "amazon" ||
            !GameData::GetInstance()->GetTapjoyEnabled()) {
            return nullptr;
        }
        button = earnButton_ = AddLayoutButton(name, x, y, this, &PurchaseScreen::EarnButtonAction);
    } else if (contains(full, "BuyButton")) {
        button = AddLayoutButton(name, x, y, this, &PurchaseScreen::BuyPack);
    } else if (contains(full, "CloseButton")) {
        button = AddLayoutButton(name, x, y, this, &PurchaseScreen::ClosePopUp);
        SetCloseButton(button);
    } else {
        return nullptr;
    }
    button->SetName(full);
    return button;
}

lumora::LMRBasicObject* PurchaseScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                           int y, int w, int h) {
    (void)h;
    const std::string& kind = type->text();
    if (kind == "button") {
        return makeButton(name, x, y);
    }
    if (kind == "pack1") {
        // One template creates a piece in each row instead of a screen object, hence the null
        // return below: the rows own these pieces and DrawPopUp draws them. The line width is a
        // quarter of the template's width in whole numbers, so 242 gives 60.
        SetPackArray(name->text(), x, y, w / 4);
    }
    return nullptr;
}

void PurchaseScreen::SetPackArray(const std::string& name, int x, int y, int width) {
    const std::string element = lumora::LMRString::getLastPathComponent(name);
    for (std::size_t i = 0; i < rows_->count(); ++i) {
        // Rows step towards smaller y: with y 300 and a pitch of 40 the first three lie at 300,
        // 260 and 220.
        const float rowY = static_cast<float>(y) - static_cast<float>(i) * rowPitch_;
        getRow(static_cast<int>(i))
            ->SetPackObjects(name, element, static_cast<float>(x), rowY, static_cast<float>(width));
    }
}

void PurchaseScreen::SetCoinPanel() {
    showPanel(CoinsPanel);
}

void PurchaseScreen::SetTokenPanel() {
    showPanel(TokensPanel);
}

void PurchaseScreen::SetBundlePanel() {
    showPanel(BundlePanel);
}

// Refills the fixed rows from the sheet rows of one category, in sheet order. Sheet rows beyond
// the number of places are not shown, and places beyond the matching rows are hidden.
void PurchaseScreen::showPanel(cartPanel panel) {
    currentPanel_ = panel;
    // Forgets the old panel's choice, so nothing can be bought until a default row or a touch
    // selects one.
    selectedIndex_ = -1;
    openTab(coinTab_, panel == CoinsPanel);
    openTab(tokenTab_, panel == TokensPanel);
    openTab(bundleTab_, panel == BundlePanel);
    showIf(coinTabOpen_, panel == CoinsPanel);
    showIf(tokenTabOpen_, panel == TokensPanel);
    showIf(bundleTabOpen_, panel == BundlePanel);
    // The club status appears with the coins panel alone, the one panel whose amounts use the
    // bonus factor.
    showIf(statusFrame_, panel == CoinsPanel);
    showIf(yourStatus_, panel == CoinsPanel);

    const char* category = panel == CoinsPanel    ? kCoinsCategory
                           : panel == TokensPanel ? kTokensCategory
                                                  : kBundleCategory;
    const engine::Array* sheet = kestrane::KEGameDataManager::GetInstance()->getSheetData(sheetName_);
    // Without a user the player counts as a non-spender.
    const bool spender = User::GetInstance() != nullptr && User::GetInstance()->IsUserSpender();
    std::size_t filled = 0;
    if (sheet != nullptr) {
        for (engine::Object* item : *sheet) {
            if (filled >= rows_->count()) {
                break;
            }
            auto* row = dynamic_cast<engine::Dictionary*>(item);
            if (row == nullptr || textOf(row, "category") != category) {
                continue;
            }
            // Coin packs come in two sets. Spenders see rows with isSpender 1, others see rows
            // with 0, which is also what a missing value reads as. The other two panels skip this
            // test.
            if (panel == CoinsPanel && intOf(row, "isSpender") != (spender ? 1 : 0)) {
                continue;
            }
            if (intOf(row, "defaultSelect") == 1) {
                // Stores the place on screen, not the position in the sheet: if the sheet's eighth
                // row is the third to match, the index is 2. SetPanelValues reads the same key to
                // set the row's own mark, so the two agree.
                selectedIndex_ = static_cast<int>(filled);
            }
            getRow(static_cast<int>(filled))->SetPanelValues(panel, row, bonusFactor_);
            ++filled;
        }
    }
    // A row the panel leaves over would keep another panel's pack, which buy would then buy.
    for (std::size_t i = filled; i < rows_->count(); ++i) {
        // Six places and four matching packs leave filled at 4, so places 4 and 5 are hidden here.
        getRow(static_cast<int>(i))->setShown(false);
    }
}

void PurchaseScreen::HandleTouchAtX(int x, int y) {
    // Rows ignore touches while the screen is moving in or out, but the popup still receives them.
    if (!IsTweening()) {
        for (engine::Object* row : *rows_) {
            static_cast<PurchasePack*>(row)->HandleTouchStart(x, y);
        }
    }
    PopUp::HandleTouchAtX(x, y);
}

void PurchaseScreen::HandleTouchMoveAtX(int x, int y) {
    if (!IsTweening()) {
        for (engine::Object* row : *rows_) {
            static_cast<PurchasePack*>(row)->HandleTouchMove(x, y);
        }
    }
    PopUp::HandleTouchMoveAtX(x, y);
}

void PurchaseScreen::HandleTouchEndAtX(int x, int y) {
    if (!IsTweening()) {
        for (std::size_t i = 0; i < rows_->count(); ++i) {
            if (!getRow(static_cast<int>(i))->HandleTouchEnd(x, y)) {
                continue;
            }
            // The row has already marked itself; the screen records its index and clears the
            // others, so one check mark remains. The index and the marks must change together,
            // since BuyPack goes by the index and Draw by the mark.
            selectedIndex_ = static_cast<int>(i);
            for (std::size_t other = 0; other < rows_->count(); ++other) {
                if (other != i) {
                    getRow(static_cast<int>(other))->setSelected(false);
                }
            }
            break;
        }
    }
    PopUp::HandleTouchEndAtX(x, y);
}

void PurchaseScreen::DrawPopUp() {
    for (engine::Object* row : *rows_) {
        static_cast<PurchasePack*>(row)->Draw();
    }
    // Drawn after the rows, so it lies above them.
    if (statusFrame_ != nullptr) {
        statusFrame_->Draw();
    }
}

// Buys the selected row's pack: finds its product, marks a private copy of the package with the
// offer's details and hands that to the store manager. With nothing selected or a hidden row it
// does nothing.
void PurchaseScreen::BuyPack() {
    PurchasePack* row = getRow(selectedIndex_);
    if (row == nullptr || !row->isShown()) {
        return;
    }
    kestrane::KEInAppManager* store = kestrane::KEInAppManager::GetInstance();
    const std::string product = store->GetPackage(row->packName());
    kestrane::KECoinPackageVO* source = store->GetInAppVO(product);
    // The row's flag dates from when the panel was filled, so the listing is asked for again at
    // the moment of buying.
    if (source == nullptr || !row->hasProduct() ||
        lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier(product) == nullptr) {
        // A pack the store cannot sell: nothing is bought.
        kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Pack not found", row->packName(),
                                                                          "");
        return;
    }
    productIdentifier_ = product;
    analytics()->TrackPurchaseCartGUIEvent("purchase_pack_click", productIdentifier_);
    // The copy carries this purchase's marks; the table's pack stays as the sheet gave it.
    kestrane::KECoinPackageVO* copy = source->DeepCopy();
    engine::Dictionary* bundle = copy->getBundle();
    engine::Dictionary* fields = copy->GetAsDictionary();
    // The default for every purchase; a tagged token or bundle pack changes it to true below.
    bundle->setObject(lumora::LMRString::createWithBool(false), "isOffer");
    if (!tag_.empty()) {
        bundle->setObject(lumora::LMRString::createWithString(tag_ + "_"), "offerName");
        // With the tag SALE and a pack named gold5 the copy becomes SALE_gold5, and offerName is
        // "SALE_".
        copy->setAnalyticsName(tag_ + "_" + copy->getAnalyticsName());
        // The value is the row's coin amount, without the club bonus. A token pack of 500
        // therefore goes out with value 0, coins "0", tokens "500" and isOffer true.
        copy->setValue(row->getCoins());
        // The row too, which the store manager keeps for a validation in a later run.
        fields->setObject(lumora::LMRString::createWithString(copy->getAnalyticsName()), "analyticsName");
        fields->setObject(lumora::LMRString::createWithInt(row->getCoins()), "value");
        if (copy->getCategory() != kCoinsCategory) {
            bundle->setObject(lumora::LMRString::createWithBool(true), "isOffer");
        }
        bundle->setObject(lumora::LMRString::createWithString(std::to_string(row->getCoins())), "coins");
        bundle->setObject(lumora::LMRString::createWithString(std::to_string(row->getTokens())), "tokens");
    }
    store->BuyProduct(copy);
    // Keeps the store open while the purchase is out, as ClosePopUp tests this state. Each way a
    // purchase can end has to set it back to true.
    GameUtils::GetInstance()->setGlobalTouchState(false);
}

void PurchaseScreen::ClosePopUp() {
    analytics()->TrackPurchaseCartGUIEvent("purchase_cart_close", "");
    // While a purchase is out the store stays, so its outcome finds it.
    if (GameUtils::GetInstance()->getGlobalTouchState()) {
        PopUp::ClosePopUp();
    }
}

void PurchaseScreen::EarnButtonAction() {
    ClosePopUp();
    TapjoyAdapter::GetInstance()->ShowOffers();
}

void PurchaseScreen::OnProductPurchaseFailed(engine::Object* object) {
    // An object of another type, or null, gives an empty error text; the failure is still reported
    // and the screen still unlocked.
    const auto* transaction = dynamic_cast<const lumora::InAppPaymentTransaction*>(object);
    const PurchasePack* row = getRow(selectedIndex_);
    char price[32];
    // Prints six decimals, so a price of 4.99 is reported as 4.990000; with no row selected it is
    // 0.000000.
    std::snprintf(price, sizeof price, "%f",
                  static_cast<double>(row != nullptr ? row->getStorePrice() : 0.0f));
    const std::string error =
        transaction != nullptr ? transaction->getTransactionErrorDescription() : std::string();
    kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
        "Purchase failed",
        productIdentifier_ + " " + error + " " + price + " " + (row ? row->packName() : ""), "");
    // The screen is not closed here, so the player can try again or pick another pack.
    GameUtils::GetInstance()->setGlobalTouchState(true);
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
}

// Asks the server for the user's data and leaves the finish to OnGetUserDataCompletion. The touch
// state and the loader are deliberately not released yet, as the new balance is still on its way.
void PurchaseScreen::OnProductPurchaseCompletion(engine::Object* object) {
    (void)object;
    kestrane::KEUserDataManager::GetInstance()->GetUserDataFromServer();
    const PurchasePack* row = getRow(selectedIndex_);
    char price[32];
    std::snprintf(price, sizeof price, "%f",
                  static_cast<double>(row != nullptr ? row->getStorePrice() : 0.0f));
    engine::log(engine::LogPriority::Info, kTag, "purchase of %s at %s for the rewards club",
                row != nullptr ? row->packName().c_str() : "", price);
}

void PurchaseScreen::OnGetUserDataCompletion(engine::Object* unused) {
    (void)unused;
    // Must come before ClosePopUp at the end, which would otherwise leave the store open.
    GameUtils::GetInstance()->setGlobalTouchState(true);
    kestrane::KEGenericUtils::GetInstance()->HideLoader();
    // With no row selected there is nothing to confirm, and the store just closes. Otherwise the
    // amounts come from the row as filled, and the club points are worked out from its store
    // price.
    if (const PurchasePack* row = getRow(selectedIndex_)) {
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new PurchaseConfirmationScreen(
            row->getCoins(), row->getTokens(),
            GameData::GetInstance()->GetKRCBonusOfPurchase(row->getStorePrice()), row->packName()));
    }
    ClosePopUp();
}

}  // namespace oxb
