#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The share-a-moment popup. So far it marks its kind shown in the session state ("LevelUp",
// "FireBonus", "IceBonus", "BigWin"), keeps its number and closes on its close button; the post itself comes
// with the social network's screens.
class ExplicitOGPopUp : public PopUp {
public:
    ExplicitOGPopUp(const std::string& kind, long long number);

    void LoadContent() override;

    const std::string& kind() const { return kind_; }
    long long number() const { return number_; }

private:
    std::string kind_;
    long long number_;
};

}  // namespace oxb
