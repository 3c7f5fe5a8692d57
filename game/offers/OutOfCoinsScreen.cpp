#include "game/offers/OutOfCoinsScreen.h"

#include <string>

#include "studio/services/common/StandInCalls.h"

namespace oxb {

OutOfCoinsScreen::OutOfCoinsScreen(OOCScreenType type) : type_(type) {
    kestrane::StandInCalls::Record("OutOfCoinsScreen " + std::to_string(static_cast<int>(type_)));
}

void OutOfCoinsScreen::LoadContent() {
    PopUp::LoadContent();
    RevealScreen();
}

}  // namespace oxb
