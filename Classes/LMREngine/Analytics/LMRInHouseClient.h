#pragma once

#include <string>

#include "LMREngine/Analytics/LMRInHouseQueue.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {

class LMRHTTPClient;

// What the studio's in-house client and the framework's twin share: the texts records are made of,
// the queue in its documents file, and the uploads, one at a time, each a frozen batch posted to the
// tracker's URL (HTTPS; a status other than 2xx is no answer) and confirmed by a reply beginning
// "1" under the client's reply notification. GL thread only.
class LMRInHouseClient : public engine::Object {
public:
    ~LMRInHouseClient() override;

    // The queue's items as framework strings, the frozen batch (if any) first.
    virtual engine::Array* getQueueData() const { return queue_.items(); }
    // Replaces the records waiting behind the frozen batch.
    virtual void setQueueData(engine::Array* items) { queue_.replacePending(items); }
    virtual LMRHTTPClient* getPostDataConnection() const { return connection_; }
    // Retains the new connection and releases the old one.
    virtual void setPostDataConnection(LMRHTTPClient* connection);
    virtual std::string getURL() const { return url_; }
    virtual void setURL(const std::string& url) { url_ = url; }
    virtual std::string getUserAgent() const { return userAgent_; }
    virtual void setUserAgent(const std::string& userAgent) { userAgent_ = userAgent; }
    virtual std::string getAppID() const { return appId_; }
    virtual void setAppID(const std::string& appId) { appId_ = appId; }
    virtual std::string getUserID() const { return userId_; }
    virtual void setUserID(const std::string& userId) { userId_ = userId; }
    virtual std::string getPlatform() const { return platform_; }
    virtual void setPlatform(const std::string& platform) { platform_ = platform; }

    // Uploads the next batch, if anything waits and no upload is in flight.
    void ProcessQueue();
    // The reply notification's callback.
    void Response(engine::Object* reply);
    void SaveQueuedData();

    std::size_t queuedRecords() const { return queue_.recordCount(); }
    bool isUploading() const { return connection_ != nullptr; }

protected:
    // Restores the queue from its file and reads the device's user agent.
    LMRInHouseClient(const std::string& fileName, std::string replyNotification, const std::string& logTag);

    // The nine event texts after the client's three: the record's common members, held escaped.
    void addCommonMembers(engine::Dictionary& record, const std::string* const (&values)[9]) const;
    // Queues the record, in the queue's files (its journal) before this returns.
    void queueRecord(const std::string& record);
    // The queue read again from its file, no upload in flight (a new start, for tests).
    void restoreQueue();

private:
    void observeReplies();

    LMRInHouseQueue queue_;
    std::string replyNotification_;
    bool observing_ = false;
    LMRHTTPClient* connection_ = nullptr;
    std::string url_;
    std::string userAgent_;
    std::string appId_;
    std::string userId_;
    std::string platform_;
};

}  // namespace lumora
