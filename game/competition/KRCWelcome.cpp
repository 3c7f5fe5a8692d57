#include "game/competition/KRCWelcome.h"

#include "LMREngine/Utils/LMRUserDefaults.h"

namespace oxb {

void KRCWelcome::LoadContent() {
    StandInPopUp::LoadContent();
    lumora::LMRUserDefaults::standardUserDefaults()->setBool(false, kShowKey);
}

}  // namespace oxb
