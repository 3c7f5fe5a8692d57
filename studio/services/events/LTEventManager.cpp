#include "studio/services/events/LTEventManager.h"

#include "studio/services/common/StandInCalls.h"

namespace kestrane {

LTEventManager* LTEventManager::GetInstance() {
    static LTEventManager* manager = new LTEventManager();
    return manager;
}

void LTEventManager::InitWithPlatform(const std::string& platform, const std::string& gameVersion) {
    StandInCalls::Record("LTEventManager::InitWithPlatform " + platform + " " + gameVersion);
}

void LTEventManager::GetEvents(const std::string& eventType) {
    requestedTypes_.push_back(eventType);
}

}  // namespace kestrane
