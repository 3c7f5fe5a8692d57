#pragma once

namespace kestrane {

// The connectivity poll. The game layer calls UpdateNetworkStatus once per frame; the platform is
// asked only every few calls (its answer crosses into the app's Java part), the last answer is
// kept, and one notification of KENetworkEvents goes out whenever the answer changes. Starts out
// assuming a connection. GL thread only, so the two statics need no lock.
class KENetworkManager {
public:
    KENetworkManager() = delete;

    // Calls between questions while not connected.
    static constexpr int kDisconnectedInterval = 120;
    // The interval of the form without argument.
    static constexpr int kDefaultConnectedInterval = 300;

    // Counts a call and asks the platform once more than `connectedInterval` calls (while
    // connected) or kDisconnectedInterval calls (while not) went by since the last question.
    static void UpdateNetworkStatus(int connectedInterval);
    static void UpdateNetworkStatus() { UpdateNetworkStatus(kDefaultConnectedInterval); }
    // Asks the platform now; posts the gain or the loss when the answer differs from the last.
    static void updateStatus();
    // The last answer; does not ask the platform.
    static bool IsConnected() { return m_isConnectedToNetwork; }

    // Back to the state at start: connected, nothing counted. For tests.
    static void Reset();

private:
    static int m_counter;
    static bool m_isConnectedToNetwork;
};

}  // namespace kestrane
