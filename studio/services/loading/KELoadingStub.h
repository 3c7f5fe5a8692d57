#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "studio/services/common/CallWatcher.h"
#include "studio/services/loading/KEDeploymentMode.h"

namespace lumora {
class LMRGameScreen;
}

namespace kestrane {

// Loads and reloads the game. LoadGame and ReloadWith keep the screen to show afterwards and put up
// the loading screen made by the maker the game installs (without one the screen is shown at
// once); that screen has the stub build and run the start-up sequence on the sequence controller:
// connectivity before every server step, ids, configuration, push key, rewards club, sheets,
// server time, store packs and products, the player record, then the game's own steps, with a
// social-network sub-sequence for a returning player with a session. Steps report progress for the
// loading bar; a step past its start limit asks for the retry popup; once done and the bar is full
// the remembered screen is shown. The application's three hooks follow background and foreground
// and decide between resuming and reloading.
//
// No loading outlives the next: LoadGame, ReloadWith and a reload decided in the foreground drop
// the earlier loading's queues and its social and rewards-club waits. Each wait on a platform
// answer is bounded (SetWaitTimeoutMilliseconds; the loading screen calls CheckWaits each frame).
class KELoadingStub : public engine::Object {
public:
    using LoadingScreenMaker = lumora::LMRGameScreen* (*)();
    static constexpr std::int64_t kDefaultWaitMilliseconds = 30000;
    static constexpr std::int64_t kLongAbsenceSeconds = 3600;
    static constexpr int kMainSteps = 23;

    static KELoadingStub* GetInstance();

    virtual lumora::LMRGameScreen* getLaunchingScreen() const { return launchingScreen_; }
    // Retaining: the stub holds the screen until it hands it to the transition.
    virtual void setLaunchingScreen(lumora::LMRGameScreen* screen);

    void SetDeploymentMode(int mode);
    int GetDeploymentMode() const { return deploymentMode_; }
    // The game's loading screen; a new one (owned by the caller) per load.
    static void SetLoadingScreenMaker(LoadingScreenMaker maker);
    // The application's hooks, the loads and reloads and the network checks as they are called, for
    // the tests of their order among other effects; empty in play.
    static void SetCallWatcherForTesting(CallWatcher::Function watcher);

    // The application's life, called by the game's application object.
    void ApplicationDidFinishLaunching();
    void ApplicationDidEnterBackground();
    void ApplicationWillEnterForeground();

    void LoadGame(lumora::LMRGameScreen* screen);
    void ReloadWith(lumora::LMRGameScreen* screen);

    // Called by the loading screen.
    void BasicLoadingSequences();
    void CompleteLoadingGameSpecificSequence();
    void LoadingUpdateCompleted();
    void RetryToUpdateProcess();
    // Ends the bounded waits whose time is up.
    void CheckWaits();
    // Lets a connectivity step that waits start again.
    void CheckForInternetAndUpdateProcess();

    // The parallel variant, which nothing calls.
    void BasicParallelLoadingSequences();

    bool GetGameLoadingCompleted() const { return gameLoadingCompleted_; }
    void RestartGameLoading() { gameLoadingCompleted_ = false; }
    bool isWaitingForNetwork() const { return waitingForNetwork_; }
    const std::string& failedSequenceKey() const { return failedSequenceKey_; }
    std::int64_t backgroundTime() const { return backgroundTime_; }

    void SetWaitTimeoutMilliseconds(std::int64_t milliseconds) { waitMilliseconds_ = milliseconds; }
    // How many loads, reloads and connectivity restarts were asked (tests).
    int loadRequests() const { return loadRequests_; }
    int reloadRequests() const { return reloadRequests_; }
    int internetChecks() const { return internetChecks_; }
    // The launching screen of a reload, else null (tests).
    lumora::LMRGameScreen* reloadScreen() const { return reloadRequests_ > 0 ? launchingScreen_ : nullptr; }
    // Back to a fresh stub: no loading, no maker, no screen. For tests.
    void Reset();

    // Step callbacks (each takes the step's object and ignores it).
    void CheckInternet(engine::Object*);
    void InitLoading(engine::Object*);
    void CreateOrUpdateKEID(engine::Object*);
    void LoadGameConfig(engine::Object*);
    void SetAPNSKey(engine::Object*);
    void LoadUserKRC(engine::Object*);
    void InitializeKRC(engine::Object*);
    void LoadGameData(engine::Object*);
    void LoadServerTime(engine::Object*);
    void LoadLeanplumData(engine::Object*);
    void LoadInAppProduct(engine::Object*);
    void LoadUserData(engine::Object*);
    void GameSpecificSequence(engine::Object*);
    void InitLoadingInProgress(engine::Object*);
    void InitLoadingCompleted(engine::Object*);
    void DoFBLogin(engine::Object*);
    void PopulateFBUserDetails(engine::Object*);
    void PopulateFBFriendsDetails(engine::Object*);
    void SyncGuestAndFacebookUser(engine::Object*);
    void FBLoadingInProgress(engine::Object*);
    void FBLoadingCompleted(engine::Object*);
    void StartParallelLoading(engine::Object*);
    void InitParallelLoadingInProgress(engine::Object*);
    // Notification observers.
    void InAppProductLoaded(engine::Object*);
    void InAppProductLoadFailed(engine::Object*);
    void RetryCountExceeded(engine::Object* sequenceKey);
    void FBLoggedIn(engine::Object*);
    void FBUserDataLoaded(engine::Object*);
    void FBFriendsDetailsLoaded(engine::Object*);
    void FBFriendsDetailsFailed(engine::Object*);
    void OnKRCInitializeSuccess(engine::Object*);
    void OnKRCInitializeFailed(engine::Object*);
    void CompleteParallelLoadingNotification(engine::Object*);

private:
    // The bounded waits, each with its deadline (0: not waiting).
    enum Wait { kWaitLogin, kWaitProfile, kWaitFriends, kWaitRewardsClub, kWaitProducts, kWaitCount };
    // (kWaitProducts serves both store steps, one at a time.)

    KELoadingStub() = default;
    ~KELoadingStub() override;

    void showLoadingScreen();
    // What both variants do before building their steps: observers, the awake screen, analytics and
    // the social sub-sequence.
    void prepareLoading(bool parallel);
    // Drops the queues and waits of an earlier loading.
    void stopEarlierLoading();
    void addFBLoadingSequences();
    void FBLoadingSequences();
    void CheckForUserId();
    void InitWithFBUser();
    void NotifyLoadingProgress();
    void reportMain(bool done, const std::string& parallelKey);
    // The social sub-sequence is given up: loading goes on without the social network.
    void dropSocialSequence();
    void startWait(Wait wait);
    void stopWait(Wait wait) { deadlines_[wait] = 0; }
    void stopObservingSocial();
    void krcInitFailed(const std::string& reason);

    bool parallelLoading_ = false;
    std::int64_t backgroundTime_ = 0;
    bool loadingFinished_ = false;
    bool gameLoadingCompleted_ = false;
    int deploymentMode_ = kKEDeploymentMode_NOT_SET;
    bool waitingForNetwork_ = false;
    std::string failedSequenceKey_;
    lumora::LMRGameScreen* launchingScreen_ = nullptr;

    std::int64_t waitMilliseconds_ = kDefaultWaitMilliseconds;
    std::int64_t deadlines_[kWaitCount] = {};
    bool waitIsLeanplum_ = false;    // the store wait is for the remote packs, not the products
    float leanplumProgress_ = 0.0f;  // the main sequence's progress when the packs were asked
    int loadRequests_ = 0;
    int reloadRequests_ = 0;
    int internetChecks_ = 0;
};

}  // namespace kestrane
