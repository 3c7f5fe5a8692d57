/*
 * Fetches queued files one after another, each into "Download" first and then moved into "Assets"
 * under the same relative name. AddFilesToDownload queues, and InitDownLoad starts a run in which
 * StartDownload works on the entry at the head. The worker's outcome is posted and taken up by
 * CompletionDelivered or FailureDelivered, which removes or retries the head and calls
 * StartDownload again until the queue is empty. Listeners learn of results from
 * DownloadManagerEvent notifications, which are separate from the internal ones.
 */
#include "studio/services/downloads/DownloadManager.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"
#include "studio/services/downloads/DownloadManagerEvent.h"

namespace kestrane {
namespace {

using lumora::LMRFileSaverAdapter;

constexpr const char* kTag = "DownloadManager";
constexpr const char* kWorkerCompleted = "DownloadManager::DownloadCompleted";
constexpr const char* kWorkerFailed = "DownloadManager::DownloadFailed";

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

// From any thread: the notification takes its own reference; nothing is autoreleased off the GL
// thread.
void post(const std::string& name, const std::string& path) {
    auto* text = new engine::String(path);
    centre()->postNotification(name, text);
    text->release();
}

std::string textOf(const engine::Object* object) {
    const auto* text = dynamic_cast<const engine::String*>(object);
    return text ? text->text() : std::string();
}

// The rest of the path after the documents folder's `folder`, when it lies there as a plain
// relative name; else empty.
std::string nameBelow(const std::string& path, const std::string& folder) {
    // The slash in the prefix keeps a sibling such as "AssetsOld" from matching "Assets".
    const std::string prefix = LMRFileSaverAdapter::GetFilePathInDocuments(folder + "/");
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
        return std::string();
    }
    const std::string name = path.substr(prefix.size());
    // Each part between slashes is tested by itself: "avatars/7.png" is checked as "avatars" and
    // "7.png", and one refused part rejects the whole name.
    for (std::size_t from = 0;;) {
        const std::size_t end = name.find('/', from);
        const std::string segment =
            name.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!engine::DocumentsFolder::isSafePathSegment(segment)) {
            return std::string();
        }
        if (end == std::string::npos) {
            return name;
        }
        from = end + 1;
    }
}

bool isPicturePath(const std::string& path) {
    // "-hd.jpeg" profile pictures match neither and are always asked for plainly.
    return path.find(".png") != std::string::npos || path.find(".jpg") != std::string::npos;
}

}  // namespace

DownloadManager* DownloadManager::GetInstance() {
    // Held by a plain pointer, so its destructor does not run at exit, when the notification
    // centre may already be gone.
    static DownloadManager* manager = new DownloadManager();
    return manager;
}

DownloadManager::DownloadManager() : filesToDownload_(new engine::Array()) {
    for (const char* folder : {"Assets", "Download"}) {
        LMRFileSaverAdapter::CreateFolderInPath(LMRFileSaverAdapter::GetFilePathInDocuments(folder));
    }
    LMRFileSaverAdapter::RemoveFromBackupFlag(LMRFileSaverAdapter::GetFilePathInDocuments("Download"));
    centre()->addObserver(this, &DownloadManager::CompletionDelivered, kWorkerCompleted);
    centre()->addObserver(this, &DownloadManager::FailureDelivered, kWorkerFailed);
}

DownloadManager::~DownloadManager() {
    centre()->removeObserver(this, kWorkerCompleted);
    centre()->removeObserver(this, kWorkerFailed);
    setFilesToDownload(nullptr);
}

std::string DownloadManager::DownloadPathFor(const std::string& assetsPath) {
    const std::string name = nameBelow(assetsPath, "Assets");
    return name.empty() ? name : LMRFileSaverAdapter::GetFilePathInDocuments("Download/" + name);
}

std::string DownloadManager::AssetsPathFor(const std::string& downloadPath) {
    const std::string name = nameBelow(downloadPath, "Download");
    return name.empty() ? name : LMRFileSaverAdapter::GetFilePathInDocuments("Assets/" + name);
}

// Returns true only when a new entry was queued: an existing file, a path outside "Assets" and a
// destination already queued give false. Two addresses for one destination count as duplicates, so
// the first wins. Nothing starts here; a run under way reaches the entry, otherwise InitDownLoad
// has to be called.
bool DownloadManager::AddFilesToDownload(const std::string& address, const std::string& localPath) {
    if (LMRFileSaverAdapter::FileExistAtPath(localPath)) {
        return false;
    }
    const std::string downloadPath = DownloadPathFor(localPath);
    if (downloadPath.empty()) {
        engine::log(engine::LogPriority::Error, kTag, "refused the download path \"%s\"", localPath.c_str());
        return false;
    }
    for (const engine::Object* entry : *filesToDownload_) {
        if (static_cast<const DownloadHolder*>(entry)->getLocalPath() == downloadPath) {
            return false;
        }
    }
    LMRFileSaverAdapter::CreateFolderInPath(downloadPath.substr(0, downloadPath.rfind('/')));
    auto* holder = new DownloadHolder(address, downloadPath);
    filesToDownload_->addObject(holder);
    holder->release();
    return true;
}

void DownloadManager::InitDownLoad() {
    if (running_) {
        return;
    }
    running_ = true;
    StartDownload();
}

void DownloadManager::StartDownload() {
    if (paused_) {
        // The run stays marked as running; ResumeDownload makes up for the start held back here.
        startPending_ = true;
        return;
    }
    if (filesToDownload_->empty()) {
        // Cleared before the notification, so a listener that queues more files can start a new
        // run with InitDownLoad.
        running_ = false;
        engine::log(engine::LogPriority::Debug, kTag, "No More Files to download");
        centre()->postNotification(DownloadManagerEvent::NoMoreFilesToDownload());
        return;
    }
    // The entry stays at the head until its outcome is delivered, as HeadFor matches outcomes
    // against it.
    static_cast<DownloadHolder*>(filesToDownload_->objectAt(0))->StartDownload(this);
}

void DownloadManager::PauseDownload() {
    // A download under way goes on and its outcome is still handled; only the next start waits.
    paused_ = true;
}

void DownloadManager::ResumeDownload() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    if (startPending_) {
        startPending_ = false;
        StartDownload();
    }
}

void DownloadManager::StopAndForget() {
    // The holders detach their downloads as they go.
    filesToDownload_->removeAllObjects();
    failureCount_ = 0;
    // Without this reset InitDownLoad would take the run for still active and return at once.
    running_ = false;
    paused_ = false;
    startPending_ = false;
}

void DownloadManager::DownloadCompleted(const std::string& path) {
    // Called off the GL thread, so it touches no queue state and only passes the path on.
    post(kWorkerCompleted, path);
}

void DownloadManager::DownloadFailed(const std::string& path) {
    post(kWorkerFailed, path);
}

// Matches an outcome to the head entry. An outcome for a file that has left the head is dropped,
// and so is one for an entry queued again but not yet started, which has no downloader.
DownloadHolder* DownloadManager::HeadFor(const std::string& path) const {
    if (filesToDownload_->empty()) {
        return nullptr;
    }
    auto* head = static_cast<DownloadHolder*>(filesToDownload_->objectAt(0));
    return head->getLocalPath() == path && head->getDownloader() ? head : nullptr;
}

void DownloadManager::RemoveHead() {
    filesToDownload_->removeObjectAt(0);
    // The count belongs to the head entry, so the next one starts with all its attempts.
    failureCount_ = 0;
}

void DownloadManager::CompletionDelivered(engine::Object* payload) {
    const std::string path = textOf(payload);
    if (!HeadFor(path)) {
        return;
    }
    const std::string name = nameBelow(path, "Download");
    // A file that cannot be moved into place is not there for the game: a failed attempt.
    if (name.empty() || !LMRFileSaverAdapter::SaveFileToDocumentsFromDownloads(name)) {
        engine::log(engine::LogPriority::Warn, kTag, "cannot move %s into place", path.c_str());
        AttemptFailed(path);
        return;
    }
    // Off the queue before the news goes out: a pass that hears it may queue the file again.
    RemoveHead();
    post(DownloadManagerEvent::DownloadCompleted(),
         LMRFileSaverAdapter::GetFilePathInDocuments("Assets/" + name));
    StartDownload();
}

void DownloadManager::FailureDelivered(engine::Object* payload) {
    const std::string path = textOf(payload);
    if (HeadFor(path)) {
        AttemptFailed(path);
    }
}

// Callers must have matched the path with HeadFor, as the head is used here without an empty
// check. Listeners hear of every failed attempt, including those that are retried. The entry stays
// at the head until the count reaches kAttempts, and the flag for a fresh URL, once set, holds for
// its later attempts too.
void DownloadManager::AttemptFailed(const std::string& path) {
    post(DownloadManagerEvent::DownloadFailed(), path);
    ++failureCount_;
    auto* head = static_cast<DownloadHolder*>(filesToDownload_->objectAt(0));
    if (failureCount_ == 1 && isPicturePath(head->getLocalPath())) {
        // A cache on the way must not answer the retry with the copy that just failed.
        head->setAppendTime(true);
    } else if (failureCount_ >= kAttempts) {
        engine::log(engine::LogPriority::Warn, kTag, "gave up %s after %d attempts", head->getURL().c_str(),
                    kAttempts);
        RemoveHead();
    }
    StartDownload();
}

}  // namespace kestrane
