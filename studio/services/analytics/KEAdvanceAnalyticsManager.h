#pragma once

#include <string>

#include "LMREngine/Analytics/LMREventTracker.h"
#include "studio/services/analytics/KEAnalyticsEvent.h"

namespace lumora {
class LMRHTTPClient;
}

namespace kestrane {

// The studio's event tracker (the workings are aam::LMREventTracker's): configured by Initialize,
// started once by the first StartSession with a user id, then running until the process ends.
class KEAdvanceAnalyticsManager : public aam::LMREventTracker {
public:
    KEAdvanceAnalyticsManager();
    ~KEAdvanceAnalyticsManager() override;

    virtual lumora::LMRHTTPClient* getPostDataConnection() const { return dataConnection_; }
    virtual void setPostDataConnection(lumora::LMRHTTPClient* connection);
    virtual lumora::LMRHTTPClient* getPostTimeConnection() const { return timeConnection_; }
    virtual void setPostTimeConnection(lumora::LMRHTTPClient* connection);

    // Refused (logged) once started; else keeps the texts and interval and makes a session id.
    void Initialize(const std::string& appId, const std::string& platform, const std::string& userId,
                    const std::string& version, int interval);
    // With a user id, once: restores the stored state, starts the report timer and the time
    // exchange, queues APPSTARTUP.
    void StartSession();
    bool GetSessionStarted() const { return sessionStarted_; }

private:
    void holdTimeConnection(lumora::LMRHTTPClient* connection) override { setPostTimeConnection(connection); }
    void holdDataConnection(lumora::LMRHTTPClient* connection) override { setPostDataConnection(connection); }

    bool sessionStarted_ = false;
    lumora::LMRHTTPClient* dataConnection_ = nullptr;
    lumora::LMRHTTPClient* timeConnection_ = nullptr;
};

}  // namespace kestrane
