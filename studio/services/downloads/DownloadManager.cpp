#include "studio/services/downloads/DownloadManager.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "studio/services/downloads/DownloadManagerEvent.h"

namespace kestrane {
namespace {

using lumora::LMRFileSaverAdapter;

constexpr const char* kTag = "DownloadManager";
constexpr int kAttempts = 3;

bool isPicture(const std::string& path) {
    const std::string extension =
        lumora::LMRString::toLower(lumora::LMRString::getFileExtensionFromPath(path));
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}

// From the worker: the notification takes its own reference on the path; nothing is autoreleased
// off the GL thread.
void post(const std::string& name, const std::string& path) {
    auto* text = new engine::String(path);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, text);
    text->release();
}

}  // namespace

DownloadManager* DownloadManager::GetInstance() {
    static DownloadManager* manager = new DownloadManager();
    return manager;
}

DownloadManager::~DownloadManager() {
    StopAndForget();
}

bool DownloadManager::AddFilesToDownload(const std::string& address, const std::string& localPath) {
    if (LMRFileSaverAdapter::FileExistAtPath(localPath)) {
        return false;
    }
    const std::string assets = LMRFileSaverAdapter::GetFilePathInDocuments("Assets/");
    const std::string name =
        localPath.rfind(assets, 0) == 0 ? localPath.substr(assets.size()) : std::string();
    if (!engine::DocumentsFolder::isSafeRelativeName(name)) {
        engine::log(engine::LogPriority::Error, kTag, "refused the download path \"%s\"", localPath.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Job& queued : queue_) {
        if (queued.localPath == localPath) {
            return false;
        }
    }
    queue_.push_back({address, localPath, name});
    return true;
}

void DownloadManager::InitDownLoad() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        return;
    }
    if (queue_.empty()) {
        engine::log(engine::LogPriority::Debug, kTag, "No More Files to download");
        return;
    }
    if (worker_.joinable()) {
        worker_.join();  // a worker that has just finished
    }
    running_ = true;
    worker_ = std::thread(&DownloadManager::work, this);
}

bool DownloadManager::isRunning() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

std::size_t DownloadManager::queuedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void DownloadManager::StopAndForget() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The worker takes no new file once the queue is empty.
        queue_.clear();
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
}

void DownloadManager::work() {
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) {
                running_ = false;
                engine::log(engine::LogPriority::Debug, kTag, "No More Files to download");
                return;
            }
            job = queue_.front();
        }
        bool done = false;
        for (int attempt = 0; attempt < kAttempts && !done; ++attempt) {
            done = fetch(job, attempt);
            if (done || attempt == kAttempts - 1) {
                // Off the queue before the news goes out: a pass that hears it may queue the file
                // again at once.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!queue_.empty() && queue_.front().localPath == job.localPath) {
                    queue_.pop_front();
                }
            }
            post(done ? DownloadManagerEvent::DownloadCompleted() : DownloadManagerEvent::DownloadFailed(),
                 job.localPath);
        }
        if (!done) {
            engine::log(engine::LogPriority::Warn, kTag, "dropped %s after %d attempts", job.address.c_str(),
                        kAttempts);
        }
    }
}

bool DownloadManager::fetch(const Job& job, int attempt) {
    std::string address = job.address;
    if (attempt > 0 && isPicture(job.localPath)) {
        // A cache on the way must not answer a retry with the copy that just failed.
        address += (address.find('?') == std::string::npos ? "?t=" : "&t=") +
                   std::to_string(engine::Clock::nowSeconds());
    }
    const std::string download = "Download/" + job.name;
    LMRFileSaverAdapter::SaveFileContentFromURL(address, download);
    if (!LMRFileSaverAdapter::FileExistAtPath(LMRFileSaverAdapter::GetFilePathInDocuments(download))) {
        return false;
    }
    return LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads(job.name);
}

}  // namespace kestrane
