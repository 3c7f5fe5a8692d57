/*
 * Offers a coin pack to a player who is short of coins, with the daily bonus as the alternative.
 * LoadContent first takes a sheet row into the fields, then runs the layout, whose labels are
 * built from those fields. The buy button goes through OfferPurchase and leaves the popup open;
 * the bonus button closes it and opens another screen. ClosePopUp here reports a press of close,
 * so paths that close for other reasons call the base version directly.
 */
#include "game/offers/OutOfCoinsScreen.h"

#include <string>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/platform/Log.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/DailyBonusScreen.h"
#include "game/offers/OfferPurchase.h"
#include "game/shell/base/GHButton.h"
#include "game/state/User.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/OutOfCoinsVO.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kTag = "OutOfCoinsScreen";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The stem serves twice: as the key of the sheet row and, with an underscore added, as the
// purchase prefix. A low balance thus looks for LOC rows and buys under LOC_.
const char* stemOf(OOCScreenType type) {
    return type == LowOnCoinsOffer ? "LOC" : "OOC";
}

// The label comes back unattached; the caller has to pass it to addDisplayChild, which takes over
// the reference.
lumora::LMRBMFontLabel* makeLabel(const char* font, const std::string& name, const std::string& text, int x,
                                  int y, int width) {
    auto* label = new lumora::LMRBMFontLabel(font, static_cast<float>(width), 1);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    label->SetName(name);
    label->SetText(text);
    return label;
}
}  // namespace

OutOfCoinsScreen::OutOfCoinsScreen(OOCScreenType type) : type_(type) {}

const char* OutOfCoinsScreen::TitleOf(OOCScreenType type) {
    return type == LowOnCoinsOffer ? "Running out of coins ?" : "You need more coins !";
}

bool OutOfCoinsScreen::takeRow() {
    const engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::OutOfCoinsVO>(kSheet);
    // The fallback below needs at least one row, so an empty sheet ends here with the fields
    // untouched.
    if (rows->empty()) {
        return false;
    }
    const std::string wanted = stemOf(type_);
    // The last row is the fallback, and the loop replaces it with the first match. With rows OOC,
    // LOC, LOC a low balance takes the second; with OOC, OOC it finds no match and keeps the last.
    const auto* row = static_cast<const kestrane::OutOfCoinsVO*>(rows->lastObject());
    for (const engine::Object* entry : *rows) {
        const auto* candidate = static_cast<const kestrane::OutOfCoinsVO*>(entry);
        if (candidate->type == wanted) {
            row = candidate;
            break;
        }
    }
    engine::log(engine::LogPriority::Info, kTag, "ooc : %s,%lld, %d, %s, %s", row->pack.c_str(), row->coins,
                row->tokens, row->text.c_str(), row->offer.c_str());
    packName_ = row->pack;
    // Kept as text because OfferPurchase takes its marks as strings.
    coins_ = std::to_string(row->coins);
    tokens_ = std::to_string(row->tokens);
    bodyText_ = row->text;
    offerText_ = row->offer;
    return true;
}

void OutOfCoinsScreen::LoadContent() {
    // The row has to be read before LayoutScreen, because the labels take their texts from the
    // fields when they are created.
    if (!takeRow()) {
        // Nothing to offer: the machine's flow goes on as if the popup had been closed.
        kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("OutOfCoins", "no outOfCoins rows",
                                                                          "");
        InteractiveScreen::LoadContent();
        ExitScreen();
        ThrowCallback();
        RevealScreen();
        return;
    }
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
}

lumora::LMRBasicObject* OutOfCoinsScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                             int x, int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    // Pieces with PopUp in their name go to the base class. The test looks at the whole path, not
    // just the last part.
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so a plain name is kept whole;
    // Shop/OfferText becomes OfferText.
    const std::string own = full.substr(full.rfind('/') + 1);
    if (kind == "rect") {
        lumora::LMRBMFontLabel* label = nullptr;
        // The order settles names that match twice: OfferText gets the offer text because Offer is
        // tested before Text.
        if (contains(full, "Offer")) {
            label = makeLabel(kTextFont, own, offerText_, x, y, w / 2);
        } else if (contains(full, "Text")) {
            label = makeLabel(kTextFont, own, bodyText_, x, y, w / 2);
        } else if (contains(full, "Title")) {
            label = makeLabel(kTitleFont, own, TitleOf(type_), x, y, w);
        }
        addDisplayChild(label);  // takes the reference; nothing for a null
        return label;
    }
    if (kind == "button") {
        GHButton* button = nullptr;
        if (contains(full, "BuyNow")) {
            button = AddLayoutButton(name, x, y, this, &OutOfCoinsScreen::PurchaseCoins);
        } else if (contains(full, "DailyScratcher")) {
            button = AddLayoutButton(name, x, y, this, &OutOfCoinsScreen::PlayBonus);
        }
        // Buttons carry the full path as their name, while labels carry just the last part; a
        // lookup by name has to allow for that. An unknown button name leaves the pointer null.
        if (button != nullptr) {
            button->SetName(full);
        }
        return button;
    }
    return nullptr;
}

void OutOfCoinsScreen::PurchaseCoins() {
    if (IsClosing()) {
        return;
    }
    // The press is counted before the purchase is tried, so it is reported even when Buy finds no
    // pack.
    AnalyticManager::TrackOOCGUIEvent("buy_now_click");
    OfferPurchase::Buy({packName_, coins_, tokens_, std::string(stemOf(type_)) + "_"});
}

void OutOfCoinsScreen::PlayBonus() {
    if (IsClosing()) {
        return;
    }
    // Without a player the flag is skipped, but the bonus screen still opens.
    if (User* user = User::GetInstance()) {
        user->SetOOCBonusAwardedFlag();
    }
    // The base's own close: the way to the daily bonus is not a close the player asked for.
    PopUp::ClosePopUp();
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new DailyBonusScreen());
}

// The guard ignores further presses while the popup is closing, so one close gives one
// close_button event.
void OutOfCoinsScreen::ClosePopUp() {
    if (IsClosing()) {
        return;
    }
    AnalyticManager::TrackOOCGUIEvent("close_button");
    PopUp::ClosePopUp();
}

void OutOfCoinsScreen::OnGetUserDataCompletion(engine::Object* unused) {
    (void)unused;
    // The marks are rebuilt from the fields PurchaseCoins used, so the confirmation shows the
    // amounts that were bought.
    OfferPurchase::ConfirmFromRecord(this, {packName_, coins_, tokens_, std::string(stemOf(type_)) + "_"});
    purchaseDone_ = true;
    // The base's own close: a completed purchase is not the player's press of close.
    PopUp::ClosePopUp();
}

void OutOfCoinsScreen::OnPurchaseCompletion(engine::Object* transaction) {
    (void)transaction;
    // Nothing is confirmed yet: the confirmation waits for the player record requested here, which
    // OnGetUserDataCompletion answers.
    kestrane::KEUserDataManager::GetInstance()->GetUserDataFromServer();
}

void OutOfCoinsScreen::OnPurchaseFailed(engine::Object* transaction) {
    OfferPurchase::ReportFailure(transaction, packName_);
}

}  // namespace oxb
