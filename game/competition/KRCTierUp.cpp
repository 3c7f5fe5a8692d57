#include "game/competition/KRCTierUp.h"

namespace oxb {

KRCTierUp::KRCTierUp() : StandInPopUp("KRCTierUp") {}

}  // namespace oxb
