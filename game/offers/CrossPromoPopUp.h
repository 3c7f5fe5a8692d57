#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The cross-promotion of the current cross-promotion event. So far the shared frame, its opening recorded in
// the stand-ins' journal ("CrossPromoPopUp"); the offer comes with the store.
class CrossPromoPopUp : public StandInPopUp {
public:
    CrossPromoPopUp() : StandInPopUp("CrossPromoPopUp") {}
};

}  // namespace oxb
