#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The special offer of the current limited-time event. So far the shared frame, its opening recorded in
// the stand-ins' journal ("OfferPopUp"); the offer comes with the store.
class OfferPopUp : public StandInPopUp {
public:
    OfferPopUp() : StandInPopUp("OfferPopUp") {}
};

}  // namespace oxb
