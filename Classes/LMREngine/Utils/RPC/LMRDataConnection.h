#pragma once

#include <mutex>
#include <string>

#include "engine/base/Object.h"

namespace lumora {

// One JSON-RPC exchange: the GL thread starts it, a detached worker posts the body over HTTP and
// posts the reply text, or a status word, as a notification named after the method. The
// connection holds the only reference to itself; the worker releases it when it is done.
class LMRDataConnection : public engine::Object {
public:
    // GL thread. Drops the call (with a log line) when a call of the same name is in flight;
    // otherwise starts a connection and marks the name in flight.
    static void SendDataToServer(const std::string& url, const std::string& body, const std::string& name);

    LMRDataConnection() = default;
    explicit LMRDataConnection(const std::string& url) : serverURL_(url) {}

    // GL thread: hands a copy of the body to a new detached worker. The GL thread does not touch
    // the connection afterwards.
    void SendData(const std::string& body, const std::string& name);
    // Worker thread: the exchange, ending in exactly one posted notification.
    void MethodForThread(const std::string& body);
    // Any thread: posts a new engine string holding the text under the name.
    static void postNotification(const std::string& name, const std::string& text);
    // Worker thread, last step: the networking clean-up hook, then the connection's release.
    void DistroyLMRDataConnection();

    void setNotificationToBeFired(const std::string& name) { notificationName_ = name; }
    const std::string& getNotificationToBeFired() const { return notificationName_; }
    const std::string& getServerURL() const { return serverURL_; }

    virtual bool getGotData() const;
    virtual void setGotData(bool gotData);
    // Kept for callers that set it; the transport's own time-outs are what apply.
    virtual int getTimeOut() const { return timeOut_; }
    virtual void setTimeOut(int seconds) { timeOut_ = seconds; }
    // Posts "DC_RESPONSE_TIMEOUT" when no reply has arrived yet; nothing calls it.
    void setTimeOutRequest();

private:
    bool gotData_ = false;
    int timeOut_ = 90;
    std::string serverURL_;
    std::string notificationName_;
    mutable std::mutex mutex_;
};

}  // namespace lumora
