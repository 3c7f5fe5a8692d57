#include "game/analytics/AnalyticManager.h"

namespace oxb {

AnalyticManager* AnalyticManager::GetInstance() {
    static AnalyticManager* manager = new AnalyticManager();
    return manager;
}

void AnalyticManager::TrackMachineUnlock(const std::string& machineName) {
    calls_.push_back("TrackMachineUnlock:" + machineName);
}

}  // namespace oxb
