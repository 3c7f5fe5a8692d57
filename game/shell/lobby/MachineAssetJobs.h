#pragma once

#include <string>

#include "engine/base/Array.h"

namespace oxb {

// The asset-job calls the lobby tiles make, so that the tiles follow a job through one small
// interface: the shared asset manager's, or a test's scripted one.
class MachineAssetJobs {
public:
    virtual ~MachineAssetJobs() = default;

    virtual int DownloadAndExtractToFolder(const std::string& folder, engine::Array* assets, bool online) = 0;
    virtual int getCurrentStatus() = 0;
    virtual float getCurrentProgress() = 0;
    virtual void CloseCurrentDownloadAndExtract() = 0;
    virtual void CloseFailedDownloadAndExtract() = 0;
    virtual void ExtractDirectly(const std::string& folder, engine::Array* assets) = 0;
    virtual bool IsDownloadingAssetsTo(const std::string& folder) = 0;
    // Whether the current job failed on a damaged archive rather than on the network.
    virtual bool IsCurrentJobDamaged() = 0;

    // The shared asset manager's calls unless a test put its own in place.
    static MachineAssetJobs* Current();
    // Not owned; null puts the asset manager back.
    static void SetForTesting(MachineAssetJobs* jobs);
};

}  // namespace oxb
