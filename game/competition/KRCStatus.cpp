#include "game/competition/KRCStatus.h"

namespace oxb {

KRCStatus::KRCStatus(bool fromRecord)
    : StandInPopUp(std::string("KRCStatus ") + (fromRecord ? "true" : "false")), fromRecord_(fromRecord) {}

}  // namespace oxb
