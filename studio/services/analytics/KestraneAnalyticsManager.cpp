#include "studio/services/analytics/KestraneAnalyticsManager.h"

#include <initializer_list>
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

namespace {

std::string joined(std::initializer_list<const std::string*> texts) {
    std::string line;
    for (const std::string* text : texts) {
        line += ':' + *text;
    }
    return line;
}

}  // namespace

void KestraneAnalyticsManager::TrackCheckoutInitiated(const std::string& analyticsName,
                                                      const std::string& analyticsPrice) {
    calls_.push_back("TrackCheckoutInitiated" + joined({&analyticsName, &analyticsPrice}));
}

void KestraneAnalyticsManager::TrackPurchaseValidationStart(const std::string& category,
                                                            const std::string& analyticsName,
                                                            const std::string& analyticsPrice,
                                                            const std::string& transactionId,
                                                            const std::string& coins, const std::string& xp,
                                                            const std::string& tokens) {
    calls_.push_back("TrackPurchaseValidationStart" +
                     joined({&category, &analyticsName, &analyticsPrice, &transactionId, &coins, &xp, &tokens}));
}

void KestraneAnalyticsManager::TrackPurchaseSuccess(const std::string& category, const std::string& analyticsName,
                                                    const std::string& amount, const std::string& transactionId,
                                                    const std::string& analyticsValue, const std::string& coins,
                                                    const std::string& xp, const std::string& tokens) {
    calls_.push_back("TrackPurchaseSuccess" + joined({&category, &analyticsName, &amount, &transactionId,
                                                      &analyticsValue, &coins, &xp, &tokens}));
}

void KestraneAnalyticsManager::TrackPurchaseFailure(const std::string& category, const std::string& analyticsName,
                                                    const std::string& analyticsPrice, const std::string& reason,
                                                    const std::string& coins, const std::string& xp,
                                                    const std::string& tokens, const std::string& error) {
    calls_.push_back("TrackPurchaseFailure" + joined({&category, &analyticsName, &analyticsPrice, &reason, &coins,
                                                      &xp, &tokens, &error}));
}

void KestraneAnalyticsManager::TrackPurchaseCancel(const std::string& category, const std::string& analyticsName,
                                                   const std::string& analyticsPrice, const std::string& coins,
                                                   const std::string& xp, const std::string& tokens,
                                                   const std::string& error) {
    calls_.push_back("TrackPurchaseCancel" +
                     joined({&category, &analyticsName, &analyticsPrice, &coins, &xp, &tokens, &error}));
}

std::string KestraneAnalyticsManager::GetKontagentKey() {
    calls_.push_back("GetKontagentKey");
    return std::string();
}

std::string KestraneAnalyticsManager::GetABUserKontagentKey() {
    calls_.push_back("GetABUserKontagentKey");
    return std::string();
}

std::string KestraneAnalyticsManager::GetABUserKontagentSenterId() {
    calls_.push_back("GetABUserKontagentSenterId");
    return std::string();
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
