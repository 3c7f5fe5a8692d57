#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace oxb {

// The HUD bar over the lobby and the machines. So far it keeps the achievements waiting for their
// toast, first in first out; the bar itself comes with the shell.
class HUD : public engine::Object {
public:
    static HUD* GetInstance();

    void SetAchievement(const std::string& achievementId);

    const std::vector<std::string>& pendingAchievements() const { return pendingAchievements_; }
    void Reset() { pendingAchievements_.clear(); }

private:
    HUD() = default;
    ~HUD() override = default;

    std::vector<std::string> pendingAchievements_;
};

}  // namespace oxb
