#include "game/social/ExplicitOGPopUp.h"

#include "game/state/GameUtils.h"
#include "studio/services/common/StandInCalls.h"

namespace oxb {

ExplicitOGPopUp::ExplicitOGPopUp(const std::string& kind, long long number) : kind_(kind), number_(number) {
    GameUtils* state = GameUtils::GetInstance();
    if (kind == "FireBonus") {
        state->setIsFireBonusOGShown(true);
    } else if (kind == "IceBonus") {
        state->setIsIceBonusOGShown(true);
    } else if (kind == "BigWin") {
        state->setIsBigWinOGShown(true);
    }
    kestrane::StandInCalls::Record("ExplicitOGPopUp " + kind + " " + std::to_string(number));
}

void ExplicitOGPopUp::LoadContent() {
    PopUp::LoadContent();
    RevealScreen();
}

}  // namespace oxb
