#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The achievements service's native interface, as its SDK names it; the service itself is a client
// installed behind it (on the desktop a scripted one).
namespace AmazonGames {

enum ErrorCode : std::int32_t {
    ACHIEVEMENTS_NO_ERROR = 0,
    ACHIEVEMENTS_ERROR_UNRECOGNIZED = 1,
    ACHIEVEMENTS_ERROR_NETWORK = 2,
    ACHIEVEMENTS_ERROR_SERVICE_NOT_READY = 3,
};

struct UpdateProgressResponse {
    std::string achievementId;
    bool isNewlyUnlocked = false;
};

class ICallback {
public:
    virtual ~ICallback() = default;
};

// Answers an updateProgress call, on the service's own thread.
class IUpdateProgressCb : public ICallback {
public:
    virtual void onUpdateProgressCb(ErrorCode errorCode, const UpdateProgressResponse* response,
                                    int developerTag) = 0;
};

// What stands behind the interface.
class AchievementsClient {
public:
    virtual ~AchievementsClient() = default;
    virtual void updateProgress(const std::string& achievementId, float progress, IUpdateProgressCb* callback,
                                int developerTag) = 0;
};

class AchievementsClientInterface {
public:
    AchievementsClientInterface() = delete;

    // Reports progress (0 to 100) of an achievement; the callback answers later. Without a client
    // nothing is sent and no answer comes.
    static void updateProgress(const char* achievementId, float progress, IUpdateProgressCb* callback,
                               int developerTag);

    // Installs the client and returns the one it replaces; null removes it.
    static std::shared_ptr<AchievementsClient> setClient(std::shared_ptr<AchievementsClient> client);
};

}  // namespace AmazonGames
