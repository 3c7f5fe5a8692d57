#include "studio/services/events/LTEventManager.h"

namespace kestrane {

LTEventManager* LTEventManager::GetInstance() {
    static LTEventManager* manager = new LTEventManager();
    return manager;
}

void LTEventManager::GetEvents(const std::string& eventType) {
    requestedTypes_.push_back(eventType);
}

}  // namespace kestrane
