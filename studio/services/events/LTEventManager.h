#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/services/common/CallWatcher.h"

namespace kestrane {

class LTEMEventVO;

// The limited-time events of the game server ("TimeEventData.getEvents"): fetched by type, filed
// under the type of the reply's last event, their resources downloaded into "LtemResources" (all
// at once, archives unpacked there) and, once on the device, their offers enabled and timed. A
// failed resource is tried again three times per load, after 2, 4 and 8 s; a resource whose
// "checksum" does not match its file counts as failed. "newplayeroffer" events are fetched at most
// once per load. GL thread.
class LTEventManager : public engine::Object {
public:
    static LTEventManager* GetInstance();
    // InitWithPlatform as it is called, for the start-up's test of its order; empty in play.
    static void SetCallWatcherForTesting(CallWatcher::Function watcher);

    virtual engine::Dictionary* getEvents() const { return events_; }
    virtual void setEvents(engine::Dictionary* events) { engine::assignRetained(events_, events); }
    virtual engine::Dictionary* getEnabledEvents() const { return enabledEvents_; }
    virtual void setEnabledEvents(engine::Dictionary* events) {
        engine::assignRetained(enabledEvents_, events);
    }
    virtual const std::string& getUserID() const { return userID_; }
    virtual void setUserID(const std::string& id) { userID_ = id; }
    virtual const std::string& getPlatform() const { return platform_; }
    virtual void setPlatform(const std::string& platform) { platform_ = platform; }
    virtual const std::string& getVersion() const { return version_; }
    virtual void setVersion(const std::string& version) { version_ = version; }
    virtual const std::string& getEventType() const { return eventType_; }
    virtual void setEventType(const std::string& type) { eventType_ = type; }

    // A new load: every event download of the last one is detached, the ids are taken afresh and
    // "LtemResources" starts empty.
    void InitWithPlatform(const std::string& platform, const std::string& version);
    void GetEvents(const std::string& eventType);
    // The documents path of a file in "LtemResources".
    static std::string ResourceFullPath(const std::string& name);
    // The enabled event with the id, or none.
    LTEMEventVO* GetEventData(const std::string& eventId) const;
    // Files the event among the enabled ones under its id (replacing one of the same id).
    void EnableEvent(LTEMEventVO* event);
    void RemoveEvent(const LTEMEventVO* event);

    void GetEventSucess(engine::Object* result);
    void GetEventFailed(engine::Object* payload);
    // Delivered resource outcomes; object: the event.
    void DownloadCompleted(engine::Object* event);
    void DownloadFailed(engine::Object* event);

    // Whether a resource download or its retry is under way.
    bool isDownloading() const { return !downloading_.empty(); }
    // The types asked of GetEvents, in order, also those it did not send.
    const std::vector<std::string>& requestedTypes() const { return requestedTypes_; }
    // For tests: detaches the downloads and forgets every event, id and request.
    void Reset();

private:
    LTEventManager();
    ~LTEventManager() override;

    void DetachDownloads();
    void Retry(LTEMEventVO* event);

    engine::Dictionary* events_ = nullptr;
    engine::Dictionary* enabledEvents_ = nullptr;
    std::string userID_;
    std::string platform_;
    std::string version_;
    std::string eventType_;
    bool newPlayerOffersAsked_ = false;
    std::vector<std::string> requestedTypes_;
    std::vector<LTEMEventVO*> downloading_;  // each holds itself while listed
};

}  // namespace kestrane
