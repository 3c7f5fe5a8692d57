/*
 * Records the given call text on construction and reveals the screen after the shared frame loads.
 */
#include "game/shell/base/StandInPopUp.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

StandInPopUp::StandInPopUp(const std::string& call) {
    kestrane::StandInCalls::Record(call);
}

void StandInPopUp::LoadContent() {
    PopUp::LoadContent();
    RevealScreen();
}

}  // namespace oxb
