/*
 * Adds session control and ownership of two HTTP connections to the inherited tracker. Initialize
 * hands over the settings, and StartSession then starts the tracker at most once.
 */
#include "studio/services/analytics/KEAdvanceAnalyticsManager.h"

#include "LMREngine/Utils/Network/LMRHTTPClient.h"

namespace kestrane {

KEAdvanceAnalyticsManager::KEAdvanceAnalyticsManager() : aam::LMREventTracker(LocalStorage::GetInstance()) {}

KEAdvanceAnalyticsManager::~KEAdvanceAnalyticsManager() {
    // Passing null drops the reference held on each connection.
    setPostDataConnection(nullptr);
    setPostTimeConnection(nullptr);
}

void KEAdvanceAnalyticsManager::setPostDataConnection(lumora::LMRHTTPClient* connection) {
    engine::assignRetained(dataConnection_, connection);
}

void KEAdvanceAnalyticsManager::setPostTimeConnection(lumora::LMRHTTPClient* connection) {
    engine::assignRetained(timeConnection_, connection);
}

void KEAdvanceAnalyticsManager::Initialize(const std::string& appId, const std::string& platform,
                                           const std::string& userId, const std::string& version,
                                           int interval) {
    if (refuseReinitialising()) {
        return;
    }
    configure(appId, platform, userId, version, interval);
}

void KEAdvanceAnalyticsManager::StartSession() {
    // Leaving without a user id keeps the flag false, so a later call can still start the session.
    if (sessionStarted_ || GetUserId().empty()) {
        return;
    }
    // Set before start(), so a nested StartSession call would return at once.
    sessionStarted_ = true;
    start();
}

}  // namespace kestrane
