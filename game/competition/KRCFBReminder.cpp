#include "game/competition/KRCFBReminder.h"

namespace oxb {

KRCFBReminder::KRCFBReminder() : StandInPopUp("KRCFBReminder") {}

}  // namespace oxb
