#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "studio/services/downloads/AssetHolder.h"

namespace kestrane {

// Brings the machine folders of the documents folder up to date from zip archives and keeps the
// table of installed archive versions in "SlotsAssetVersions.json". At most one asset job is
// current at a time. GL thread only.
//
// A caller starts a download with DownloadAndExtractToFolder; while it answers kAssetJobInProgress
// it reads getCurrentProgress and getCurrentStatus each frame; on kAssetJobFinished it calls
// CloseCurrentDownloadAndExtract (the folder is ready), on kAssetJobFailed
// CloseFailedDownloadAndExtract.
class SlotEngineAssetManager {
public:
    static constexpr const char* kVersionFileName = "SlotsAssetVersions.json";

    // Made on first use (reading the version table) and kept for the run.
    static SlotEngineAssetManager* sharedSlotEngineAssetManager();

    // The current job's status for its own folder; a version check (kAssetJobReady or
    // kAssetJobDownloadNeeded) for another folder while a job runs; else a new job's first answer
    // (kAssetJobInProgress, kAssetJobReady when everything was current, kAssetJobFailed). A folder
    // name that is not one plain path segment answers kAssetJobFailed. `online` has no effect.
    static int DownloadAndExtractToFolder(const std::string& folder, engine::Array* assets, bool online);
    static int getCurrentStatus();
    static float getCurrentProgress();
    // Records the finished job's versions and deletes its archives.
    static void CloseCurrentDownloadAndExtract();
    // Reports the failure, records nothing and drops the job; files already unpacked stay.
    static void CloseFailedDownloadAndExtract();
    // Unpacks archives already in the documents folder and records the versions of those that
    // unpacked; nothing happens while a job is current.
    static void ExtractDirectly(const std::string& folder, engine::Array* assets);
    // Unpacks the packaged archives copied into the documents folder that are newer than the
    // installed ones and records them; deletes the others.
    static void ExtractBundledAssets(const std::string& folder, engine::Array* assets);
    static bool IsDownloadingAssetsTo(const std::string& folder);
    // Whether the current job failed on a damaged archive (see AssetHolder::getDownloadDamaged).
    static bool IsCurrentJobDamaged();

    virtual engine::Dictionary* getVersionData() const { return versionData_; }
    virtual void setVersionData(engine::Dictionary* versions) {
        engine::assignRetained(versionData_, versions);
    }
    virtual AssetHolder* getAssetHolder() const { return assetHolder_; }
    virtual void setAssetHolder(AssetHolder* holder) { engine::assignRetained(assetHolder_, holder); }

    // Test seam: drops the shared manager (and its job), so the next use reads the table again
    // as a new run of the game would.
    static void ForgetSharedManagerForTesting();

private:
    SlotEngineAssetManager();
    virtual ~SlotEngineAssetManager();

    int DownloadAndExtractToFolderPrivate(const std::string& folder, engine::Array* assets);
    int getCurrentStatusPrivate() const;
    void CloseCurrentDownloadAndExtractPrivate();
    void CloseFailedDownloadAndExtractPrivate();
    void ExtractDirectlyPrivate(const std::string& folder, engine::Array* assets);
    void ExtractBundledAssetsPrivate(const std::string& folder, engine::Array* assets);

    void RecordVersion(const std::string& fileName, float version);
    void SaveVersionData();

    engine::Dictionary* versionData_ = nullptr;
    AssetHolder* assetHolder_ = nullptr;
};

}  // namespace kestrane
