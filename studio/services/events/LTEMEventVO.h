#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "LMREngine/Timers/LMRTimer.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/services/downloads/RemoteDownloader.h"
#include "studio/services/downloads/RemoteDownloaderResponse.h"
#include "studio/services/events/InAppOfferVO.h"

namespace kestrane {

// One limited-time event as the game server sent it: its keys, the download of its resource into
// "LtemResources" and its offer. The event holds itself from the start of its download until the
// download's last outcome was handled on the GL thread, so its result always has a receiver; a
// detached download (a new load) reports nothing and enables nothing.
//
// GL thread, except the two delegate calls, which only post the outcome.
class LTEMEventVO : public engine::Object, public RemoteDownloaderResponse {
public:
    // Tries of a failed resource per load after the first, waiting 2, 4 and 8 s before each.
    static constexpr int kRetries = 3;
    static constexpr double kFirstRetryDelaySeconds = 2.0;

    LTEMEventVO() = default;

    // One new event per element, in order, up to the first missing or non-dictionary one; an
    // empty array for none. The array belongs to the current frame.
    static engine::Array* CreateEventsArray(const engine::Array* events);

    virtual engine::Dictionary* getParameters() const { return parameters_; }
    virtual void setParameters(engine::Dictionary* parameters) {
        engine::assignRetained(parameters_, parameters);
    }
    virtual RemoteDownloader* getDownloader() const { return downloader_; }
    virtual void setDownloader(RemoteDownloader* downloader);
    virtual InAppOfferVO* getInAppOfferVO() const { return offer_; }
    virtual void setInAppOfferVO(InAppOfferVO* offer) { engine::assignRetained(offer_, offer); }
    virtual bool getCanUseEvent() const { return canUseEvent_; }
    virtual const std::string& getFileLocalPath() const { return fileLocalPath_; }

    // Worker thread.
    void DownloadCompleted(const std::string& path) override;
    void DownloadFailed(const std::string& path) override;

    // Keeps the dictionary, reads the event's keys and makes its offer from "data".
    void InitWithDictionary(engine::Dictionary* event);
    int GetPurchaseCartType() const { return offer_ ? offer_->GetPurchaseCartType() : 0; }

    // Starts the resource's download; nothing without an address, and nothing (but an error
    // report) when the address's file name is not one plain segment.
    void StartDownload();
    // The resource arrived and was checked: unpacks an archive beside it and enables the offer.
    // False when the archive does not unpack.
    bool DownLoadCompleted();

    // The manager's side of a delivered outcome: false when it belongs to a detached download,
    // which then only lets the event go.
    bool TakeOutcome();
    // Whether the arrived file matches a "checksum" of 32 hex digits, without regard to case; an
    // empty checksum is not checked.
    bool ChecksumMatches() const;
    // After a failed try: schedules the next one, or, when the retries are used up, reports the
    // address once and lets the event go. True when another try is scheduled.
    bool RetryLater();
    // Ends the download and any pending retry without a report and lets the event go.
    void DetachDownload();
    bool isDownloading() const { return holding_; }
    int failedTries() const { return failedTries_; }
    lumora::LMRTimer* retryTimer() const { return retryTimer_; }

    // Typed readers of one key of the parameters; a missing key gives the kind's zero, and a
    // missing container a new empty one stored under the key.
    bool BoolValue(const std::string& key) const;
    int IntValue(const std::string& key) const;
    float FloatValue(const std::string& key) const;
    double DoubleValue(const std::string& key) const;
    std::int64_t LongLongValue(const std::string& key) const;
    std::string StringValue(const std::string& key) const;
    engine::Dictionary* DictionaryValue(const std::string& key);
    engine::Array* ArrayValue(const std::string& key);

    const std::string& getAssetUrl() const { return assetUrl_; }
    const std::string& getChecksum() const { return checksum_; }
    engine::Dictionary* getData() const { return data_; }
    // Seconds the event had left at the server's reply.
    long long getRemainingTime() const { return remainingTime_; }
    const std::string& getEventId() const { return eventId_; }
    const std::string& getType() const { return type_; }
    const std::string& getUserType() const { return userType_; }
    const std::string& getTags() const { return tags_; }

protected:
    ~LTEMEventVO() override;

private:
    void Post(const std::string& name);
    void ReleaseHold();
    void SetRetryTimer(lumora::LMRTimer* timer);

    engine::Dictionary* parameters_ = nullptr;
    RemoteDownloader* downloader_ = nullptr;
    InAppOfferVO* offer_ = nullptr;
    bool canUseEvent_ = false;
    std::string fileLocalPath_;

    std::string assetUrl_;
    std::string checksum_;
    engine::Dictionary* data_ = nullptr;  // held by the parameters
    long long remainingTime_ = 0;
    std::string eventId_;
    std::string type_;
    std::string userType_;
    std::string tags_;

    bool holding_ = false;               // the event's reference on itself for its download
    bool detached_ = false;              // the running download's outcome counts for nothing
    std::atomic<bool> reported_{false};  // the running download posted its outcome
    int failedTries_ = 0;
    lumora::LMRTimer* retryTimer_ = nullptr;
};

}  // namespace kestrane
