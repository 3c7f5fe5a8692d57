#include "studio/services/loading/KELoadingStub.h"

#include "LMREngine/Screens/LMRGameScreen.h"
#include "studio/services/common/StandInCalls.h"

namespace kestrane {

KELoadingStub* KELoadingStub::GetInstance() {
    static KELoadingStub* stub = new KELoadingStub();
    return stub;
}

KELoadingStub::~KELoadingStub() {
    Reset();
}

void KELoadingStub::ReloadWith(lumora::LMRGameScreen* screen) {
    engine::assignRetained(reloadScreen_, screen);
    ++reloadRequests_;
}

void KELoadingStub::CheckForInternetAndUpdateProcess() {
    ++internetChecks_;
    StandInCalls::Record("KELoadingStub::CheckForInternetAndUpdateProcess");
}

void KELoadingStub::Reset() {
    engine::assignRetained(reloadScreen_, static_cast<lumora::LMRGameScreen*>(nullptr));
    reloadRequests_ = 0;
    internetChecks_ = 0;
}

}  // namespace kestrane
