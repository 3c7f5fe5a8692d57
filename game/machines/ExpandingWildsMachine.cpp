#include "game/machines/ExpandingWildsMachine.h"

#include "game/state/GameUtils.h"

namespace oxb {

ExpandingWildsMachine::ExpandingWildsMachine(const std::string& machineName)
    : GenericGlimmerhallMachine(machineName) {}

void ExpandingWildsMachine::LoadContent() {
    GenericGlimmerhallMachine::LoadContent();
    if (getSlotMachineName().find("Bonus") == std::string::npos) {
        GameUtils::GetInstance()->UnloadMachineLoadingScreen();
    }
}

}  // namespace oxb
