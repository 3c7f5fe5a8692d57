/*
 * Keeps the player's club tier in one process-wide object, which answers 0 until
 * SetInitializedTier has been called.
 */
#include "game/competition/KestraneRewardsClubManager.h"

#include "engine/platform/Log.h"

namespace kestrane {

KestraneRewardsClubManager* KestraneRewardsClubManager::GetInstance() {
    static KestraneRewardsClubManager instance;
    return &instance;
}

int KestraneRewardsClubManager::GetTier() {
    // Counted before the check, so queries made before the club is initialised are included.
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

void KestraneRewardsClubManager::Reset() {
    initialised_ = false;
    tier_ = 0;
    tierQueries_ = 0;
}

}  // namespace kestrane
