/*
 * Runs limited-time events from the server request to the enabled offer. InitWithPlatform must
 * come first, as it sets the ids that GetEvents sends and prepares the resource folder. A reply
 * reaches GetEventSucess, which files the events and starts their downloads; the outcomes come
 * back as notifications to DownloadCompleted or DownloadFailed, which enable the event or pass it
 * to Retry. The downloading_ list ties these steps together: an event is on it while its download
 * or a retry is pending, and DetachDownloads cuts the listed ones off before a new load, a reset
 * or destruction.
 */
#include "studio/services/events/LTEventManager.h"

#include <algorithm>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "studio/services/common/CallWatcher.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEMEvents.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace kestrane {
namespace {

kestrane::CallWatcher& CallsWatcher() {
    static kestrane::CallWatcher watcher;
    return watcher;
}

using lumora::LMRFileSaverAdapter;

constexpr const char* kTag = "LTEventManager";
constexpr const char* kFolder = "LtemResources";
constexpr const char* kNewPlayerOffer = "newplayeroffer";

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

}  // namespace

LTEventManager* LTEventManager::GetInstance() {
    static LTEventManager* manager = new LTEventManager();
    return manager;
}

// The two dictionaries keep the reference that new gives them, which the destructor drops by
// setting them to null. Observing starts here, so download outcomes are heard from the first fetch
// on.
LTEventManager::LTEventManager()
    : events_(new engine::Dictionary()), enabledEvents_(new engine::Dictionary()) {
    centre()->addObserver(this, &LTEventManager::DownloadCompleted,
                          LTEMEvents::LTEMResourceDownloadCompleted());
    centre()->addObserver(this, &LTEventManager::DownloadFailed, LTEMEvents::LTEMResourceDownloadFailed());
}

LTEventManager::~LTEventManager() {
    centre()->removeObserver(this, LTEMEvents::LTEMResourceDownloadCompleted());
    centre()->removeObserver(this, LTEMEvents::LTEMResourceDownloadFailed());
    // With the observers gone, no outcome can call back into the manager while its downloads are
    // cut off and its dictionaries released.
    DetachDownloads();
    setEvents(nullptr);
    setEnabledEvents(nullptr);
}

void LTEventManager::DetachDownloads() {
    std::vector<LTEMEventVO*> running;
    // The swap empties the list before any event is called, so isDownloading() is already false
    // and a change to downloading_ during DetachDownload cannot upset this loop.
    running.swap(downloading_);
    for (LTEMEventVO* event : running) {
        event->DetachDownload();
    }
}

void LTEventManager::SetCallWatcherForTesting(CallWatcher::Function watcher) {
    CallsWatcher().Set(std::move(watcher));
}

void LTEventManager::InitWithPlatform(const std::string& platform, const std::string& version) {
    // The start-up's test keeps the manager's place among the loading's steps.
    CallsWatcher().Notify([&] { return "LTEventManager::InitWithPlatform " + platform + " " + version; });
    // A download of the last load must land nowhere once the folder is emptied.
    DetachDownloads();
    newPlayerOffersAsked_ = false;
    userID_ = KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    engine::log(engine::LogPriority::Debug, kTag, "user id %s", userID_.c_str());
    platform_ = platform;
    version_ = version;
    LMRFileSaverAdapter::RemoveFileInDocuments(kFolder);
    LMRFileSaverAdapter::CreateFolderInPath(LMRFileSaverAdapter::GetFilePathInDocuments(kFolder));
}

void LTEventManager::GetEvents(const std::string& eventType) {
    requestedTypes_.push_back(eventType);
    if (eventType == kNewPlayerOffer) {
        // Asked for by the manager on an empty "popup" reply and by the game state on a "popup"
        // one; a reply filed under "popup" must not ask again.
        if (newPlayerOffersAsked_) {
            engine::log(engine::LogPriority::Debug, kTag, "newplayeroffer events were asked for this load");
            return;
        }
        newPlayerOffersAsked_ = true;
    }
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &LTEventManager::GetEventSucess, this, &LTEventManager::GetEventFailed,
        "TimeEventData.getEvents", eventType.c_str(), userID_.c_str(), platform_.c_str(), version_.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
    // Remembers the last type sent, which GetEventSucess consults on an empty reply. A request
    // turned away above returns earlier and leaves this value as it was.
    eventType_ = eventType;
}

std::string LTEventManager::ResourceFullPath(const std::string& name) {
    return LMRFileSaverAdapter::GetFilePathInDocuments(std::string(kFolder) + "/" + name);
}

LTEMEventVO* LTEventManager::GetEventData(const std::string& eventId) const {
    return dynamic_cast<LTEMEventVO*>(enabledEvents_->objectForKey(eventId));
}

void LTEventManager::EnableEvent(LTEMEventVO* event) {
    enabledEvents_->setObject(event, event->getEventId());
}

void LTEventManager::RemoveEvent(const LTEMEventVO* event) {
    if (event) {
        enabledEvents_->removeObjectForKey(event->getEventId());
    }
}

void LTEventManager::GetEventSucess(engine::Object* result) {
    const auto* reply = dynamic_cast<const engine::Dictionary*>(result);
    const auto* list = reply ? dynamic_cast<const engine::Array*>(reply->objectForKey("events")) : nullptr;
    engine::Array* events = LTEMEventVO::CreateEventsArray(list);
    if (events->empty()) {
        // An empty "popup" reply falls back to new-player offers. The nested GetEvents sets
        // eventType_ to "newplayeroffer", so an empty reply to that request asks for nothing more.
        // NoEvents is posted in either case.
        if (eventType_ == "popup") {
            GetEvents(kNewPlayerOffer);
        }
        centre()->postNotification(LTEventManagerEvents::NoEvents());
        return;
    }
    // The whole reply is filed under its last event's type.
    const std::string type = static_cast<LTEMEventVO*>(events->lastObject())->getType();
    // For a reply with an event of type "a" and then one of type "b", both land under "b",
    // replacing the array filed there before.
    events_->setObject(events, type);
    centre()->postNotification(LTEventManagerEvents::EventsFetched(),
                               lumora::LMRString::createWithString(type));
    engine::log(engine::LogPriority::Debug, kTag, "LTEventManager::InitDownloadManager");
    for (engine::Object* entry : *events) {
        auto* event = static_cast<LTEMEventVO*>(entry);
        event->StartDownload();
        // Lists an event only if StartDownload left it downloading, and only once, so the single
        // erase in Retry is enough to take it off.
        if (event->isDownloading() &&
            std::find(downloading_.begin(), downloading_.end(), event) == downloading_.end()) {
            downloading_.push_back(event);
        }
    }
}

void LTEventManager::GetEventFailed(engine::Object*) {
    centre()->postNotification(LTEventManagerEvents::EventFetchingFailed());
}

void LTEventManager::DownloadCompleted(engine::Object* object) {
    auto* event = dynamic_cast<LTEMEventVO*>(object);
    if (!event || !event->TakeOutcome()) {
        return;
    }
    if (!event->ChecksumMatches()) {
        engine::log(engine::LogPriority::Warn, kTag, "%s does not match its checksum",
                    event->getFileLocalPath().c_str());
        LMRFileSaverAdapter::RemoveFileInDocuments(
            std::string(kFolder) + "/" + lumora::LMRString::getLastPathComponent(event->getFileLocalPath()));
        Retry(event);
        return;
    }
    centre()->postNotification(LTEventManagerEvents::EventDownloaded());
    // Enabled before DownLoadCompleted runs, and taken back if that returns false. The event is
    // also off the list by then, so Retry has to put it back for another attempt.
    EnableEvent(event);
    downloading_.erase(std::remove(downloading_.begin(), downloading_.end(), event), downloading_.end());
    if (!event->DownLoadCompleted()) {
        RemoveEvent(event);
        Retry(event);
    }
}

void LTEventManager::DownloadFailed(engine::Object* object) {
    auto* event = dynamic_cast<LTEMEventVO*>(object);
    if (event && event->TakeOutcome()) {
        Retry(event);
    }
}

void LTEventManager::Retry(LTEMEventVO* event) {
    // Handles both starting points: after a failed checksum or download the event is normally
    // still listed, while after a failed DownLoadCompleted it has been erased. The list ends up
    // holding it exactly when RetryLater grants another attempt.
    const bool again = event->RetryLater();
    auto listed = std::find(downloading_.begin(), downloading_.end(), event);
    if (again && listed == downloading_.end()) {
        downloading_.push_back(event);
    } else if (!again && listed != downloading_.end()) {
        downloading_.erase(listed);
    }
}

void LTEventManager::Reset() {
    DetachDownloads();
    events_->removeAllObjects();
    enabledEvents_->removeAllObjects();
    userID_.clear();
    platform_.clear();
    version_.clear();
    eventType_.clear();
    newPlayerOffersAsked_ = false;
    requestedTypes_.clear();
}

}  // namespace kestrane
