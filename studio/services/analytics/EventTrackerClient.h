/*
 * Declares the calls a tracker must answer, from setup and user id through the session to the
 * single events. KEAdvanceAnalyticsManager needs a user id before StartSession has any effect.
 */
#pragma once

#include <cstdint>
#include <string>

namespace kestrane {

// What the studio analytics manager asks of its event tracker (KEAdvanceAnalyticsManager); tests put
// a recording client in its place through AnalyticsClientFactory.
class EventTrackerClient {
public:
    virtual ~EventTrackerClient() = default;

    virtual void Initialize(const std::string& appId, const std::string& platform, const std::string& userId,
                            const std::string& version, int interval) = 0;
    virtual std::string GetUserId() const = 0;
    virtual void SetUserID(const std::string& userId) = 0;
    // In KEAdvanceAnalyticsManager this turns true with the first effective StartSession and is
    // never cleared.
    virtual bool GetSessionStarted() const = 0;
    // A call made while the user id is empty is dropped, not remembered, by
    // KEAdvanceAnalyticsManager; it has to be repeated once the id is set.
    virtual void StartSession() = 0;

    virtual void TrackStandardEvent(const std::string& name) = 0;
    virtual void TrackLevelUp(int first, int second, int third) = 0;
    virtual void TrackLoadingStart() = 0;
    virtual void TrackLoadingComplete() = 0;
    virtual void TrackActivityStart(const std::string& name, const std::string& text2,
                                    const std::string& text3) = 0;
    virtual void TrackActivityEnd(const std::string& name, long duration, const std::string& text3) = 0;
    virtual void TrackPurchase(const std::string& detail, const std::string& price) = 0;
    virtual void TrackCoinSource(std::int64_t amount) = 0;
    virtual void TrackCoinSink(std::int64_t amount) = 0;
    virtual void TrackSecondarySource(std::int64_t amount) = 0;
    virtual void TrackSecondarySink(std::int64_t amount) = 0;
};

}  // namespace kestrane
