#pragma once

// Header only, as the game scene: the support library links the engine alone.

#include <string>

#include "game/shell/lobby/MachineAssetJobs.h"
#include "studio/services/downloads/AssetHolder.h"

namespace bench_support {

// The lobby tiles' asset jobs with every machine's files installed: no job runs.
class InstalledJobs : public oxb::MachineAssetJobs {
public:
    int DownloadAndExtractToFolder(const std::string&, engine::Array*, bool) override {
        return kestrane::kAssetJobReady;
    }
    int getCurrentStatus() override { return kestrane::kAssetJobNone; }
    float getCurrentProgress() override { return 0.0f; }
    void CloseCurrentDownloadAndExtract() override {}
    void CloseFailedDownloadAndExtract() override {}
    void ExtractDirectly(const std::string&, engine::Array*) override {}
    bool IsDownloadingAssetsTo(const std::string&) override { return false; }
    bool IsCurrentJobDamaged() override { return false; }
};

}  // namespace bench_support
