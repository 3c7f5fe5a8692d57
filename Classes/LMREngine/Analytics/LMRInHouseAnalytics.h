#pragma once

#include <string>

#include "LMREngine/Analytics/LMRInHouseClient.h"

namespace lumora {

// The framework's in-house analytics client: the studio client's queue, batches and replies
// (LMRInHouseClient) without sessions, counter or version. Its records have twelve members, "app_id"
// to "other"; its queue file is "LMRInHouseAnalyticsDataQueue.json". From its first use it uploads
// every 30 s until the process ends. GL thread only.
class LMRInHouseAnalytics : public LMRInHouseClient {
public:
    static constexpr const char* kQueueFileName = "LMRInHouseAnalyticsDataQueue.json";
    static constexpr const char* kResponseNotification = "LMRInHouseAnalytics::Response";
    static constexpr double kUploadIntervalSeconds = 30.0;

    // Made on first use: the queue restored, replies observed and the 30 s cycle started.
    static LMRInHouseAnalytics* GetInStance();

    // Logs "user id %s", then sets the four texts.
    static void Initialize(const std::string& appId, const std::string& userId, const std::string& platform,
                           const std::string& url);
    static void SetServerUrl(const std::string& url);
    static void TrackInhouseAnalytics(const std::string& category, const std::string& action,
                                      const std::string& label, const std::string& value1,
                                      const std::string& value2, const std::string& value3,
                                      const std::string& coins, const std::string& xp,
                                      const std::string& other);

    void initialize(const std::string& appId, const std::string& userId, const std::string& platform,
                    const std::string& url);
    void trackInhouseAnalytics(const std::string& category, const std::string& action,
                               const std::string& label, const std::string& value1, const std::string& value2,
                               const std::string& value3, const std::string& coins, const std::string& xp,
                               const std::string& other);

    // The queue read again from its file, no upload in flight. For tests (a new start).
    void RestoreForTesting() { restoreQueue(); }

private:
    LMRInHouseAnalytics();
    ~LMRInHouseAnalytics() override = default;
};

}  // namespace lumora
