#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// The starter-pack offer. So far a popup that records its opening in the stand-ins' journal
// ("NPSPopUp") and shows only the shared frame; the offer comes with the store.
class NPSPopUp : public PopUp {
public:
    NPSPopUp();

    void LoadContent() override;
};

}  // namespace oxb
