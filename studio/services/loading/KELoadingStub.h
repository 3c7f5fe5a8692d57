#pragma once

#include "engine/base/Object.h"

namespace lumora {
class LMRGameScreen;
}

namespace kestrane {

// The loading stub, which loads and reloads the game. So far it keeps what it is asked: the screen
// to show after a reload, and the requests to let a step that waits for the network start again
// (recorded in the stand-in journal too). The loading screen and sequences come with the start-up
// loading.
class KELoadingStub : public engine::Object {
public:
    static KELoadingStub* GetInstance();

    // Reloads the game and shows the screen afterwards; takes one reference of its own.
    void ReloadWith(lumora::LMRGameScreen* screen);
    // Lets a loading step that waits for the network start again.
    void CheckForInternetAndUpdateProcess();

    // The screen of the last ReloadWith, and how many were asked.
    lumora::LMRGameScreen* reloadScreen() const { return reloadScreen_; }
    int reloadRequests() const { return reloadRequests_; }
    int internetChecks() const { return internetChecks_; }
    // Drops the screen and the counts. For tests.
    void Reset();

private:
    KELoadingStub() = default;
    ~KELoadingStub() override;

    lumora::LMRGameScreen* reloadScreen_ = nullptr;
    int reloadRequests_ = 0;
    int internetChecks_ = 0;
};

}  // namespace kestrane
