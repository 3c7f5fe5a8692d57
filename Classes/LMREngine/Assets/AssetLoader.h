#pragma once

#include <deque>
#include <string>

#include "engine/base/Array.h"
#include "engine/platform/BackgroundWork.h"

namespace lumora {

// Fetches a list of assets on a worker thread: for each, its sheet description and its texture
// into "Download/" in the documents folder, then records the new versions in the installed asset
// version list. An asset whose fetch left no file keeps its old versions, so the next check fetches
// it again. Posts "kAssetDownloadCompleted" with the texture name for each fetched asset and with
// "kAllAssetDownloaded" at the end. One loader runs at a time; a loader made meanwhile waits its
// turn on the same worker. A loader deletes itself when its work is done.
class AssetLoader {
public:
    static constexpr const char* kNotification = "kAssetDownloadCompleted";
    static constexpr const char* kAllDone = "kAllAssetDownloaded";
    static constexpr const char* kDownloadFolder = "Download/";

    // Takes a reference to the array of AssetWrapper and starts (or queues) the work at once.
    explicit AssetLoader(engine::Array* assets);
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // Waits until no loader runs or is queued; false when the time ran out first.
    static bool WaitUntilIdle(int timeoutMs);

private:
    ~AssetLoader();
    void DistroyAssetLoader();
    // The worker: runs queued loaders until none is left.
    static void RunQueue();
    void LoadAssets();

    int result_ = 0;
    engine::Array* assets_;
    // Counted from the making to the end of the work, the wait in the queue included.
    engine::BackgroundWork::Ticket ticket_;
};

}  // namespace lumora
