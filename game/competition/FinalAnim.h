#pragma once

#include "game/competition/FinalCoinAnim.h"

namespace oxb {

// One coin of the tournament win popup's fountain: the very coin of the jackpot winner screen's
// burst, under the name the popup knows it by.
class FinalAnim : public FinalCoinAnim {};

}  // namespace oxb
