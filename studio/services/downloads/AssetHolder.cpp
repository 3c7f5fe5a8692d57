/*
 * Runs a download job as a loop driven by notifications. After CheckVersionProcess has sorted the
 * descriptors into current and outdated, StartProcess fetches one archive; the worker digests it
 * and posts the outcome, and CompletedProcess or RestartProcess then calls StartProcess again
 * until the list is used up or the job fails. The to-download, skipped and downloaded lists run
 * parallel by index, so the length of the downloaded list is the position of the next descriptor.
 * The job ends by setting its completed or failed flag, which its owner has to read, as nothing is
 * posted about it.
 */
#include "studio/services/downloads/AssetHolder.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/MD5.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "AssetHolder";
constexpr const char* kCompletedProcess = "CompletedProcess";
constexpr const char* kDownloadFailed = "DownloadFailed";

using lumora::LMRFileSaverAdapter;

std::atomic<std::uint64_t> nextJobId{1};

// What a download of a job posts to the GL thread: the local path, the job, and for an arrived
// file whether its digest matched.
class DownloadOutcome : public engine::String {
public:
    DownloadOutcome(const std::string& path, std::uint64_t jobId, bool digestMatches)
        : engine::String(path), jobId(jobId), digestMatches(digestMatches) {}
    // Fixed at construction, since the object is made on the worker thread and read on the GL
    // thread.
    const std::uint64_t jobId;
    const bool digestMatches;
};

void post(const char* name, const std::string& path, std::uint64_t jobId, bool digestMatches) {
    auto* outcome = new DownloadOutcome(path, jobId, digestMatches);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, outcome, false);
    outcome->release();
}

// File and folder names are joined to the documents folder later, so a descriptor is refused here,
// before any path is built from it. The destination folder is tested only when the key is present.
bool safeDescriptor(const engine::Dictionary* descriptor) {
    const std::string fileName = AssetHolder::TextOf(descriptor, "fileName");
    if (!engine::DocumentsFolder::isSafePathSegment(fileName)) {
        engine::log(engine::LogPriority::Error, kTag, "dropped an asset named \"%s\"", fileName.c_str());
        return false;
    }
    if (descriptor->hasKey("destinationFolder") &&
        !engine::DocumentsFolder::isSafePathSegment(AssetHolder::TextOf(descriptor, "destinationFolder"))) {
        engine::log(engine::LogPriority::Error, kTag,
                    "dropped the asset \"%s\": its destination folder \"%s\"", fileName.c_str(),
                    AssetHolder::TextOf(descriptor, "destinationFolder").c_str());
        return false;
    }
    return true;
}

}  // namespace

AssetHolder::AssetHolder(const std::string& folderName, const std::string& folderPath, engine::Array* assets)
    : folderName_(folderName), folderPath_(folderPath), jobId_(nextJobId.fetch_add(1)) {
    assetsToDownload_ = new engine::Array();
    if (assets) {
        for (engine::Object* object : *assets) {
            auto* descriptor = dynamic_cast<engine::Dictionary*>(object);
            // Entries of another type are dropped silently; the later static_casts depend on the
            // list holding nothing but dictionaries.
            if (descriptor && safeDescriptor(descriptor)) {
                assetsToDownload_->addObject(descriptor);
            }
        }
    }
    assetsDownloaded_ = engine::Array::createWithCapacity(3);
    // Unlike the array made with new above, this one comes without a reference of its own, so it
    // is retained to outlive the current autorelease pool.
    assetsDownloaded_->retain();
    assetsSkipped_ = engine::Array::createWithCapacity(3);
    assetsSkipped_->retain();
    auto* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    center->addObserver(this, &AssetHolder::CompletedProcess, kCompletedProcess);
    center->addObserver(this, &AssetHolder::RestartProcess, kDownloadFailed);
}

AssetHolder::~AssetHolder() {
    // First of all: a download still running must not call a job that is going (this waits for a
    // call under way).
    setRemoteDownloader(nullptr);
    auto* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    center->removeObserver(this, kCompletedProcess);
    center->removeObserver(this, kDownloadFailed);
    engine::assignRetained(assetsToDownload_, nullptr);
    engine::assignRetained(assetsDownloaded_, nullptr);
    engine::assignRetained(assetsSkipped_, nullptr);
}

void AssetHolder::setRemoteDownloader(RemoteDownloader* downloader) {
    // The old downloader may live on under another reference, so it is detached before it is let
    // go. Passing the one already held leaves its delegate alone.
    if (remoteDownloader_ && remoteDownloader_ != downloader) {
        remoteDownloader_->setResponseDelegate(nullptr);
    }
    engine::assignRetained(remoteDownloader_, downloader);
}

std::string AssetHolder::TextOf(const engine::Dictionary* descriptor, const std::string& key) {
    const auto* text =
        descriptor ? dynamic_cast<const engine::String*>(descriptor->objectForKey(key)) : nullptr;
    return text ? text->text() : std::string();
}

float AssetHolder::VersionOf(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

float AssetHolder::InstalledVersion(const engine::Dictionary* versions, const std::string& fileName) {
    const auto* entry =
        versions ? dynamic_cast<const engine::String*>(versions->objectForKey(fileName)) : nullptr;
    return entry ? VersionOf(entry->text()) : 0.0f;
}

// Gives each descriptor one entry in the skipped list: the archive's path when current, the marker
// otherwise. An archive missing from the table counts as version 0, so with 1.5 wanted it is
// fetched, while an installed 1.5 or 2.0 is skipped. Has to run before CheckForDownloadStatus,
// which finds no marker in an empty list and would answer ready.
void AssetHolder::CheckVersionProcess(const engine::Dictionary* versions) {
    skippedCount_ = 0;
    assetsSkipped_->removeAllObjects();
    for (engine::Object* object : *assetsToDownload_) {
        auto* descriptor = static_cast<engine::Dictionary*>(object);
        const std::string fileName = TextOf(descriptor, "fileName");
        const float wanted = VersionOf(TextOf(descriptor, "fileVersion"));
        const float installed = InstalledVersion(versions, fileName);
        if (installed >= wanted) {
            descriptor->setObject(lumora::LMRString::createWithFormat("%f", installed), "fileVersion");
            assetsSkipped_->addObject(
                engine::String::create(LMRFileSaverAdapter::GetFilePathInDocuments(fileName)));
            ++skippedCount_;
        } else {
            assetsSkipped_->addObject(engine::String::create(kNoFileToSkip));
        }
    }
}

int AssetHolder::CheckForDownloadStatus() {
    for (engine::Object* object : *assetsSkipped_) {
        if (static_cast<engine::String*>(object)->text() == kNoFileToSkip) {
            return kAssetJobDownloadNeeded;
        }
    }
    downloadCompleted_ = true;
    return kAssetJobReady;
}

void AssetHolder::StartProcess() {
    if (downloadFailed_) {
        return;
    }
    // With the skipped entries path, marker, path and nothing downloaded, i goes from 0 to 1 and
    // descriptor 1 is fetched. Once its path is added the count is 2, entry 2 is copied over, and
    // i reaches 3, the end. A failed archive adds nothing, so the next call picks it again.
    std::size_t i = assetsDownloaded_->count();
    while (i < assetsSkipped_->count() &&
           static_cast<engine::String*>(assetsSkipped_->objectAt(i))->text() != kNoFileToSkip) {
        assetsDownloaded_->addObject(assetsSkipped_->objectAt(i));
        ++i;
    }
    if (i >= assetsToDownload_->count()) {
        downloadCompleted_ = true;
        return;
    }
    // Adds the previous archive's share, which is still 0 on the first call. Three archives to
    // fetch give 100 / 4 = 25 each; the spare share keeps the total below 100 while the job runs.
    progress_ = static_cast<int>(static_cast<float>(progress_) + stepShare_);
    if (stepShare_ == 0.0f) {
        const int toFetch = static_cast<int>(assetsToDownload_->count()) - skippedCount_;
        stepShare_ = static_cast<float>(100 / (toFetch + 1));
    }
    auto* descriptor = static_cast<engine::Dictionary*>(assetsToDownload_->objectAt(i));
    const std::string path = LMRFileSaverAdapter::GetFilePathInDocuments(TextOf(descriptor, "fileName"));
    auto* downloader = new RemoteDownloader(this);
    setRemoteDownloader(downloader);
    // The reference taken by setRemoteDownloader keeps the pointer valid below.
    downloader->release();
    if (path.find(".zip") != std::string::npos) {
        downloader->setResumeDownload(true);
    }
    // Set before the download starts, because the worker thread compares against it in
    // DownloadCompleted.
    currentMD5Checksum_ = TextOf(descriptor, "md5checksum");
    downloader->StartDownload(TextOf(descriptor, "url"), path, false);
}

float AssetHolder::getProgerss() const {
    const float running = remoteDownloader_ ? remoteDownloader_->getProgress() : 0.0f;
    // The finished shares plus the running one: 33 done, a share of 25 and a download at 40
    // percent give 43.
    return static_cast<float>(progress_) + stepShare_ * running / 100.0f;
}

std::string AssetHolder::TargetFolderFor(const engine::Dictionary* descriptor) const {
    if (descriptor && descriptor->hasKey("destinationFolder")) {
        return LMRFileSaverAdapter::GetFilePathInDocuments(TextOf(descriptor, "destinationFolder"));
    }
    return folderPath_;
}

engine::Dictionary* AssetHolder::DescriptorNamed(const std::string& fileName) const {
    for (engine::Object* object : *assetsToDownload_) {
        auto* descriptor = static_cast<engine::Dictionary*>(object);
        if (TextOf(descriptor, "fileName") == fileName) {
            return descriptor;
        }
    }
    return nullptr;
}

void AssetHolder::DownloadCompleted(const std::string& path) {
    const std::string digest = lumora::MD5::digestFile(path);
    // Hex digits may differ in case. An empty digest never matches, not even when the descriptor
    // has no checksum.
    const bool matches = !digest.empty() && strcasecmp(digest.c_str(), currentMD5Checksum_.c_str()) == 0;
    if (!matches) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: digest %s, expected %s", path.c_str(),
                    digest.c_str(), currentMD5Checksum_.c_str());
    }
    post(kCompletedProcess, path, jobId_, matches);
}

void AssetHolder::DownloadFailed(const std::string& path) {
    post(kDownloadFailed, path, jobId_, false);
}

void AssetHolder::CompletedProcess(engine::Object* object) {
    const auto* outcome = dynamic_cast<const DownloadOutcome*>(object);
    // Every job hears these notifications, and an outcome may arrive after this job has ended;
    // both kinds are ignored.
    if (!outcome || outcome->jobId != jobId_ || downloadFailed_ || downloadCompleted_) {
        return;
    }
    const std::string& path = outcome->text();
    const std::string fileName = lumora::LMRString::getLastPathComponent(path);
    failureCount_ = 0;
    if (!outcome->digestMatches) {
        // Takes back the share that StartProcess adds again for the retry, leaving the total
        // unchanged.
        progress_ = static_cast<int>(static_cast<float>(progress_) - stepShare_);
        // An archive left in place could be resumed by the next attempt, which would then build on
        // the damaged bytes.
        LMRFileSaverAdapter::RemoveFileInDocuments(fileName);
        // Mismatches 1 to 3 fetch again; the fourth fails the job.
        if (++mismatchCount_ > kMaxDigestMismatches) {
            engine::log(engine::LogPriority::Error, kTag, "%s: the digest did not match %d times",
                        fileName.c_str(), mismatchCount_);
            downloadFailed_ = true;
            downloadDamaged_ = true;
            return;
        }
        StartProcess();
        return;
    }
    mismatchCount_ = 0;
    const std::string target = TargetFolderFor(DescriptorNamed(fileName));
    if (!LMRFileSaverAdapter::ExtractFilesIn(path, target)) {
        // Nothing of it is recorded; a later job fetches it again.
        engine::log(engine::LogPriority::Error, kTag, "%s did not unpack into %s", fileName.c_str(),
                    target.c_str());
        LMRFileSaverAdapter::RemoveFileInDocuments(fileName);
        downloadFailed_ = true;
        downloadDamaged_ = true;
        return;
    }
    const int toFetch = static_cast<int>(assetsToDownload_->count()) - skippedCount_;
    progress_ = static_cast<int>(static_cast<float>(progress_) + stepShare_ / static_cast<float>(toFetch));
    // Only an unpacked archive is added, since this moves StartProcess on to the next descriptor.
    assetsDownloaded_->addObject(engine::String::create(path));
    StartProcess();
}

void AssetHolder::RestartProcess(engine::Object* object) {
    const auto* outcome = dynamic_cast<const DownloadOutcome*>(object);
    if (!outcome || outcome->jobId != jobId_ || downloadFailed_ || downloadCompleted_) {
        return;
    }
    progress_ = static_cast<int>(static_cast<float>(progress_) - stepShare_);
    // Failures 1 to 3 in a row start the same archive again; the fourth ends the job.
    if (failureCount_ < kMaxRestarts) {
        ++failureCount_;
        StartProcess();
        return;
    }
    ++failureCount_;
    engine::log(engine::LogPriority::Error, kTag, "%s failed %d times in a row", outcome->text().c_str(),
                failureCount_);
    downloadFailed_ = true;
}

}  // namespace kestrane
