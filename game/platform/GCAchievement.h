#pragma once

#include <map>
#include <mutex>
#include <string>

#include "game/platform/AchievementsClientInterface.h"

namespace oxb {

// Reports achievements as complete to the achievements service. A failed update is sent again, at
// most kMaxResends times for one achievement, then logged and dropped. The service answers on its
// own thread, so the resend count is guarded.
class GCAchievement : public AmazonGames::IUpdateProgressCb {
public:
    static constexpr int kMaxResends = 3;
    static constexpr float kComplete = 100.0f;

    static GCAchievement* GetInstance();

    void UpdateAchievement(const std::string& id);
    void onUpdateProgressCb(AmazonGames::ErrorCode errorCode,
                            const AmazonGames::UpdateProgressResponse* response, int developerTag) override;

    // Resends still allowed to failing updates are forgotten. For tests.
    void Reset();

private:
    GCAchievement() = default;
    ~GCAchievement() override = default;

    std::mutex mutex_;
    std::map<std::string, int> resends_;
};

}  // namespace oxb
