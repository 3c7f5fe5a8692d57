#include "studio/services/rewards/KestraneRewardsClubManager.h"

#include "engine/platform/Log.h"

namespace kestrane {

KestraneRewardsClubManager* KestraneRewardsClubManager::GetInstance() {
    static KestraneRewardsClubManager instance;
    return &instance;
}

int KestraneRewardsClubManager::GetTier() {
    ++tierQueries_;
    if (!initialised_) {
        engine::log(engine::LogPriority::Error, "KestraneRewardsClubManager",
                    "[KRC] : ERROR - KRCManager not initialized!");
        return 0;
    }
    return tier_;
}

void KestraneRewardsClubManager::SetInitializedTier(int tier) {
    initialised_ = true;
    tier_ = tier;
}

void KestraneRewardsClubManager::AddPoints(double points) {
    addedPoints_ += points;
    ++addPointsCalls_;
}

void KestraneRewardsClubManager::Reset() {
    initialised_ = false;
    tier_ = 0;
    tierQueries_ = 0;
    addedPoints_ = 0.0;
    addPointsCalls_ = 0;
}

}  // namespace kestrane
