#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/services/downloads/RemoteDownloader.h"
#include "studio/services/downloads/RemoteDownloaderResponse.h"

namespace kestrane {

// What SlotEngineAssetManager answers about asset jobs.
enum AssetJobStatus : int {
    kAssetJobNone = 0,            // no current job
    kAssetJobInProgress = 1,      // the current job is running
    kAssetJobFinished = 2,        // the current job is done and waits to be closed
    kAssetJobReady = 3,           // the folder is up to date
    kAssetJobDownloadNeeded = 4,  // the answer of a version check only
    kAssetJobFailed = 5,          // the current job gave up (or could not start) and waits to be closed
};

// One asset job: brings one folder of the documents folder up to date from a list of archive
// descriptors ("fileName", "url", "fileVersion", "md5checksum", optional "destinationFolder"). It
// skips the archives whose installed version is current and fetches the others one at a time, each
// checked against its MD5 digest before it is unpacked. Failed downloads are retried three times in
// a row, mismatching digests three times per file; the next failure fails the job.
//
// GL thread, except the two delegate calls: those only digest the file and post the outcome, and
// everything they decide happens on the GL thread when the outcome is delivered.
class AssetHolder : public engine::Object, public RemoteDownloaderResponse {
public:
    static constexpr const char* kNoFileToSkip = "NO_FILE_TO_SKIP";
    static constexpr int kMaxRestarts = 3;
    static constexpr int kMaxDigestMismatches = 3;

    // Descriptors whose "fileName" or "destinationFolder" is not one plain path segment are dropped
    // (with a log line); the others are held in their order.
    AssetHolder(const std::string& folderName, const std::string& folderPath, engine::Array* assets);

    virtual const std::string& getFolderName() const { return folderName_; }
    virtual void setFolderName(const std::string& name) { folderName_ = name; }
    virtual const std::string& getFolderPath() const { return folderPath_; }
    virtual void setFolderPath(const std::string& path) { folderPath_ = path; }
    virtual const std::string& getCurrentMD5Checksum() const { return currentMD5Checksum_; }
    virtual void setCurrentMD5Checksum(const std::string& checksum) { currentMD5Checksum_ = checksum; }
    virtual RemoteDownloader* getRemoteDownloader() const { return remoteDownloader_; }
    virtual void setRemoteDownloader(RemoteDownloader* downloader);
    virtual engine::Array* getAssetsToDownload() const { return assetsToDownload_; }
    virtual void setAssetsToDownload(engine::Array* assets) {
        engine::assignRetained(assetsToDownload_, assets);
    }
    virtual engine::Array* getAssetsDownloaded() const { return assetsDownloaded_; }
    virtual void setAssetsDownloaded(engine::Array* assets) {
        engine::assignRetained(assetsDownloaded_, assets);
    }
    virtual engine::Array* getAssetsSkipped() const { return assetsSkipped_; }
    virtual void setAssetsSkipped(engine::Array* assets) { engine::assignRetained(assetsSkipped_, assets); }
    virtual bool getDownloadCompleted() const { return downloadCompleted_; }
    virtual void setDownloadCompleted(bool completed) { downloadCompleted_ = completed; }
    virtual bool getDownloadFailed() const { return downloadFailed_; }
    virtual void setDownloadFailed(bool failed) { downloadFailed_ = failed; }
    // Whether the job failed on an archive that arrived damaged (its digest kept mismatching, or it
    // did not unpack) rather than on downloads that did not arrive.
    bool getDownloadDamaged() const { return downloadDamaged_; }

    // Worker thread: digest the arrived archive, or note the failure, and post it to the GL thread.
    void DownloadFailed(const std::string& path) override;
    void DownloadCompleted(const std::string& path) override;

    // Marks the descriptors whose installed version (from the table) is at least the wanted one
    // as skipped, rewriting their "fileVersion" to the installed one.
    void CheckVersionProcess(const engine::Dictionary* versions);
    // kAssetJobDownloadNeeded when any descriptor is not current, else kAssetJobReady (and the job
    // counts as completed).
    int CheckForDownloadStatus();
    // Starts the download of the next descriptor that is not current, or completes the job.
    void StartProcess();
    // Percent of the whole job, the running download's share included.
    float getProgerss() const;

    // Where a descriptor's archive unpacks: its "destinationFolder" in the documents folder, else
    // the job's folder.
    std::string TargetFolderFor(const engine::Dictionary* descriptor) const;
    // The first descriptor whose "fileName" is the name; null when none is.
    engine::Dictionary* DescriptorNamed(const std::string& fileName) const;

    // A descriptor's text under the key; empty when it is missing or not a text.
    static std::string TextOf(const engine::Dictionary* descriptor, const std::string& key);
    // A version text read as a number: its leading number, 0 when it has none.
    static float VersionOf(const std::string& text);
    // The table's version of the archive; 0 when it has none.
    static float InstalledVersion(const engine::Dictionary* versions, const std::string& fileName);

    // GL thread, on "CompletedProcess" and "DownloadFailed" posted by this job's downloads.
    void CompletedProcess(engine::Object* outcome);
    void RestartProcess(engine::Object* outcome);

protected:
    ~AssetHolder() override;

private:
    std::string folderName_;
    std::string folderPath_;
    std::string currentMD5Checksum_;
    RemoteDownloader* remoteDownloader_ = nullptr;
    engine::Array* assetsToDownload_ = nullptr;
    engine::Array* assetsDownloaded_ = nullptr;
    engine::Array* assetsSkipped_ = nullptr;
    bool downloadCompleted_ = false;
    bool downloadFailed_ = false;
    bool downloadDamaged_ = false;

    float stepShare_ = 0.0f;
    int progress_ = 0;
    int skippedCount_ = 0;
    int failureCount_ = 0;
    int mismatchCount_ = 0;
    // Tells this job's posted outcomes from those of other jobs, which every job observes too.
    const std::uint64_t jobId_;
};

}  // namespace kestrane
