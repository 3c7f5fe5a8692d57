#include "studio/services/rewards/KestraneRewardsClubManager.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/platform/Log.h"
#include "studio/services/common/StandInCalls.h"
#include "studio/services/rewards/KRCEvents.h"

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

void KestraneRewardsClubManager::Initialize(int clubMode, const std::string& email, const std::string& socialId,
                                            const std::string& firstName, const std::string& lastName,
                                            const std::string& gender, double points) {
    StandInCalls::Record("KestraneRewardsClubManager::Initialize " + std::to_string(clubMode) + " " + email + " " +
                         socialId + " " + firstName + " " + lastName + " " + gender + " " + std::to_string(points));
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    if (initializeAnswer_ == InitializeAnswer::Succeeds) {
        initialised_ = true;
        centre->postNotification(KRCEvents::OnInitialize());
    } else if (initializeAnswer_ == InitializeAnswer::Fails) {
        centre->postNotification(KRCEvents::OnInitializeFailed());
    }
}

void KestraneRewardsClubManager::EnableReInit() {
    StandInCalls::Record("KestraneRewardsClubManager::EnableReInit");
    initialised_ = false;
}

void KestraneRewardsClubManager::Reset() {
    initializeAnswer_ = InitializeAnswer::Succeeds;
    initialised_ = false;
    tier_ = 0;
    tierQueries_ = 0;
    addedPoints_ = 0.0;
    addPointsCalls_ = 0;
}

}  // namespace kestrane
