#pragma once

#include "engine/base/Object.h"

namespace lumora {
class LMRGameScreen;
}

namespace kestrane {

// The loading stub, which loads and reloads the game. So far it keeps what it is asked (each call
// also goes to the stand-in journal): the deployment mode, the application's launch, background and
// foreground, the screen to show after loading, and the requests to let a step that waits for the
// network start again. LoadGame and ReloadWith hand the screen straight to the loading transition;
// the loading screen and its sequences come with the start-up loading.
class KELoadingStub : public engine::Object {
public:
    static KELoadingStub* GetInstance();

    void SetDeploymentMode(int mode);
    int GetDeploymentMode() const { return deploymentMode_; }

    // The application's life, called by the game's application object.
    void ApplicationDidFinishLaunching();
    void ApplicationDidEnterBackground();
    void ApplicationWillEnterForeground();

    // Loads the game and shows the screen afterwards; takes one reference of its own.
    void LoadGame(lumora::LMRGameScreen* screen);
    // Reloads the game and shows the screen afterwards; takes one reference of its own.
    void ReloadWith(lumora::LMRGameScreen* screen);
    // Lets a loading step that waits for the network start again.
    void CheckForInternetAndUpdateProcess();

    // The screen of the last LoadGame or ReloadWith, and how many of each were asked.
    lumora::LMRGameScreen* getLaunchingScreen() const { return launchingScreen_; }
    lumora::LMRGameScreen* reloadScreen() const { return reloadRequests_ > 0 ? launchingScreen_ : nullptr; }
    int loadRequests() const { return loadRequests_; }
    int reloadRequests() const { return reloadRequests_; }
    int internetChecks() const { return internetChecks_; }
    // Runs at the end of the foreground hook, where the real stub decides between resuming and
    // reloading (tests post "KELoadingEvents::GameReloading" there). Empty by default.
    void setForegroundAction(void (*action)()) { foregroundAction_ = action; }
    // Drops the screen, the mode, the counts and the foreground action. For tests.
    void Reset();

private:
    KELoadingStub() = default;
    ~KELoadingStub() override;

    // Keeps the screen and starts the loading transition to it.
    void showAfterLoading(lumora::LMRGameScreen* screen);

    lumora::LMRGameScreen* launchingScreen_ = nullptr;
    int deploymentMode_ = 0;
    int loadRequests_ = 0;
    int reloadRequests_ = 0;
    int internetChecks_ = 0;
    void (*foregroundAction_)() = nullptr;
};

}  // namespace kestrane
