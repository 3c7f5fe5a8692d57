#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The rewards club's welcome. So far the shared frame, its opening recorded in the stand-ins'
// journal ("KRCWelcome"); once loaded it stores false under "showKRCWelcome", so the lobby asks no
// more. The club's own content comes with its work.
class KRCWelcome : public StandInPopUp {
public:
    static constexpr const char* kShowKey = "showKRCWelcome";

    KRCWelcome() : StandInPopUp("KRCWelcome") {}

    void LoadContent() override;
};

}  // namespace oxb
