#include "studio/services/analytics/KestraneAnalyticsManager.h"

#include <string>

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

void KestraneAnalyticsManager::TrackFacebookInvite(int invited) {
    calls_.push_back("TrackFacebookInvite:" + std::to_string(invited));
}

void KestraneAnalyticsManager::TrackKontagentEvent(const std::string& category, const std::string& subcategory,
                                                   const std::string& kind, const std::string& action,
                                                   const std::string& level, const std::string& value,
                                                   const std::string& extra) {
    calls_.push_back("TrackKontagentEvent:" + category + ":" + subcategory + ":" + kind + ":" + action + ":" + level +
                     ":" + value + ":" + extra);
}

void KestraneAnalyticsManager::TrackGameDataLoading() {
    calls_.push_back("TrackGameDataLoading");
}

void KestraneAnalyticsManager::SetVersion(const std::string& version) {
    calls_.push_back("SetVersion:" + version);
}

void KestraneAnalyticsManager::StartSession() {
    calls_.push_back("StartSession");
}

void KestraneAnalyticsManager::StopSession() {
    calls_.push_back("StopSession");
}

void KestraneAnalyticsManager::TrackStartGameLoading() {
    calls_.push_back("TrackStartGameLoading");
}

void KestraneAnalyticsManager::TrackFinishGameLoading() {
    calls_.push_back("TrackFinishGameLoading");
}

void KestraneAnalyticsManager::TrackFBLoginSuccess() {
    calls_.push_back("TrackFBLoginSuccess");
}

void KestraneAnalyticsManager::TrackProductLoadFailed() {
    calls_.push_back("TrackProductLoadFailed");
}

std::string KestraneAnalyticsManager::GetKontagentSenterId() {
    calls_.push_back("GetKontagentSenterId");
    std::string id;
    const std::string prefix = "ReinitializeInHouseAnalyticsWithUser:";
    for (const std::string& call : calls_) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            id = call.substr(prefix.size());
        }
    }
    return id;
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
