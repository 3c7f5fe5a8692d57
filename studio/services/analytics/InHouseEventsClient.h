#pragma once

#include <string>

namespace kestrane {

// What the studio analytics manager asks of its in-house client (KEInHouseAnalytics); tests put a
// recording client in its place through AnalyticsClientFactory.
class InHouseEventsClient {
public:
    virtual ~InHouseEventsClient() = default;

    virtual void Initialize(const std::string& appId, const std::string& userId, const std::string& platform,
                            const std::string& url, const std::string& version) = 0;
    virtual void setVersion(const std::string& version) = 0;
    virtual std::string GetUserId() const = 0;
    virtual void SetUserID(const std::string& userId) = 0;
    virtual bool GetSessionStarted() const = 0;
    virtual void StartSession() = 0;
    virtual void StopSession() = 0;
    virtual void TrackInhouseAnalytics(const std::string& category, const std::string& action,
                                       const std::string& label, const std::string& value1,
                                       const std::string& value2, const std::string& value3,
                                       const std::string& coins, const std::string& xp,
                                       const std::string& other) = 0;
};

}  // namespace kestrane
