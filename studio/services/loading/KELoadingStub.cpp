#include "studio/services/loading/KELoadingStub.h"

#include <string>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "studio/services/common/StandInCalls.h"

namespace kestrane {

KELoadingStub* KELoadingStub::GetInstance() {
    static KELoadingStub* stub = new KELoadingStub();
    return stub;
}

KELoadingStub::~KELoadingStub() {
    Reset();
}

void KELoadingStub::SetDeploymentMode(int mode) {
    deploymentMode_ = mode;
    StandInCalls::Record("KELoadingStub::SetDeploymentMode " + std::to_string(mode));
}

void KELoadingStub::ApplicationDidFinishLaunching() {
    StandInCalls::Record("KELoadingStub::ApplicationDidFinishLaunching");
}

void KELoadingStub::ApplicationDidEnterBackground() {
    StandInCalls::Record("KELoadingStub::ApplicationDidEnterBackground");
}

void KELoadingStub::ApplicationWillEnterForeground() {
    StandInCalls::Record("KELoadingStub::ApplicationWillEnterForeground");
    if (foregroundAction_ != nullptr) {
        foregroundAction_();
    }
}

void KELoadingStub::LoadGame(lumora::LMRGameScreen* screen) {
    ++loadRequests_;
    StandInCalls::Record("KELoadingStub::LoadGame");
    showAfterLoading(screen);
}

void KELoadingStub::ReloadWith(lumora::LMRGameScreen* screen) {
    ++reloadRequests_;
    StandInCalls::Record("KELoadingStub::ReloadWith");
    showAfterLoading(screen);
}

void KELoadingStub::showAfterLoading(lumora::LMRGameScreen* screen) {
    engine::assignRetained(launchingScreen_, screen);
    if (screen != nullptr) {
        screen->retain();  // the transition takes over one reference
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(screen);
    }
}

void KELoadingStub::CheckForInternetAndUpdateProcess() {
    ++internetChecks_;
    StandInCalls::Record("KELoadingStub::CheckForInternetAndUpdateProcess");
}

void KELoadingStub::Reset() {
    engine::assignRetained(launchingScreen_, static_cast<lumora::LMRGameScreen*>(nullptr));
    deploymentMode_ = 0;
    loadRequests_ = 0;
    reloadRequests_ = 0;
    internetChecks_ = 0;
    foregroundAction_ = nullptr;
}

}  // namespace kestrane
