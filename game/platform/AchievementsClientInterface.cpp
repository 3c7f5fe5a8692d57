/*
 * Passes progress reports on to whichever client is installed, with one mutex guarding the shared
 * pointer. A report copies the pointer under the lock and calls the client after releasing it, so
 * a client replaced meanwhile lives until the call returns.
 */
#include "game/platform/AchievementsClientInterface.h"

#include <mutex>

namespace AmazonGames {
namespace {

std::mutex& clientMutex() {
    // Never deleted, so threads still running at process exit find it usable.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::shared_ptr<AchievementsClient>& installed() {
    static auto* client = new std::shared_ptr<AchievementsClient>();
    return *client;
}

}  // namespace

void AchievementsClientInterface::updateProgress(const char* achievementId, float progress,
                                                 IUpdateProgressCb* callback, int developerTag) {
    std::shared_ptr<AchievementsClient> client;
    {
        std::lock_guard<std::mutex> lock(clientMutex());
        client = installed();
    }
    if (client) {
        client->updateProgress(achievementId != nullptr ? achievementId : "", progress, callback,
                               developerTag);
    }
}

std::shared_ptr<AchievementsClient> AchievementsClientInterface::setClient(
    std::shared_ptr<AchievementsClient> client) {
    std::lock_guard<std::mutex> lock(clientMutex());
    // The parameter now holds the previous client, which the caller receives.
    installed().swap(client);
    return client;
}

}  // namespace AmazonGames
