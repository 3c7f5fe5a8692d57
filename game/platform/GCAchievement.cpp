/*
 * Sends completion updates and repeats failed ones from within the service's answer, counting the
 * resends by achievement id under the mutex.
 */
#include "game/platform/GCAchievement.h"

#include "engine/platform/Log.h"

namespace oxb {

GCAchievement* GCAchievement::GetInstance() {
    static GCAchievement* instance = new GCAchievement();  // the service may answer while the process ends
    return instance;
}

void GCAchievement::UpdateAchievement(const std::string& id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A new request starts with the full number of resends, whatever earlier failures used up.
        resends_.erase(id);
    }
    AmazonGames::AchievementsClientInterface::updateProgress(id.c_str(), kComplete, this, 0);
}

void GCAchievement::onUpdateProgressCb(AmazonGames::ErrorCode errorCode,
                                       const AmazonGames::UpdateProgressResponse* response, int) {
    const std::string id = response != nullptr ? response->achievementId : std::string();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (errorCode == AmazonGames::ACHIEVEMENTS_NO_ERROR) {
            resends_.erase(id);
            return;
        }
        int& sent = resends_[id];
        // Failures one to three raise the count to 1, 2 and 3 and send again; the fourth finds 3
        // and gives up.
        if (sent >= kMaxResends) {
            resends_.erase(id);
            engine::log(engine::LogPriority::Error, "GCAchievement",
                        "achievement %s still fails (error %d) after %d resends: dropped", id.c_str(),
                        static_cast<int>(errorCode), kMaxResends);
            return;
        }
        ++sent;
    }
    // Sent after the lock is released: a client answering within the call would otherwise lock the
    // same mutex twice.
    AmazonGames::AchievementsClientInterface::updateProgress(id.c_str(), kComplete, this, 0);
}

void GCAchievement::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    resends_.clear();
}

}  // namespace oxb
