#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The least form of a popup whose own content comes with its subsystem: it records how it was made
// in the stand-ins' journal (the class and its arguments), shows only the shared frame and closes
// on its close button or the back key like every popup.
class StandInPopUp : public PopUp {
public:
    explicit StandInPopUp(const std::string& call);

    void LoadContent() override;
};

}  // namespace oxb
