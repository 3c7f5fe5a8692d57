#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/AutoreleasePool.h"

namespace testing_support {

// Runs frames (delivery, then the end of the frame) until `done` holds; false when `timeoutMs`
// ran out first. Header-only: the suites that use it link the framework.
inline bool pumpFramesUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Frames for a while, to show that nothing more arrives.
inline void pumpFramesFor(int milliseconds) {
    pumpFramesUntil([] { return false; }, milliseconds);
}

}  // namespace testing_support
