/*
 * Forwards the lobby's asset-job calls to the static functions of SlotEngineAssetManager, or to a
 * substitute when one has been set.
 */
#include "game/shell/lobby/MachineAssetJobs.h"

#include "studio/services/downloads/SlotEngineAssetManager.h"

namespace oxb {

namespace {
using kestrane::SlotEngineAssetManager;

// Holds no state of its own, so the single object below can serve all tiles; the job itself lives
// in the manager.
class ManagerJobs : public MachineAssetJobs {
public:
    int DownloadAndExtractToFolder(const std::string& folder, engine::Array* assets, bool online) override {
        return SlotEngineAssetManager::DownloadAndExtractToFolder(folder, assets, online);
    }
    int getCurrentStatus() override { return SlotEngineAssetManager::getCurrentStatus(); }
    float getCurrentProgress() override { return SlotEngineAssetManager::getCurrentProgress(); }
    void CloseCurrentDownloadAndExtract() override {
        SlotEngineAssetManager::CloseCurrentDownloadAndExtract();
    }
    void CloseFailedDownloadAndExtract() override { SlotEngineAssetManager::CloseFailedDownloadAndExtract(); }
    void ExtractDirectly(const std::string& folder, engine::Array* assets) override {
        SlotEngineAssetManager::ExtractDirectly(folder, assets);
    }
    bool IsDownloadingAssetsTo(const std::string& folder) override {
        return SlotEngineAssetManager::IsDownloadingAssetsTo(folder);
    }
    bool IsCurrentJobDamaged() override { return SlotEngineAssetManager::IsCurrentJobDamaged(); }
};

ManagerJobs managerJobs;
MachineAssetJobs* testJobs = nullptr;
}  // namespace

// The choice is made afresh on each call, so a substitute set later takes effect at the next call.
// Callers should not keep the pointer past a swap, nor delete it.
MachineAssetJobs* MachineAssetJobs::Current() {
    return testJobs != nullptr ? testJobs : &managerJobs;
}

void MachineAssetJobs::SetForTesting(MachineAssetJobs* jobs) {
    testJobs = jobs;
}

}  // namespace oxb
