/*
 * Plays the achievements service with one worker thread and a script of error codes.
 * updateProgress records and queues each request under mutex_, and run takes them in arrival
 * order, pairs each with the next scripted code and calls back with the mutex released. The worker
 * and waitUntilIdle sleep on the same condition variable, so each wake-up uses notify_all.
 */
#include "game/platform/ScriptedAchievementsClient.h"

namespace oxb {

// thread_ is declared last in the class, so the mutex, the queues and the flags exist before run
// touches them.
ScriptedAchievementsClient::ScriptedAchievementsClient() : thread_(&ScriptedAchievementsClient::run, this) {}

ScriptedAchievementsClient::~ScriptedAchievementsClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    signal_.notify_all();
    thread_.join();
}

void ScriptedAchievementsClient::scriptErrors(const std::vector<AmazonGames::ErrorCode>& codes) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.assign(codes.begin(), codes.end());
}

void ScriptedAchievementsClient::updateProgress(const std::string& achievementId, float progress,
                                                AmazonGames::IUpdateProgressCb* callback, int developerTag) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        updates_.push_back({achievementId, progress, developerTag});
        pending_.push_back({achievementId, callback, developerTag});
    }
    signal_.notify_all();
}

void ScriptedAchievementsClient::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    signal_.wait(lock, [this] { return pending_.empty() && !answering_; });
}

std::vector<ScriptedAchievementsClient::Update> ScriptedAchievementsClient::updates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_;
}

void ScriptedAchievementsClient::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        signal_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        // An empty queue here means stopping_ ended the wait, so a stop with requests waiting
        // answers those first.
        if (pending_.empty()) {
            return;
        }
        const Pending next = pending_.front();
        pending_.pop_front();
        AmazonGames::ErrorCode code = AmazonGames::ACHIEVEMENTS_NO_ERROR;
        if (!script_.empty()) {
            code = script_.front();
            script_.pop_front();
        }
        // Covers the time when pending_ is already empty but the callback still runs; without it
        // waitUntilIdle could return too early.
        answering_ = true;
        // The callback may send another update, and updateProgress locks this same non-recursive
        // mutex.
        lock.unlock();
        const AmazonGames::UpdateProgressResponse response{next.achievementId, false};
        if (next.callback != nullptr) {
            next.callback->onUpdateProgressCb(code, &response, next.developerTag);
        }
        lock.lock();
        answering_ = false;
        signal_.notify_all();
    }
}

}  // namespace oxb
