#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The rewards-club status popup; with its flag set it shows the points kept in the player record
// without animating the progress bars. So far the least form: recorded ("KRCStatus true") and
// showing the shared frame; its content comes with the rewards club.
class KRCStatus : public StandInPopUp {
public:
    explicit KRCStatus(bool fromRecord);

    bool getFromRecord() const { return fromRecord_; }

private:
    bool fromRecord_;
};

}  // namespace oxb
