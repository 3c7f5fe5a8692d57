#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "studio/services/downloads/DownloadHolder.h"
#include "studio/services/downloads/RemoteDownloaderResponse.h"

namespace kestrane {

// The download queue of icons and pictures: the queued files are fetched one at a time through
// RemoteDownloader into the "Download" counterpart of their place ("Assets/X" arrives as
// "Download/X", through its ".part") and the app's Java part moves each into place once it is
// whole. A file in place posts "DownloadManagerEvent::DownloadCompleted" with its path under
// "Assets"; each failed attempt (the move included) "DownloadManagerEvent::DownloadFailed" with
// its path under "Download". A file is tried three times, pictures with "?t=" and the time on the
// second and third, and then given up; the queue running empty posts
// "DownloadManagerEvent::NoMoreFilesToDownload".
//
// GL thread, except the two delegate calls, which only post the outcome to the next frame.
class DownloadManager : public engine::Object, public RemoteDownloaderResponse {
public:
    static constexpr int kAttempts = 3;

    static DownloadManager* GetInstance();

    virtual engine::Array* getFilesToDownload() const { return filesToDownload_; }
    virtual void setFilesToDownload(engine::Array* files) { engine::assignRetained(filesToDownload_, files); }
    // Worker thread.
    void DownloadCompleted(const std::string& path) override;
    void DownloadFailed(const std::string& path) override;

    // Queues one file unless it exists already or is queued already; true when it was queued. The
    // local path is a full path under the documents folder's "Assets/" whose segments are plain
    // names; any other path is refused with a log line.
    bool AddFilesToDownload(const std::string& address, const std::string& localPath);
    // Starts a run of the queue; ignored while one is under way.
    void InitDownLoad();
    // Starts the head file, or ends the run when the queue is empty.
    void StartDownload();
    // No new attempt starts while paused; a start asked meanwhile waits for ResumeDownload.
    void PauseDownload();
    void ResumeDownload();

    bool isRunning() const { return running_; }
    bool isPaused() const { return paused_; }
    std::size_t queuedCount() const { return filesToDownload_->count(); }
    // Detaches every download and empties the queue. For tests and shutdown.
    void StopAndForget();

    // "<documents>/Assets/X" <-> "<documents>/Download/X", by the prefix alone; empty for a path
    // without it.
    static std::string DownloadPathFor(const std::string& assetsPath);
    static std::string AssetsPathFor(const std::string& downloadPath);

private:
    DownloadManager();
    ~DownloadManager() override;

    void CompletionDelivered(engine::Object* path);
    void FailureDelivered(engine::Object* path);
    // A failed attempt of the head file: its notice, then another attempt or the next file.
    void AttemptFailed(const std::string& path);
    // The head holder when the outcome is its own; a leftover of a forgotten download is not.
    DownloadHolder* HeadFor(const std::string& path) const;
    void RemoveHead();

    engine::Array* filesToDownload_ = nullptr;
    int failureCount_ = 0;
    bool running_ = false;
    bool paused_ = false;
    bool startPending_ = false;
};

}  // namespace kestrane
