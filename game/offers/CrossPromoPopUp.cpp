/*
 * Fills a popup from the current cross-promotion offer and opens the offer's link when its play
 * button is pressed. The constructor takes the resource path and the link from the event, and
 * CreateCustomObject wires the buttons while the layout is built. OnLaidOut records in the game
 * state that the popup has been shown.
 */
#include "game/offers/CrossPromoPopUp.h"

#include "game/state/GameUtils.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace oxb {

namespace {
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

CrossPromoPopUp::CrossPromoPopUp() {
    const auto* event = dynamic_cast<const kestrane::LTEMEventVO*>(GameUtils::GetInstance()->crossPromoEvent);
    const kestrane::InAppOfferVO* offer = event != nullptr ? event->getInAppOfferVO() : nullptr;
    // With no event, an event of another type or an offer of another kind, neither path nor link
    // is set.
    if (offer == nullptr || offer->GetAvailabilityType() != kestrane::InAppOfferVO::kCrossPromotion) {
        return;
    }
    SetResourcePath(kestrane::LTEventManager::ResourceFullPath(offer->crossPromoResource));
    gameLink_ = offer->gameUrl;
}

void CrossPromoPopUp::OnLaidOut() {
    GameUtils::GetInstance()->setCrossPromoShown(true);
}

lumora::LMRBasicObject* CrossPromoPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int h) {
    (void)w;
    (void)h;
    const std::string& full = name->text();
    // Anything that is not a button is plain artwork and needs no action.
    if (type->text() != "button") {
        return CreateBasicObject(name, x, y, false);
    }
    if (contains(full, "CloseButton")) {
        return AddCloseButton(name, x, y, true);
    }
    if (contains(full, "PlayNow")) {
        return AddNamedButton(name, x, y, static_cast<GHButtonAction>(&CrossPromoPopUp::PlayButtonAction));
    }
    // A button with any other name is left out of the popup.
    return nullptr;
}

void CrossPromoPopUp::PlayButtonAction() {
    // A second press during the closing animation must not open the link again.
    if (IsClosing()) {
        return;
    }
    ClosePopUp();
    // An offer without a link still closes the popup.
    if (!gameLink_.empty()) {
        kestrane::KEGenericUtils::GetInstance()->OpenURL(gameLink_);
    }
}

}  // namespace oxb
