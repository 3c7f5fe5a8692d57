#include "game/analytics/AnalyticManager.h"

#include "studio/services/common/StandInCalls.h"

namespace oxb {

AnalyticManager* AnalyticManager::GetInstance() {
    static AnalyticManager* manager = new AnalyticManager();
    return manager;
}

void AnalyticManager::Initialize() {
    GetInstance()->calls_.push_back("Initialize");
    kestrane::StandInCalls::Record("AnalyticManager::Initialize");
}

void AnalyticManager::TrackMachineUnlock(const std::string& machineName) {
    calls_.push_back("TrackMachineUnlock:" + machineName);
}

}  // namespace oxb
