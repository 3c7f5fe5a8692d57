/*
 * Installs asset archives into folders under documents and remembers which version of each is in
 * place. The version table is read from its JSON file when the shared manager is created and
 * written back after changes. At most one job is current: DownloadAndExtractToFolder starts it,
 * the caller polls getCurrentStatus, and one of the two close calls must then end it before
 * another folder's job can start. The two extract calls instead run to their end at once, on
 * archives already in the documents folder.
 */
#include "studio/services/downloads/SlotEngineAssetManager.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "SlotEngineAssetManager";

using lumora::LMRFileSaverAdapter;

SlotEngineAssetManager*& sharedManager() {
    static SlotEngineAssetManager* manager = nullptr;
    return manager;
}

// The folder name becomes part of a path under documents, so a name that is no plain segment is
// refused before a path is built from it.
bool safeFolder(const std::string& folder, const char* caller) {
    if (engine::DocumentsFolder::isSafePathSegment(folder)) {
        return true;
    }
    engine::log(engine::LogPriority::Error, kTag, "%s: refused the folder \"%s\"", caller, folder.c_str());
    return false;
}

// The cast is unchecked: the job's list must hold dictionaries, and the index must be below its
// count.
engine::Dictionary* descriptorAt(const AssetHolder* job, std::size_t index) {
    return static_cast<engine::Dictionary*>(job->getAssetsToDownload()->objectAt(index));
}

}  // namespace

SlotEngineAssetManager* SlotEngineAssetManager::sharedSlotEngineAssetManager() {
    if (!sharedManager()) {
        sharedManager() = new SlotEngineAssetManager();
    }
    return sharedManager();
}

// The next call of the accessor builds a new manager, which reads the version file again; nothing
// is saved here.
void SlotEngineAssetManager::ForgetSharedManagerForTesting() {
    delete sharedManager();
    sharedManager() = nullptr;
}

// Three cases: a table in the file is used; a missing file yields an empty table, saved at once; a
// file without a table yields an empty one in memory, and the file is left as it is until the next
// save.
SlotEngineAssetManager::SlotEngineAssetManager() {
    const std::string path = LMRFileSaverAdapter::GetFilePathInDocuments(kVersionFileName);
    if (LMRFileSaverAdapter::FileExistAtPath(path)) {
        auto* table = dynamic_cast<engine::Dictionary*>(
            lumora::LMRJSONParser::ParseData(LMRFileSaverAdapter::GetFileFileContent(path)));
        if (!table) {
            engine::log(engine::LogPriority::Error, kTag,
                        "%s does not hold a table; every archive counts as missing", kVersionFileName);
        }
        setVersionData(table);
    }
    if (!versionData_) {
        auto* empty = new engine::Dictionary();
        setVersionData(empty);
        empty->release();
        if (!LMRFileSaverAdapter::FileExistAtPath(path)) {
            SaveVersionData();
        }
    }
}

SlotEngineAssetManager::~SlotEngineAssetManager() {
    setAssetHolder(nullptr);
    setVersionData(nullptr);
}

int SlotEngineAssetManager::DownloadAndExtractToFolder(const std::string& folder, engine::Array* assets,
                                                       bool) {
    return sharedSlotEngineAssetManager()->DownloadAndExtractToFolderPrivate(folder, assets);
}

int SlotEngineAssetManager::getCurrentStatus() {
    return sharedSlotEngineAssetManager()->getCurrentStatusPrivate();
}

float SlotEngineAssetManager::getCurrentProgress() {
    const AssetHolder* job = sharedSlotEngineAssetManager()->assetHolder_;
    return job ? job->getProgerss() : 0.0f;
}

void SlotEngineAssetManager::CloseCurrentDownloadAndExtract() {
    sharedSlotEngineAssetManager()->CloseCurrentDownloadAndExtractPrivate();
}

void SlotEngineAssetManager::CloseFailedDownloadAndExtract() {
    sharedSlotEngineAssetManager()->CloseFailedDownloadAndExtractPrivate();
}

void SlotEngineAssetManager::ExtractDirectly(const std::string& folder, engine::Array* assets) {
    sharedSlotEngineAssetManager()->ExtractDirectlyPrivate(folder, assets);
}

void SlotEngineAssetManager::ExtractBundledAssets(const std::string& folder, engine::Array* assets) {
    sharedSlotEngineAssetManager()->ExtractBundledAssetsPrivate(folder, assets);
}

// To be asked before the failed job is closed, as without a job the answer is false. A failure
// that ends a new job within DownloadAndExtractToFolder has already been closed there.
bool SlotEngineAssetManager::IsCurrentJobDamaged() {
    const AssetHolder* job = sharedSlotEngineAssetManager()->assetHolder_;
    return job && job->getDownloadFailed() && job->getDownloadDamaged();
}

// A finished or failed job counts too until it is closed.
bool SlotEngineAssetManager::IsDownloadingAssetsTo(const std::string& folder) {
    const AssetHolder* job = sharedSlotEngineAssetManager()->assetHolder_;
    return job && job->getFolderName() == folder;
}

// For a job started here, Ready means that it ended within this call and is closed already;
// Finished, seen when polling, leaves the closing to the caller. While a job is current, a call
// for its folder returns that job's status and ignores the assets passed now.
int SlotEngineAssetManager::DownloadAndExtractToFolderPrivate(const std::string& folder,
                                                              engine::Array* assets) {
    if (!safeFolder(folder, "DownloadAndExtractToFolder")) {
        return kAssetJobFailed;
    }
    const std::string folderPath = LMRFileSaverAdapter::GetFilePathInDocuments(folder);
    if (assetHolder_) {
        if (assetHolder_->getFolderName() == folder) {
            return getCurrentStatusPrivate();
        }
        // Another folder's versions only; the running job goes on untouched.
        auto* check = new AssetHolder(folder, folderPath, assets);
        check->CheckVersionProcess(versionData_);
        const int status = check->CheckForDownloadStatus();
        check->release();
        return status;
    }
    auto* job = new AssetHolder(folder, folderPath, assets);
    setAssetHolder(job);
    job->release();
    job->CheckVersionProcess(versionData_);
    job->StartProcess();
    const int status = getCurrentStatusPrivate();
    if (status == kAssetJobFinished) {
        CloseCurrentDownloadAndExtractPrivate();
        return kAssetJobReady;
    }
    if (status == kAssetJobFailed) {
        CloseFailedDownloadAndExtractPrivate();
        return kAssetJobFailed;
    }
    return kAssetJobInProgress;
}

int SlotEngineAssetManager::getCurrentStatusPrivate() const {
    if (!assetHolder_) {
        return kAssetJobNone;
    }
    if (assetHolder_->getDownloadCompleted()) {
        return kAssetJobFinished;
    }
    return assetHolder_->getDownloadFailed() ? kAssetJobFailed : kAssetJobInProgress;
}

void SlotEngineAssetManager::CloseCurrentDownloadAndExtractPrivate() {
    if (getCurrentStatusPrivate() != kAssetJobFinished) {
        engine::log(engine::LogPriority::Warn, kTag, "CloseCurrentDownloadAndExtract: no finished job");
        return;
    }
    const AssetHolder* job = assetHolder_;
    for (std::size_t i = 0; i < job->getAssetsToDownload()->count(); ++i) {
        const engine::Dictionary* descriptor = descriptorAt(job, i);
        const std::string fileName = AssetHolder::TextOf(descriptor, "fileName");
        LMRFileSaverAdapter::RemoveFileInDocuments(fileName);
        // The version asked for becomes the installed one: a "fileVersion" of "1.2" is recorded as
        // 1.200000. The table reaches the disk once, after the loop.
        RecordVersion(fileName, AssetHolder::VersionOf(AssetHolder::TextOf(descriptor, "fileVersion")));
    }
    SaveVersionData();
    setAssetHolder(nullptr);
}

// The state is not tested, so a job still running is dropped too. No version is recorded, so the
// table still shows what was installed before.
void SlotEngineAssetManager::CloseFailedDownloadAndExtractPrivate() {
    if (!assetHolder_) {
        return;
    }
    KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Error:", "Failed to download asset", "");
    if (RemoteDownloader* downloader = assetHolder_->getRemoteDownloader()) {
        // The worker holds its own reference to the downloader and can outlive the job. Clearing
        // the delegate waits for a call under way; after that Report neither calls anyone nor
        // renames the .part.
        downloader->setResponseDelegate(nullptr);
    }
    setAssetHolder(nullptr);
}

// Unpacks on the calling thread; while a job is current the call does nothing.
void SlotEngineAssetManager::ExtractDirectlyPrivate(const std::string& folder, engine::Array* assets) {
    if (assetHolder_ || !safeFolder(folder, "ExtractDirectly")) {
        return;
    }
    auto* job = new AssetHolder(folder, LMRFileSaverAdapter::GetFilePathInDocuments(folder), assets);
    setAssetHolder(job);
    // The job is still used after this release: the manager's own reference keeps it alive until
    // setAssetHolder(nullptr).
    job->release();
    job->CheckVersionProcess(versionData_);
    for (std::size_t i = 0; i < job->getAssetsToDownload()->count(); ++i) {
        const engine::Dictionary* descriptor = descriptorAt(job, i);
        const std::string fileName = AssetHolder::TextOf(descriptor, "fileName");
        const std::string archive = LMRFileSaverAdapter::GetFilePathInDocuments(fileName);
        if (LMRFileSaverAdapter::ExtractFilesIn(archive, job->TargetFolderFor(descriptor))) {
            RecordVersion(fileName, AssetHolder::VersionOf(AssetHolder::TextOf(descriptor, "fileVersion")));
        } else {
            engine::log(engine::LogPriority::Warn, kTag,
                        "ExtractDirectly: %s did not unpack; its version stays", fileName.c_str());
        }
        // The archive goes whether or not it unpacked, so after a failure it has to be fetched
        // again before another try.
        LMRFileSaverAdapter::RemoveFileInDocuments(fileName);
        job->getAssetsDownloaded()->addObject(engine::String::create(archive));
    }
    job->setDownloadCompleted(true);
    SaveVersionData();
    setAssetHolder(nullptr);
}

// Compares versions itself, archive by archive: with 1.1 installed, 1.2 is unpacked and recorded,
// while with 1.2 or 1.3 installed the bundled 1.2 is only deleted. One that fails to unpack keeps
// its old version, so the next call tries it again.
void SlotEngineAssetManager::ExtractBundledAssetsPrivate(const std::string& folder, engine::Array* assets) {
    if (assetHolder_) {
        engine::log(engine::LogPriority::Error, kTag, "ExtractBundledAssets: a job is current");
        return;
    }
    if (!safeFolder(folder, "ExtractBundledAssets")) {
        return;
    }
    const std::string folderPath = LMRFileSaverAdapter::GetFilePathInDocuments(folder);
    auto* job = new AssetHolder(folder, folderPath, assets);
    setAssetHolder(job);
    job->release();
    LMRFileSaverAdapter::RemoveFromBackupFlag(folderPath);
    for (std::size_t i = 0; i < job->getAssetsToDownload()->count(); ++i) {
        const engine::Dictionary* descriptor = descriptorAt(job, i);
        const std::string fileName = AssetHolder::TextOf(descriptor, "fileName");
        const float wanted = AssetHolder::VersionOf(AssetHolder::TextOf(descriptor, "fileVersion"));
        const float installed = AssetHolder::InstalledVersion(versionData_, fileName);
        const std::string archive = LMRFileSaverAdapter::GetFilePathInDocuments(fileName);
        if (wanted > installed) {
            if (LMRFileSaverAdapter::ExtractFilesIn(archive, job->TargetFolderFor(descriptor))) {
                RecordVersion(fileName, wanted);
            } else {
                engine::log(engine::LogPriority::Error, kTag, "ExtractBundledAssets: %s did not unpack",
                            fileName.c_str());
            }
        } else if (LMRFileSaverAdapter::FileExistAtPath(archive)) {
            LMRFileSaverAdapter::RemoveFileInDocuments(fileName);
        }
    }
    SaveVersionData();
    setAssetHolder(nullptr);
}

// Changes the table in memory only; SaveVersionData must follow for the entry to survive a
// restart.
void SlotEngineAssetManager::RecordVersion(const std::string& fileName, float version) {
    // Written bare, as a JSON number with six decimals.
    versionData_->setObject(lumora::LMRString::createWithFormat("%f", version), fileName);
}

// A failed write is only logged: the table in memory stays in use, and the next save writes it
// whole again.
void SlotEngineAssetManager::SaveVersionData() {
    const std::string path = LMRFileSaverAdapter::GetFilePathInDocuments(kVersionFileName);
    if (!engine::AtomicFile::writeWhole(path, lumora::LMRJSONParser::GetJsonString(versionData_))) {
        engine::log(engine::LogPriority::Error, kTag, "cannot write %s", kVersionFileName);
    }
}

}  // namespace kestrane
