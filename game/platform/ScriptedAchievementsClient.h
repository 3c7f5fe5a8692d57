#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/platform/AchievementsClientInterface.h"

namespace oxb {

// The achievements service on the desktop: each update is recorded and answered on a thread of the
// client's own, as the SDK's thread would, with the next scripted error code (no error once the
// script is used up).
class ScriptedAchievementsClient : public AmazonGames::AchievementsClient {
public:
    struct Update {
        std::string achievementId;
        float progress;
        int developerTag;
    };

    ScriptedAchievementsClient();
    // Answers what is still waiting, then ends its thread.
    ~ScriptedAchievementsClient() override;

    void scriptErrors(const std::vector<AmazonGames::ErrorCode>& codes);
    void updateProgress(const std::string& achievementId, float progress,
                        AmazonGames::IUpdateProgressCb* callback, int developerTag) override;

    // Waits until every update sent so far, and those its answers sent again, have been answered.
    void waitUntilIdle();
    std::vector<Update> updates() const;

private:
    struct Pending {
        std::string achievementId;
        AmazonGames::IUpdateProgressCb* callback;
        int developerTag;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable signal_;
    std::deque<AmazonGames::ErrorCode> script_;
    std::deque<Pending> pending_;
    std::vector<Update> updates_;
    bool answering_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace oxb
