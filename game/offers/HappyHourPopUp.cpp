/*
 * Presents a timed offer and leads the player on to the store. The constructor takes the art path
 * and the end time from the current event, the inherited LoadContent lays the popup out, and
 * Update passes the end time and the label to the inherited CountDown each time.
 * CreateCustomObject must have met the countdown's rect for the time to be visible, but the popup
 * closes at expiry even without it.
 */
#include "game/offers/HappyHourPopUp.h"

#include <cinttypes>
#include <cstdio>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/offers/PurchaseScreen.h"
#include "game/state/GameUtils.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"

namespace oxb {

namespace {
constexpr int kHappyHourType = 3;
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kCountdownFont = "AdobeClean-BoldSemiCn_15";

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

HappyHourPopUp::HappyHourPopUp() {
    const kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    const kestrane::InAppOfferVO* offer = event != nullptr ? event->getInAppOfferVO() : nullptr;
    // With no event, no offer or another offer type, the path stays empty. LoadContent then finds
    // no resource and takes the popup away, and the zero expiry is never used because CountDown
    // skips a popup that isn't laid out.
    if (offer == nullptr || offer->GetOfferType() != kHappyHourType) {
        return;
    }
    SetResourcePath(kestrane::LTEventManager::ResourceFullPath(offer->flashSaleResourceName));
    expiry_ = GameUtils::GetInstance()->getOfferExpireTime();
}

// For 90061 seconds the text is "Expires in 25:01:01": hours aren't wrapped into days, and %02 is
// a minimum width, so 100 hours or more simply take more digits. CountDown calls this with
// positive values only.
std::string HappyHourPopUp::CountdownText(std::int64_t remaining) {
    char text[64];
    std::snprintf(text, sizeof text, "Expires in %02" PRId64 ":%02" PRId64 ":%02" PRId64, remaining / 3600,
                  remaining % 3600 / 60, remaining % 60);
    return text;
}

lumora::LMRBasicObject* HappyHourPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                           int y, int w, int h) {
    (void)h;
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        if (contains(full, "CloseButton")) {
            return AddCloseButton(name, x, y, true);
        }
        if (contains(full, "BuyNow")) {
            return AddNamedButton(name, x, y, static_cast<GHButtonAction>(&HappyHourPopUp::BuyButtonAction));
        }
        // Unlike CreateTwoTextObject, a button with an unknown name is left out instead of
        // becoming a buy button.
        return nullptr;
    }
    if (kind == "rect") {
        if (contains(full, "Title1")) {
            return AddTextLabel(kTitleFont, titles_[0], x, y, w, 1);
        }
        if (contains(full, "Title2")) {
            return AddTextLabel(kTextFont, titles_[1], x, y, w, 1);
        }
        if (contains(full, "Title3")) {
            return AddTextLabel(kTextFont, titles_[2], x, y, w, 1);
        }
        if (contains(full, "Title4")) {
            // Uses alignment 0 where the titles use 1, with the origin moved left by a quarter of
            // the width: for x 240 and w 200 it is 190. The text stays empty until the first
            // CountDown fills it in.
            countdown_ = AddTextLabel(kCountdownFont, "", x - w / 4, y, w, 0);
            return countdown_;
        }
        return nullptr;
    }
    return CreateBasicObject(name, x, y, false);
}

void HappyHourPopUp::Update(std::int64_t milliseconds) {
    DownloadedPopUp::Update(milliseconds);
    CountDown(expiry_, countdown_, &HappyHourPopUp::CountdownText);
}

void HappyHourPopUp::BuyButtonAction() {
    // Without this test a second press during the closing would add another PurchaseScreen.
    if (IsClosing()) {
        return;
    }
    ClosePopUp();
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new PurchaseScreen(CoinsPanel, kStoreTag));
}

}  // namespace oxb
