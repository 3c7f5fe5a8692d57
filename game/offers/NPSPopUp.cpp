#include "game/offers/NPSPopUp.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

NPSPopUp::NPSPopUp() {
    kestrane::StandInCalls::Record("NPSPopUp");
}

void NPSPopUp::LoadContent() {
    PopUp::LoadContent();
    RevealScreen();
}

}  // namespace oxb
