/*
 * Polls connectivity at a pace counted in calls, not time, and tells observers only when the
 * answer changes.
 */
#include "studio/services/loading/KENetworkManager.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/platform/KEGenericUtils.h"

namespace kestrane {

int KENetworkManager::m_counter = 0;
bool KENetworkManager::m_isConnectedToNetwork = true;

void KENetworkManager::UpdateNetworkStatus(int connectedInterval) {
    ++m_counter;
    const int interval = m_isConnectedToNetwork ? connectedInterval : kDisconnectedInterval;
    // With an interval of 300, calls 1 to 300 only count and the 301st asks; while disconnected,
    // the 121st does.
    if (m_counter <= interval) {
        return;
    }
    updateStatus();
    // Cleared only here and in Reset, so a direct updateStatus call does not shift the poll's
    // rhythm.
    m_counter = 0;
}

void KENetworkManager::updateStatus() {
    const bool connected = KEGenericUtils::GetInstance()->IsConnectedToNetwork();
    if (connected == m_isConnectedToNetwork) {
        return;
    }
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        connected ? KENetworkEvents::NetworkConnectionGain() : KENetworkEvents::NetworkConnectionLost());
    m_isConnectedToNetwork = connected;
}

void KENetworkManager::Reset() {
    m_counter = 0;
    m_isConnectedToNetwork = true;
}

}  // namespace kestrane
