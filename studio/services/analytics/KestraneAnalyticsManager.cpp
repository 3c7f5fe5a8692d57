#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace kestrane {

KestraneAnalyticsManager* KestraneAnalyticsManager::GetInstance() {
    static KestraneAnalyticsManager* manager = new KestraneAnalyticsManager();
    return manager;
}

void KestraneAnalyticsManager::ReinitializeInHouseAnalyticsWithUser(const std::string& userId) {
    calls_.push_back("ReinitializeInHouseAnalyticsWithUser:" + userId);
}

void KestraneAnalyticsManager::ReinitializeAAMWithUser(const std::string& userId) {
    calls_.push_back("ReinitializeAAMWithUser:" + userId);
}

void KestraneAnalyticsManager::SetUserIDToFlurry(const std::string& userId) {
    calls_.push_back("SetUserIDToFlurry:" + userId);
}

void KestraneAnalyticsManager::TrackUserDataLoading() {
    calls_.push_back("TrackUserDataLoading");
}

void KestraneAnalyticsManager::TrackFacebookShare() {
    calls_.push_back("TrackFacebookShare");
}

void KestraneAnalyticsManager::TrackGameDataLoading() {
    calls_.push_back("TrackGameDataLoading");
}

void KestraneAnalyticsManager::ReinitializeKontagent(const std::string& key, int mode) {
    calls_.push_back("ReinitializeKontagent:" + key + ":" + std::to_string(mode));
}

void KestraneAnalyticsManager::ReinitializeKontagentABUser(const std::string& key, int mode) {
    calls_.push_back("ReinitializeKontagentABUser:" + key + ":" + std::to_string(mode));
}

void KestraneAnalyticsManager::DisableKontagentABUser() {
    calls_.push_back("DisableKontagentABUser");
}

}  // namespace kestrane
