#include "studio/services/store/KEInAppManager.h"

#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "studio/services/common/StandInCalls.h"
#include "studio/services/loading/KELoadingEvents.h"

namespace kestrane {

KEInAppManager* KEInAppManager::GetInstance() {
    static KEInAppManager manager;
    return &manager;
}

void KEInAppManager::Initialize(int platform, const std::string& packageName, int purchaseMode,
                                int analyticsMode) {
    packageName_ = packageName;
    StandInCalls::Record("KEInAppManager::Initialize " + std::to_string(platform) + " " + packageName + " " +
                         std::to_string(purchaseMode) + " " + std::to_string(analyticsMode));
}

void KEInAppManager::LoadProducts() {
    StandInCalls::Record("KEInAppManager::LoadProducts");
    lumora::InAppHelper::GetInstance()->LoadProducts();
}

void KEInAppManager::LoadLeanplumPurchasePacks() {
    StandInCalls::Record("KEInAppManager::LoadLeanplumPurchasePacks");
    if (!holdLeanplumPacks_) {
        lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::BasicLoading());
        lumora::KESequenceController::GetInstance()->ProcessCompleted(
            KEParallelLoadingEvents::LoadGameData());
    }
}

void KEInAppManager::Reset() {
    packageName_.clear();
    holdLeanplumPacks_ = false;
}

}  // namespace kestrane
