/*
 * Supplies the single instance, created on first use, and a one-call start: the arguments are
 * stored before start runs, because start restores saved state under a key built from the app id
 * and user id.
 */
#include "LMREngine/Analytics/LMRAdvanceAnalyticsManager.h"

namespace aam {

LMRAdvanceAnalyticsManager* LMRAdvanceAnalyticsManager::GetInstance() {
    static LMRAdvanceAnalyticsManager* instance = new LMRAdvanceAnalyticsManager();
    return instance;
}

LMRAdvanceAnalyticsManager::LMRAdvanceAnalyticsManager() : LMREventTracker(LocalStorage::GetInstance()) {}

void LMRAdvanceAnalyticsManager::Initialize(const std::string& appId, const std::string& platform,
                                            const std::string& userId, const std::string& version,
                                            int interval) {
    if (refuseReinitialising()) {
        return;
    }
    configure(appId, platform, userId, version, interval);
    start();
}

}  // namespace aam
