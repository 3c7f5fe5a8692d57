/*
 * Turns the layout into a prompt with a rate button and a smaller maybe-later button. Rating
 * stores a flag, converts the listing address to a store-app link, opens it and closes the popup.
 */
#include "game/shell/popups/RateUsScreen.h"

#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "game/shell/base/GHButton.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "RateUsScreen";
constexpr const char* kSmallFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kLargeFont = "AdobeClean-BoldSemiCn_25";
constexpr float kMaybeLaterScale = 0.8f;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An unset host names no store.
bool namesHost(const std::string& address, const std::string& host) {
    // std::string::find reports a match at position 0 for an empty part, so without the first test
    // an empty host would match every address.
    return !host.empty() && contains(address, host);
}
}  // namespace

RateUsScreen::RateUsScreen() = default;

void RateUsScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
}

lumora::LMRBasicObject* RateUsScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                         int y, int w, int h) {
    const std::string& full = name->text();
    // A name with both "PopUp" and "Logo" stays out of the base class and is judged by its kind
    // below.
    if (contains(full, "PopUp") && !contains(full, "Logo")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "rect") {
        if (contains(full, "Title1")) {
            AddLayoutLabel(kSmallFont, "", x, y, w);
        } else if (contains(full, "Title2")) {
            AddLayoutLabel(kLargeFont, "Having Fun? Give us", x, y, w);
        }
        return nullptr;
    }
    if (kind == "button") {
        // Maybe-later is the named exception; a button with any other name rates.
        if (contains(full, "MaybeLater")) {
            GHButton* button = AddLayoutButton(name, x, y, this, &RateUsScreen::ClosePopUp);
            button->SetScaleFromCenter(kMaybeLaterScale);
            return button;
        }
        return AddLayoutButton(name, x, y, this, &RateUsScreen::RateButtonAction);
    }
    return nullptr;
}

std::string RateUsScreen::StoreLinkForListing(const std::string& address) {
    if (namesHost(address, lumora::ServerAddresses::amazonStoreHost())) {
        return "amzn://apps/" + lumora::LMRString::getLastPathComponent(address);
    }
    if (namesHost(address, lumora::ServerAddresses::googlePlayStoreHost())) {
        return "market://" + lumora::LMRString::getLastPathComponent(address);
    }
    return address;
}

void RateUsScreen::RateButtonAction() {
    // Stored before the store opens, since the player leaves the game there. It records the press,
    // not that a rating was given.
    lumora::LMRUserDefaults::standardUserDefaults()->setBool(true, kRateUsShownKey);
    kestrane::KEGenericUtils::GetInstance()->OpenURL(
        StoreLinkForListing(lumora::ServerAddresses::storeListingAddress()));
    ClosePopUp();
}

}  // namespace oxb
