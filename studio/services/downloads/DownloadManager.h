#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Object.h"

namespace kestrane {

// The download queue of icons and pictures: one worker fetches the queued files one at a time into
// the "Download" counterpart of their place in the documents folder ("Assets/X" is fetched as
// "Download/X") and moves each into place when it is whole. A finished file posts
// "DownloadManagerEvent::DownloadCompleted" with its final path, each failed attempt
// "DownloadManagerEvent::DownloadFailed"; a file is tried three times (pictures with "?t=" and the
// time added on the retries) and then dropped. Queue calls are for the GL thread.
class DownloadManager : public engine::Object {
public:
    static DownloadManager* GetInstance();

    // Queues one file unless it exists already or is queued already; true when it was queued. The
    // local path is a full path under the documents folder's "Assets"; any other path is refused
    // with a log line.
    bool AddFilesToDownload(const std::string& address, const std::string& localPath);
    // Starts the worker; ignored while it runs.
    void InitDownLoad();

    bool isRunning() const;
    std::size_t queuedCount() const;
    // Waits for the worker to end, then empties the queue. For tests and shutdown.
    void StopAndForget();

private:
    struct Job {
        std::string address;
        std::string localPath;
        std::string name;  // below "Assets/"
    };

    DownloadManager() = default;
    ~DownloadManager() override;

    void work();
    bool fetch(const Job& job, int attempt);

    mutable std::mutex mutex_;
    std::deque<Job> queue_;
    bool running_ = false;
    std::thread worker_;
};

}  // namespace kestrane
