#include "studio/services/analytics/KESlotsAnalyticsManager.h"

namespace kestrane {

KestraneAnalyticsManager* KESlotsAnalyticsManager::GetInstance() {
    return KestraneAnalyticsManager::GetInstance();
}

}  // namespace kestrane
