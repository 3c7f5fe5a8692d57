#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace oxb {

// The HUD bar over the lobby and the machines, made on first use and kept for the run. So far it
// keeps the achievements waiting for their toast, first in first out, and the collect button's
// flag (its changes recorded in the stand-in journal); the bar itself comes with the shell.
class HUD : public engine::Object {
public:
    static HUD* GetInstance();

    void SetAchievement(const std::string& achievementId);

    bool getIsCollectButtonActive() const { return isCollectButtonActive_; }
    void setIsCollectButtonActive(bool active);

    const std::vector<std::string>& pendingAchievements() const { return pendingAchievements_; }
    void Reset() {
        pendingAchievements_.clear();
        isCollectButtonActive_ = false;
    }

private:
    HUD() = default;
    ~HUD() override = default;

    std::vector<std::string> pendingAchievements_;
    bool isCollectButtonActive_ = false;
};

}  // namespace oxb
