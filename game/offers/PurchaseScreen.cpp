#include "game/offers/PurchaseScreen.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

PurchaseScreen::PurchaseScreen(cartPanel panel, std::string tag) : panel_(panel), tag_(std::move(tag)) {
    kestrane::StandInCalls::Record("PurchaseScreen " + std::to_string(static_cast<int>(panel_)) + " " + tag_);
}

void PurchaseScreen::LoadContent() {
    PopUp::LoadContent();
    RevealScreen();
}

}  // namespace oxb
