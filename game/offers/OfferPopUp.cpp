/*
 * Builds a timed special offer from the current event, counts it down on each update and sells it
 * through OfferPurchase. The constructor settles the texts, pack and expiry, which the layout step
 * then turns into labels and buttons. The countdown label made there is the one Update keeps
 * writing to. purchaseInProgress_ links buying and counting: a started purchase sets it and holds
 * the countdown, and Update or a purchase result clears it.
 */
#include "game/offers/OfferPopUp.h"

#include <cinttypes>
#include <cstdio>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/offers/OfferPurchase.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_25";
constexpr int kSpecialOfferType = 2;
constexpr std::int64_t kDay = 86400;
constexpr const char* kSpecificTime = "specificTime";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

OfferPopUp::OfferPopUp() {
    // With no matching offer the popup keeps its defaults: empty texts and an expiry of 0.
    const kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    const kestrane::InAppOfferVO* offer = event != nullptr ? event->getInAppOfferVO() : nullptr;
    if (offer == nullptr || offer->GetOfferType() != kSpecialOfferType) {
        return;
    }
    SetResourcePath(kestrane::LTEventManager::ResourceFullPath(offer->flashSaleResourceName));
    textSize_ = offer->textSize;
    textColour_[0] = offer->textRed;
    textColour_[1] = offer->textGreen;
    textColour_[2] = offer->textBlue;
    // The tier's entry decides both what is shown and what is bought. Without one, the pack,
    // amounts and price stay empty while the expiry below is still set.
    if (const kestrane::LTEMIappVO* tier = offer->GetOfferDataForTier()) {
        packName_ = tier->packName;
        oldValue_ = tier->oldValue;
        offerValue_ = tier->offerValue;
        coins_ = std::to_string(tier->coinValue);
        tokens_ = std::to_string(tier->tokenValue);
        priceText_ = OfferPurchase::PriceText(packName_);
    }
    if (offer->flashSaleType == kSpecificTime) {
        expiry_ = GameUtils::GetInstance()->getOfferExpireTime();
    } else {
        // The lobby stored when it first showed the sale; without it the offer ends at once.
        const long start = lumora::LMRUserDefaults::standardUserDefaults()->getLong(
            std::string(kSaleStartKeyPrefix) + event->getEventId(), 0);
        // Start and duration are both in seconds: a stored start of 1700000000 with a duration of
        // 7200 ends at 1700007200.
        expiry_ = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(offer->offerDuration);
    }
}

// hours covers the whole span, so the day form takes 24 per day off again. 93784 seconds give 1
// day, 26 hours, 3 minutes and 4 seconds, printed as 1d:02:03:04; 86399 stays below a day and
// prints 23:59:59.
std::string OfferPopUp::CountdownText(std::int64_t remaining) {
    const std::int64_t days = remaining / kDay;
    const std::int64_t hours = remaining / 3600;
    const std::int64_t minutes = remaining % 3600 / 60;
    const std::int64_t seconds = remaining % 60;
    char text[64];
    if (days >= 1) {
        std::snprintf(text, sizeof text, "%" PRId64 "d:%02" PRId64 ":%02" PRId64 ":%02" PRId64, days,
                      hours - 24 * days, minutes, seconds);
    } else {
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds);
    }
    return text;
}

void OfferPopUp::OnLaidOut() {
    if (User* user = User::GetInstance()) {
        user->SaveOffsets();
    }
}

lumora::LMRBasicObject* OfferPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                       int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "Close") {
        // Not the registered close button: the back key closes the special offer whatever it shows.
        return AddCloseButton(name, x, y, false);
    }
    if (kind == "button") {
        if (!contains(full, "BuyNow")) {
            return nullptr;
        }
        return AddNamedButton(name, x, y, static_cast<GHButtonAction>(&OfferPopUp::BuyOffer));
    }
    if (kind == "tierSpecificBo") {
        // Tier art is told apart by a name suffix: for tier 3 a piece named Banner is looked up as
        // Banner_3. The new string is autoreleased, so nothing here has to free it.
        const int tier = kestrane::KestraneRewardsClubManager::GetInstance()->GetTier();
        auto* frame = engine::autoreleased(new engine::String(full + "_" + std::to_string(tier)));
        return CreateBasicObject(frame, x, y, false);
    }
    if (kind == "rect") {
        // The two arrays run in parallel, so a new text needs an entry in both and a higher loop
        // bound.
        const char* texts[] = {"Title1", "Title2", "Title3"};
        const std::string* values[] = {&oldValue_, &offerValue_, &priceText_};
        for (int i = 0; i < 3; ++i) {
            if (contains(full, texts[i])) {
                lumora::LMRBMFontLabel* label = AddTextLabel(kFont, *values[i], x, y, w, 1);
                // The height of the layout box sets the size, with 10 as scale 1: a box 25 high
                // gives 2.5.
                label->SetScaleFromCenter(static_cast<float>(h) / 10.0f);
                return label;
            }
        }
        if (contains(full, "Title4")) {
            // The label starts empty and is kept in countdown_ for CountDown to fill. It sits a
            // quarter of the box width left of x, so x 100 and w 200 place it at 50. Size and
            // colour come from the offer, not from the box.
            countdown_ = AddTextLabel(kFont, "", x - w / 4, y, w, 0);
            countdown_->SetScaleFromCenter(textSize_);
            countdown_->SetColor(textColour_[0], textColour_[1], textColour_[2], 1.0f);
            return countdown_;
        }
        return nullptr;
    }
    return CreateBasicObject(name, x, y, false);
}

void OfferPopUp::Update(std::int64_t milliseconds) {
    DownloadedPopUp::Update(milliseconds);
    // Testing the touch state before counting lets the countdown resume in the same update that
    // sees the outcome.
    if (purchaseInProgress_ && GameUtils::GetInstance()->getGlobalTouchState()) {
        // The HUD turns touches on with every outcome: a failed or cancelled purchase lets the
        // countdown go on.
        purchaseInProgress_ = false;
    }
    if (!purchaseInProgress_) {
        CountDown(expiry_, countdown_, &OfferPopUp::CountdownText);
    }
}

void OfferPopUp::BuyOffer() {
    if (IsClosing()) {
        return;
    }
    // Buy has already turned touches off when it returns true, so the next Update does not take
    // the old touch state for an outcome. A false result leaves the countdown running.
    if (OfferPurchase::Buy({packName_, coins_, tokens_, kPrefix})) {
        purchaseInProgress_ = true;
    }
}

void OfferPopUp::OnGetUserDataCompletion(engine::Object* unused) {
    (void)unused;
    // The close callback has to move to the confirmation before ClosePopUp runs below.
    OfferPurchase::ConfirmFromRecord(this, {packName_, coins_, tokens_, kPrefix});
    purchaseInProgress_ = false;
    ClosePopUp();
}

void OfferPopUp::OnPurchaseCompletion(engine::Object* transaction) {
    (void)transaction;  // the special offer waits for the record its opener asks for
}

void OfferPopUp::OnPurchaseFailed(engine::Object* transaction) {
    OfferPurchase::ReportFailure(transaction, packName_);
    // expiry_ is not extended for the time the purchase took; the countdown goes on towards the
    // same end.
    purchaseInProgress_ = false;
}

}  // namespace oxb
