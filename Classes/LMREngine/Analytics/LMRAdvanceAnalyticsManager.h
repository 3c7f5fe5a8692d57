#pragma once

#include <string>

#include "LMREngine/Analytics/LMREventTracker.h"

namespace aam {

// The framework's event tracker: the studio's tracker without sessions, which starts at its
// Initialize and runs until the process ends. It keeps its state in its own LocalStorage under the
// same key as the studio's, so the two read and write the same stored state.
class LMRAdvanceAnalyticsManager : public LMREventTracker {
public:
    static LMRAdvanceAnalyticsManager* GetInstance();

    // Refused (logged) once initialised; else configures and starts at once. An empty user id is
    // accepted.
    void Initialize(const std::string& appId, const std::string& platform, const std::string& userId,
                    const std::string& version, int interval);

private:
    LMRAdvanceAnalyticsManager();
    ~LMRAdvanceAnalyticsManager() override = default;
};

}  // namespace aam
