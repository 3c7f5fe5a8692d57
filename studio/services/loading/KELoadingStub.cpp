/*
 * Drives game loading as queued steps, from the launch screen request to the hand-over to the
 * game's screen. LoadGame and ReloadWith only show the loading screen; BasicLoadingSequences or
 * its parallel variant then queues and starts the steps. A step ends when it, a service or a
 * notification handler reports to the sequence controller. The social-network sub-sequence runs
 * inside the InitLoading step while the main sequence is paused. CheckWaits must be called
 * repeatedly to end waits that got no answer, and LoadingUpdateCompleted opens the launching
 * screen once the steps are done.
 */
#include "studio/services/loading/KELoadingStub.h"

#include <sstream>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/String.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/common/CallWatcher.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KENetworkManager.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/rewards/KRCEvents.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserData.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "KELoadingStub";
constexpr const char* kUserIdKey = "USER_ID_KEY";
// Owner of the error report about an empty social id.
constexpr const char* kDeveloperContact = "loading@glimmerhall.example";

// Null means no maker is installed, and showLoadingScreen then goes straight to the launching
// screen. It is shared by the whole file, not held per object, and Reset clears it.
KELoadingStub::LoadingScreenMaker loadingScreenMaker = nullptr;

CallWatcher& CallsWatcher() {
    static CallWatcher watcher;
    return watcher;
}

lumora::KESequenceController* controller() {
    return lumora::KESequenceController::GetInstance();
}

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

KEFacebookAdapter* social() {
    return KEFacebookAdapter::GetInstance();
}

KestraneAnalyticsManager* analytics() {
    return KestraneAnalyticsManager::GetInstance();
}

// Saves the current user id under the key that CheckForUserId tests on a later load and
// FBUserDataLoaded uses as a fallback. The synchronize call asks for the settings to be written
// now, not at the next background switch.
void storeUserId() {
    settings()->setString(KEUserDataManager::GetInstance()->GetUserId(), kUserIdKey);
    settings()->synchronize();
}

}  // namespace

KELoadingStub* KELoadingStub::GetInstance() {
    // The object is held by a plain pointer that is not deleted here, so its destructor does not
    // run during static destruction at exit.
    static KELoadingStub* stub = new KELoadingStub();
    return stub;
}

KELoadingStub::~KELoadingStub() {
    // Reset takes the object's observers off the notification centre, which would otherwise keep a
    // target that no longer exists, and releases the launching screen.
    Reset();
}

void KELoadingStub::setLaunchingScreen(lumora::LMRGameScreen* screen) {
    // The stub holds its own reference to the screen until LoadingUpdateCompleted passes it on or
    // another screen replaces it.
    engine::assignRetained(launchingScreen_, screen);
}

void KELoadingStub::SetDeploymentMode(int mode) {
    deploymentMode_ = mode;
    CallsWatcher().Notify([mode] { return "KELoadingStub::SetDeploymentMode " + std::to_string(mode); });
}

void KELoadingStub::SetCallWatcherForTesting(CallWatcher::Function watcher) {
    CallsWatcher().Set(std::move(watcher));
}

void KELoadingStub::SetLoadingScreenMaker(LoadingScreenMaker maker) {
    loadingScreenMaker = maker;
}

// The application's life.

void KELoadingStub::ApplicationDidFinishLaunching() {
    CallsWatcher().Notify([] { return std::string("KELoadingStub::ApplicationDidFinishLaunching"); });
    lumora::JSONRPCClient::NetworkInit();
    analytics()->SetVersion(KEGenericUtils::GetInstance()->GetVersionName());
    analytics()->StartSession();
    lumora::InAppHelper::GetInstance();
}

void KELoadingStub::ApplicationDidEnterBackground() {
    CallsWatcher().Notify([] { return std::string("KELoadingStub::ApplicationDidEnterBackground"); });
    // gameLoadingCompleted_ is set at the first hand-over and cleared in Reset. Before that the
    // record may be only partly loaded, so it is not saved locally.
    if (gameLoadingCompleted_) {
        KEUserDataManager::GetInstance()->SaveUserDataToLocal();
    }
    // ApplicationWillEnterForeground subtracts this time from the current one to measure the
    // absence. The calls below stop what that method starts again: the session, the timers and the
    // network.
    backgroundTime_ = engine::Clock::nowSeconds();
    analytics()->StopSession();
    settings()->synchronize();
    lumora::LMRTimerPool::GetTimerPool()->PauseTimer();
    lumora::JSONRPCClient::NetworkCleanup();
}

void KELoadingStub::ApplicationWillEnterForeground() {
    CallsWatcher().Notify([] { return std::string("KELoadingStub::ApplicationWillEnterForeground"); });
    lumora::JSONRPCClient::NetworkInit();
    analytics()->StartSession();
    lumora::LMRTimerPool::GetTimerPool()->ResumeTimer();
    KEGameDataManager* gameData = KEGameDataManager::GetInstance();
    // Coming back during maintenance reloads whatever the length of the absence. The early return
    // also prevents a second notification from the absence test below.
    if (gameData->isMaintenance()) {
        // This must come before the purge, because it reaches the sequences through the
        // controller's GetInstance.
        stopEarlierLoading();
        lumora::KESequenceController::PurgeKESequenceController();
        gameData->setMaintenance(false);
        KEGenericUtils::GetInstance()->HideAlert();
        centre()->postNotification(KELoadingEvents::GameReloading());
        return;
    }
    // Signed: a clock set back while away gives a negative absence, which resumes.
    const std::int64_t absence = engine::Clock::nowSeconds() - backgroundTime_;
    // An absence of exactly kLongAbsenceSeconds still resumes; one second more stops the current
    // loading and asks for a reload.
    if (absence > kLongAbsenceSeconds) {
        stopEarlierLoading();
        centre()->postNotification(KELoadingEvents::GameReloading());
    } else {
        centre()->postNotification(KELoadingEvents::GameResuming());
    }
}

// Loading and reloading.

void KELoadingStub::LoadGame(lumora::LMRGameScreen* screen) {
    // Neither this method nor showLoadingScreen starts a sequence; that happens when
    // BasicLoadingSequences or the parallel variant is called.
    ++loadRequests_;
    CallsWatcher().Notify([] { return std::string("KELoadingStub::LoadGame"); });
    if (deploymentMode_ == kKEDeploymentMode_NOT_SET) {
        for (const char* line : {" ---------------------------------------------- ",
                                 "| ERROR : DEPLOYMENT MODE NOT SET              |",
                                 "| SetDeploymentMode(kKEDeploymentMode_STAGE);  |",
                                 " ---------------------------------------------- "}) {
            engine::log(engine::LogPriority::Error, kTag, "%s", line);
        }
        deploymentMode_ = kKEDeploymentMode_STAGE;
    }
    setLaunchingScreen(screen);
    // Suspending the old sequences before the new screen appears keeps their late answers from
    // touching the next load.
    stopEarlierLoading();
    showLoadingScreen();
}

void KELoadingStub::ReloadWith(lumora::LMRGameScreen* screen) {
    ++reloadRequests_;
    CallsWatcher().Notify([] { return std::string("KELoadingStub::ReloadWith"); });
    // LoadUserKRC asks the club manager whether it is already initialised, so re-initialisation is
    // enabled before any step of the new load can run.
    KestraneRewardsClubManager::GetInstance()->EnableReInit();
    setLaunchingScreen(screen);
    stopEarlierLoading();
    showLoadingScreen();
}

void KELoadingStub::showLoadingScreen() {
    // With a maker, only the screen it returns is shown now. The launching screen stays held in
    // launchingScreen_ until LoadingUpdateCompleted.
    if (loadingScreenMaker != nullptr) {
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(loadingScreenMaker());
        return;
    }
    // No loading screen installed (the framework's own tests): the screen is shown at once.
    if (launchingScreen_ != nullptr) {
        launchingScreen_->retain();  // the transition takes over one reference
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(launchingScreen_);
    }
}

// Brings the stub back to a state from which a load can start: four sequences suspended, the
// social and rewards club observers removed, the waits disarmed. The product, retry and
// parallel-completion observers are left in place; Reset removes those.
void KELoadingStub::stopEarlierLoading() {
    lumora::KESequenceController* sequences = controller();
    // Taking addresses here is valid because each accessor returns a reference to a static string,
    // not a temporary.
    for (const std::string* key :
         {&KELoadingEvents::BasicLoading(), &KELoadingEvents::FBDataLoading(),
          &KELoadingEvents::GameSpecificSequence(), &KELoadingEvents::ParallelLoading()}) {
        sequences->SuspendSequencer(*key);
    }
    stopObservingSocial();
    centre()->removeObserver(this, KRCEvents::OnInitialize());
    centre()->removeObserver(this, KRCEvents::OnInitializeFailed());
    centre()->removeObserver(this, lumora::KESequenceController::ProcessCompletedEvent());
    // Zero marks a wait as not running, so CheckWaits cannot end a step of the next load on an old
    // deadline.
    for (std::int64_t& deadline : deadlines_) {
        deadline = 0;
    }
    // Without this, a network change after a reload would report a failure against the new
    // sequence's current step.
    waitingForNetwork_ = false;
    loadingFinished_ = false;
}

void KELoadingStub::stopObservingSocial() {
    for (const std::string* name :
         {&KEFacebookEvents::FBSessionLoginSuccess(), &KEFacebookEvents::FBSessionLoginFail(),
          &KEFacebookEvents::FBUserDataRecievedNotification(),
          &KEFacebookEvents::FBFriendsDataReceivedNotification(),
          &KEFacebookEvents::FBUserDataFailedNotification()}) {
        centre()->removeObserver(this, *name);
    }
}

// The main sequence.

void KELoadingStub::prepareLoading(bool parallel) {
    parallelLoading_ = parallel;
    centre()->addObserver(this, &KELoadingStub::InAppProductLoaded,
                          lumora::InAppHelper::ProductsLoadedEvent());
    centre()->addObserver(this, &KELoadingStub::InAppProductLoadFailed,
                          lumora::InAppHelper::ProductsLoadFailedEvent());
    // The same literal is used to remove this observer in InitLoadingCompleted and Reset, so the
    // three must change together.
    centre()->addObserver(this, &KELoadingStub::RetryCountExceeded, "KESequencedProcess_RetryCount_Exceeded");
    // Keeps the device awake during loading; LoadingUpdateCompleted turns automatic sleep back on.
    KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(true);
    analytics()->TrackStartGameLoading();
    addFBLoadingSequences();
}

void KELoadingStub::BasicLoadingSequences() {
    prepareLoading(false);

    using Step = void (KELoadingStub::*)(engine::Object*);
    // Order matters: InitLoading comes first because its social sub-sequence may set the social id
    // before CreateOrUpdateKEID asks the server for the game id.
    const Step work[] = {&KELoadingStub::InitLoading,      &KELoadingStub::CreateOrUpdateKEID,
                         &KELoadingStub::LoadGameConfig,   &KELoadingStub::SetAPNSKey,
                         &KELoadingStub::LoadUserKRC,      &KELoadingStub::InitializeKRC,
                         &KELoadingStub::LoadGameData,     &KELoadingStub::LoadServerTime,
                         &KELoadingStub::LoadLeanplumData, &KELoadingStub::LoadInAppProduct,
                         &KELoadingStub::LoadUserData};
    const std::string& key = KELoadingEvents::BasicLoading();
    // Every work step gets its own network check in front. The 11 steps therefore make 22 entries,
    // and GameSpecificSequence makes 23.
    for (Step step : work) {
        controller()->AddToSequencer(this, &KELoadingStub::CheckInternet,
                                     &KELoadingStub::InitLoadingInProgress, key);
        controller()->AddToSequencer(this, step, &KELoadingStub::InitLoadingInProgress, key);
    }
    controller()->AddToSequencer(this, &KELoadingStub::GameSpecificSequence,
                                 &KELoadingStub::InitLoadingCompleted, key);
    controller()->StartKESequencedProcess(key);
}

// Reports one result under the main key and under a key of the parallel variant, so a step need
// not know which variant queued it. Call it once per step: an extra report could count for the
// step that runs next.
void KELoadingStub::reportMain(bool done, const std::string& parallelKey) {
    if (done) {
        controller()->ProcessCompleted(KELoadingEvents::BasicLoading());
        controller()->ProcessCompleted(parallelKey);
    } else {
        controller()->ProcessFailed(KELoadingEvents::BasicLoading());
        controller()->ProcessFailed(parallelKey);
    }
}

void KELoadingStub::CheckInternet(engine::Object*) {
    if (KENetworkManager::IsConnected()) {
        reportMain(true, KELoadingEvents::ParallelLoading());
    } else {
        // The step is left open without a report. CheckForInternetAndUpdateProcess later reports
        // it as failed, which leaves a new attempt to the sequencer.
        waitingForNetwork_ = true;
    }
}

// Does not test the connection itself; it only reports a step that CheckInternet left open.
void KELoadingStub::CheckForInternetAndUpdateProcess() {
    ++internetChecks_;
    CallsWatcher().Notify([] { return std::string("KELoadingStub::CheckForInternetAndUpdateProcess"); });
    // With no step parked, a failure report would hit whichever step is running, so the call ends
    // here.
    if (!waitingForNetwork_) {
        return;
    }
    reportMain(false, KELoadingEvents::ParallelLoading());
    waitingForNetwork_ = false;
}

void KELoadingStub::InitLoading(engine::Object*) {
    CheckForUserId();
}

void KELoadingStub::CheckForUserId() {
    // A stored id alone is not enough, because InitLoadingCompleted stores one on every finished
    // load. A cached token or a live login is needed too; otherwise the social sequence is
    // suspended and the step completes at once.
    if (settings()->haveString(kUserIdKey) && (social()->IsCachedTokenLoaded() || social()->IsLoggedIn())) {
        // No report here: InitLoading stays open until FBLoadingCompleted or dropSocialSequence
        // completes it.
        FBLoadingSequences();
        return;
    }
    controller()->SuspendSequencer(KELoadingEvents::FBDataLoading());
    reportMain(true, KELoadingEvents::ParallelLoading());
}

// Like the other steps that only call a manager, this one returns without reporting, so the
// sequence moves on when the service reports the result.
void KELoadingStub::CreateOrUpdateKEID(engine::Object*) {
    KEUserDataManager::GetInstance()->GetGameIDFromServer();
}

void KELoadingStub::LoadGameConfig(engine::Object*) {
    KEGameDataManager::GetGameConfig();
}

void KELoadingStub::SetAPNSKey(engine::Object*) {
    KEUserDataManager::GetInstance()->SetAPNSKeyToServer();
}

void KELoadingStub::LoadUserKRC(engine::Object*) {
    if (KestraneRewardsClubManager::GetInstance()->IsKRCInitialized()) {
        reportMain(true, KEParallelLoadingEvents::LoadUserKRC());
        return;
    }
    // Adding zero leaves the amount unchanged; the call is made for the request itself, and the
    // step stays open after it.
    KEUserDataManager::GetInstance()->AddKestraneRewardPoints(0);
}

// Covers the cases where the club cannot be started for this player. It reports success, so a
// guest or a player without the email permission still gets through loading.
void KELoadingStub::krcInitFailed(const std::string& reason) {
    centre()->postNotification(KELoadingEvents::KRCInitFailed(), engine::String::create(reason));
    engine::log(engine::LogPriority::Info, kTag, "%s", reason.c_str());
    reportMain(true, KEParallelLoadingEvents::InitializeKRC());
}

void KELoadingStub::InitializeKRC(engine::Object*) {
    if (!KEGameDataManager::GetInstance()->isKRCEnabled()) {
        reportMain(true, KEParallelLoadingEvents::InitializeKRC());
        return;
    }
    KEFacebookAdapter* adapter = social();
    if (!adapter->IsLoggedIn()) {
        krcInitFailed("Not an FB User");
        return;
    }
    if (!adapter->HasGranted("email")) {
        krcInitFailed("No email permision for the FB user");
        return;
    }
    // Observers and deadline are set before Initialize, so an answer given during that call is
    // still handled. A deadline set after such an answer would stay armed and later fail an
    // unrelated step.
    centre()->addObserver(this, &KELoadingStub::OnKRCInitializeSuccess, KRCEvents::OnInitialize());
    centre()->addObserver(this, &KELoadingStub::OnKRCInitializeFailed, KRCEvents::OnInitializeFailed());
    startWait(kWaitRewardsClub);
    // Production gives 1; stage, or any other value passed to SetDeploymentMode, gives 0.
    const int clubMode = deploymentMode_ == kKEDeploymentMode_PRODUCTION ? 1 : 0;
    KestraneRewardsClubManager::GetInstance()->Initialize(
        clubMode, adapter->GetEmail(), adapter->GetUserID(), adapter->GetFirstName(), adapter->GetLastName(),
        adapter->GetGender(), KEUserDataManager::GetInstance()->GetKestraneRewardPoints());
}

void KELoadingStub::OnKRCInitializeSuccess(engine::Object*) {
    // Both notices go: a failure notice left observed would fail whichever step runs later.
    centre()->removeObserver(this, KRCEvents::OnInitialize());
    centre()->removeObserver(this, KRCEvents::OnInitializeFailed());
    stopWait(kWaitRewardsClub);
    KEUserDataManager::GetInstance()->ResetKestraneRewardPoints();
}

void KELoadingStub::OnKRCInitializeFailed(engine::Object*) {
    centre()->removeObserver(this, KRCEvents::OnInitialize());
    centre()->removeObserver(this, KRCEvents::OnInitializeFailed());
    stopWait(kWaitRewardsClub);
    // Unlike krcInitFailed, this reports a failure, so the sequencer treats the step as failed
    // instead of moving on. CheckWaits takes the same path when no answer comes.
    reportMain(false, KEParallelLoadingEvents::InitializeKRC());
}

void KELoadingStub::LoadGameData(engine::Object*) {
    KEGameDataManager::GetGameData();
}

void KELoadingStub::LoadServerTime(engine::Object*) {
    KEUserDataManager::GetInstance()->GetServerTime();
}

void KELoadingStub::LoadLeanplumData(engine::Object*) {
    if (!KEGameDataManager::GetInstance()->isLeanplumEnabled()) {
        reportMain(true, KEParallelLoadingEvents::LoadGameData());
        return;
    }
    // The store manager reports the step; the bound ends it should it never do so.
    startWait(kWaitProducts);
    // Packs and products share the kWaitProducts deadline; this flag tells CheckWaits and the
    // product handlers which of the two steps armed it.
    waitIsLeanplum_ = true;
    // CheckWaits compares this progress with the current one: if it is unchanged at the deadline,
    // the packs step is still open.
    leanplumProgress_ = controller()->GetProgress(KELoadingEvents::BasicLoading());
    KEInAppManager::GetInstance()->LoadLeanplumPurchasePacks();
}

void KELoadingStub::LoadInAppProduct(engine::Object*) {
    // Arming the wait again replaces a deadline the packs step may have left, and clearing the
    // flag lets the product notices through.
    startWait(kWaitProducts);
    waitIsLeanplum_ = false;
    KEInAppManager::GetInstance()->LoadProducts();
}

void KELoadingStub::InAppProductLoaded(engine::Object*) {
    // Only while the products step waits: a late notice would end whichever step runs then.
    if (deadlines_[kWaitProducts] == 0 || waitIsLeanplum_) {
        return;
    }
    stopWait(kWaitProducts);
    reportMain(true, KEParallelLoadingEvents::LoadGameData());
}

void KELoadingStub::InAppProductLoadFailed(engine::Object*) {
    if (deadlines_[kWaitProducts] == 0 || waitIsLeanplum_) {
        return;
    }
    stopWait(kWaitProducts);
    analytics()->TrackProductLoadFailed();
    // A failed product load is tracked but reported as done, so the player can enter the game
    // without store products.
    reportMain(true, KEParallelLoadingEvents::LoadGameData());
}

void KELoadingStub::LoadUserData(engine::Object*) {
    KEUserDataManager::GetInstance()->GetUserDataFromServer();
}

void KELoadingStub::GameSpecificSequence(engine::Object*) {
    // The record may be absent; the game's own steps still run in that case.
    if (KEUserData* record = KEUserDataManager::GetInstance()->getKEUserObject()) {
        record->InitUserData();
    }
    // When the game has registered steps, it must call CompleteLoadingGameSpecificSequence after
    // the last one, or this step stays open. Without registered steps the method is called here at
    // once.
    if (controller()->HaveSequence(KELoadingEvents::GameSpecificSequence())) {
        controller()->StartKESequencedProcess(KELoadingEvents::GameSpecificSequence());
    } else {
        CompleteLoadingGameSpecificSequence();
    }
}

void KELoadingStub::CompleteLoadingGameSpecificSequence() {
    reportMain(true, KELoadingEvents::ParallelLoading());
}

void KELoadingStub::InitLoadingInProgress(engine::Object*) {
    NotifyLoadingProgress();
}

// Posts the plain average of the sequences' progress. In the serial variant, 0.5 for the main
// sequence, 0 for the game's and 0.25 for the social one give 0.75 / 3, posted as the text 0.25.
void KELoadingStub::NotifyLoadingProgress() {
    lumora::KESequenceController* sequences = controller();
    float progress = 0.0f;
    if (parallelLoading_) {
        progress = (sequences->GetProgress(KELoadingEvents::ParallelLoading()) +
                    sequences->GetProgressForParallelProcess(KELoadingEvents::ParallelLoading()) +
                    sequences->GetProgress(KELoadingEvents::GameSpecificSequence()) +
                    sequences->GetProgress(KELoadingEvents::FBDataLoading())) /
                   4.0f;
    } else {
        progress = (sequences->GetProgress(KELoadingEvents::BasicLoading()) +
                    sequences->GetProgress(KELoadingEvents::GameSpecificSequence()) +
                    sequences->GetProgress(KELoadingEvents::FBDataLoading())) /
                   3.0f;
    }
    std::ostringstream text;
    text << progress;
    centre()->postNotification(KELoadingEvents::UpdateLoadingBar(), engine::String::create(text.str()));
}

// Marks loading as finished but does not open the game; that waits for LoadingUpdateCompleted, so
// the loading screen can finish its bar first.
void KELoadingStub::InitLoadingCompleted(engine::Object*) {
    engine::log(engine::LogPriority::Info, kTag, "KELoadingStub::InitLoadingCompleted");
    storeUserId();
    loadingFinished_ = true;
    // A fixed 1 fills the bar whatever progress the optional sequences report in the average.
    centre()->postNotification(KELoadingEvents::UpdateLoadingBar(), engine::String::create("1"));
    centre()->removeObserver(this, "KESequencedProcess_RetryCount_Exceeded");
}

void KELoadingStub::LoadingUpdateCompleted() {
    // Calls before the last step has ended do nothing. The flag is cleared below, so a repeated
    // call cannot track the finish or open the screen twice.
    if (!loadingFinished_) {
        return;
    }
    KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(false);
    analytics()->TrackFinishGameLoading();
    loadingFinished_ = false;
    gameLoadingCompleted_ = true;
    lumora::LMRGameScreen* screen = launchingScreen_;
    launchingScreen_ = nullptr;  // the transition takes over the stub's reference
    if (screen != nullptr) {
        lumora::LMRLoadingScreen::GetInstance()->LoadScreen(screen);
    }
}

// Retry.

void KELoadingStub::RetryCountExceeded(engine::Object* sequenceKey) {
    // A null or non-string object makes the cast give null, and the remembered key becomes empty.
    const auto* key = dynamic_cast<const engine::String*>(sequenceKey);
    failedSequenceKey_ = key != nullptr ? key->text() : std::string();
    centre()->postNotification(KELoadingEvents::LoadingFailedPleaseRerty(), sequenceKey);
}

// Meant to follow RetryCountExceeded, whose remembered key tells which sequence to report. The
// retry is asked for by reporting the open step as failed, not by restarting the sequence.
void KELoadingStub::RetryToUpdateProcess() {
    controller()->ProcessFailed(failedSequenceKey_);
}

// The social-network sub-sequence.

void KELoadingStub::addFBLoadingSequences() {
    const std::string& key = KELoadingEvents::FBDataLoading();
    controller()->AddToSequencer(this, &KELoadingStub::DoFBLogin, &KELoadingStub::FBLoadingInProgress, key);
    controller()->AddToSequencer(this, &KELoadingStub::PopulateFBUserDetails,
                                 &KELoadingStub::FBLoadingInProgress, key);
    controller()->AddToSequencer(this, &KELoadingStub::PopulateFBFriendsDetails,
                                 &KELoadingStub::FBLoadingInProgress, key);
    controller()->AddToSequencer(this, &KELoadingStub::SyncGuestAndFacebookUser,
                                 &KELoadingStub::FBLoadingCompleted, key);
}

void KELoadingStub::FBLoadingSequences() {
    // The main sequence waits in its InitLoading step while the social steps run.
    controller()->PauseSequencer(KELoadingEvents::BasicLoading());
    controller()->PauseSequencer(KELoadingEvents::ParallelLoading());
    // Success and failure share one handler, because FBLoggedIn decides from the adapter's state
    // and not from which notice came. Both are observed before the start so that an immediate
    // answer is not lost.
    centre()->addObserver(this, &KELoadingStub::FBLoggedIn, KEFacebookEvents::FBSessionLoginSuccess());
    centre()->addObserver(this, &KELoadingStub::FBLoggedIn, KEFacebookEvents::FBSessionLoginFail());
    controller()->StartKESequencedProcess(KELoadingEvents::FBDataLoading());
}

void KELoadingStub::DoFBLogin(engine::Object*) {
    startWait(kWaitLogin);
    if (social()->IsLoggedIn()) {
        social()->OpenSessionWithAllowLoginUI(true);
    } else {
        social()->DoSingleSignOn();
    }
}

void KELoadingStub::FBLoggedIn(engine::Object*) {
    centre()->removeObserver(this, KEFacebookEvents::FBSessionLoginSuccess());
    centre()->removeObserver(this, KEFacebookEvents::FBSessionLoginFail());
    stopWait(kWaitLogin);
    // Having either a cached token or a login is enough to go on; with neither, loading continues
    // without the social steps.
    if (!social()->IsCachedTokenLoaded() && !social()->IsLoggedIn()) {
        dropSocialSequence();
        return;
    }
    // The observers for the next two steps are added before this step completes, since completing
    // it may start the profile request straight away.
    centre()->addObserver(this, &KELoadingStub::FBUserDataLoaded,
                          KEFacebookEvents::FBUserDataRecievedNotification());
    centre()->addObserver(this, &KELoadingStub::FBFriendsDetailsLoaded,
                          KEFacebookEvents::FBFriendsDataReceivedNotification());
    centre()->addObserver(this, &KELoadingStub::FBFriendsDetailsFailed,
                          KEFacebookEvents::FBUserDataFailedNotification());
    controller()->ProcessCompleted(KELoadingEvents::FBDataLoading());
}

// Leaves the social sequence wherever it stands: observers and waits go first, then the main
// sequences are resumed, and last the open InitLoading step is reported as done. Resuming comes
// before reporting, as in FBLoadingCompleted.
void KELoadingStub::dropSocialSequence() {
    stopObservingSocial();
    for (Wait wait : {kWaitLogin, kWaitProfile, kWaitFriends}) {
        stopWait(wait);
    }
    controller()->SuspendSequencer(KELoadingEvents::FBDataLoading());
    controller()->ResumeSequencer(KELoadingEvents::BasicLoading());
    controller()->ResumeSequencer(KELoadingEvents::ParallelLoading());
    reportMain(true, KELoadingEvents::ParallelLoading());
}

void KELoadingStub::PopulateFBUserDetails(engine::Object*) {
    startWait(kWaitProfile);
    social()->PopulateUserDetails();
}

void KELoadingStub::FBUserDataLoaded(engine::Object*) {
    centre()->removeObserver(this, KEFacebookEvents::FBUserDataRecievedNotification());
    stopWait(kWaitProfile);
    const std::string socialId = social()->GetUserID();
    if (socialId.empty()) {
        // With an empty id the one saved by an earlier load is used, and nothing is stored again.
        // The step still completes, so this does not stop loading.
        KEUserDataManager::GetInstance()->SetFacebookID(settings()->getString(kUserIdKey));
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
            "FBUserDataLoaded", "User id fetch gave empty string", kDeveloperContact);
    } else {
        KEUserDataManager::GetInstance()->SetFacebookID(socialId);
        // The id must be set on the user data manager first, because storeUserId reads it back
        // from there.
        InitWithFBUser();
    }
    controller()->ProcessCompleted(KELoadingEvents::FBDataLoading());
}

void KELoadingStub::InitWithFBUser() {
    storeUserId();
}

void KELoadingStub::PopulateFBFriendsDetails(engine::Object*) {
    startWait(kWaitFriends);
    social()->PopulateFriendsDetails();
}

void KELoadingStub::FBFriendsDetailsLoaded(engine::Object*) {
    centre()->removeObserver(this, KEFacebookEvents::FBFriendsDataReceivedNotification());
    centre()->removeObserver(this, KEFacebookEvents::FBUserDataFailedNotification());
    stopWait(kWaitFriends);
    controller()->ProcessCompleted(KELoadingEvents::FBDataLoading());
}

void KELoadingStub::FBFriendsDetailsFailed(engine::Object* object) {
    // Missing friends data does not block loading: a failure ends the step just like a success.
    FBFriendsDetailsLoaded(object);
}

void KELoadingStub::SyncGuestAndFacebookUser(engine::Object*) {
    KEUserDataManager::GetInstance()->SyncWithFb();
}

void KELoadingStub::FBLoadingInProgress(engine::Object*) {
    // In the parallel variant the social steps post no progress of their own; their share appears
    // when another step updates the bar.
    if (!parallelLoading_) {
        NotifyLoadingProgress();
    }
}

void KELoadingStub::FBLoadingCompleted(engine::Object*) {
    // Each sequence is resumed before its InitLoading step is completed, so the report does not
    // reach a paused sequence. The social notice goes out after both.
    controller()->ResumeSequencer(KELoadingEvents::BasicLoading());
    controller()->ProcessCompleted(KELoadingEvents::BasicLoading());
    controller()->ResumeSequencer(KELoadingEvents::ParallelLoading());
    controller()->ProcessCompleted(KELoadingEvents::ParallelLoading());
    centre()->postNotification(KELoadingEvents::FBInitCompleted());
}

// The bounded waits.

void KELoadingStub::startWait(Wait wait) {
    // The steady clock keeps the wait independent of changes to the device's time. Started at 5000
    // with a wait of 20000, the deadline is 25000, and CheckWaits treats the wait as due from
    // 25000 on.
    deadlines_[wait] = engine::Clock::steadyMilliseconds() + waitMilliseconds_;
}

// Nothing here calls this on a timer, so the waits are bounded only if the caller polls it. A due
// wait is cleared on its path, so the same deadline is not acted on twice.
void KELoadingStub::CheckWaits() {
    const std::int64_t now = engine::Clock::steadyMilliseconds();
    auto due = [this, now](Wait wait) { return deadlines_[wait] != 0 && now >= deadlines_[wait]; };
    // One drop covers all three social waits, since it stops them together and ends the
    // sub-sequence.
    if (due(kWaitLogin) || due(kWaitProfile) || due(kWaitFriends)) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "The social network did not answer: loading goes on without it");
        dropSocialSequence();
    }
    if (due(kWaitRewardsClub)) {
        engine::log(engine::LogPriority::Warn, kTag, "The rewards club did not answer its start");
        // The handler ignores its argument, so null can stand in for the missing notice.
        OnKRCInitializeFailed(nullptr);
    }
    if (due(kWaitProducts)) {
        stopWait(kWaitProducts);
        // The store manager ends the packs' step itself: only a step still waiting is ended here.
        if (!waitIsLeanplum_) {
            analytics()->TrackProductLoadFailed();
            reportMain(true, KEParallelLoadingEvents::LoadGameData());
        } else if (controller()->GetProgress(KELoadingEvents::BasicLoading()) == leanplumProgress_) {
            engine::log(engine::LogPriority::Warn, kTag,
                        "The remote store packs did not arrive: going on without them");
            reportMain(true, KEParallelLoadingEvents::LoadGameData());
        }
    }
}

// The parallel variant.

void KELoadingStub::BasicParallelLoadingSequences() {
    prepareLoading(true);

    using Step = void (KELoadingStub::*)(engine::Object*);
    const std::string& key = KELoadingEvents::ParallelLoading();
    // The serial part goes as far as the game configuration; StartParallelLoading then holds the
    // queue open until the whole group is done.
    const Step serial[] = {&KELoadingStub::CheckInternet, &KELoadingStub::InitLoading,
                           &KELoadingStub::CheckInternet, &KELoadingStub::CreateOrUpdateKEID,
                           &KELoadingStub::CheckInternet, &KELoadingStub::LoadGameConfig,
                           &KELoadingStub::CheckInternet, &KELoadingStub::StartParallelLoading};
    for (Step step : serial) {
        controller()->AddToSequencer(this, step, &KELoadingStub::InitParallelLoadingInProgress, key);
    }
    controller()->AddToSequencer(this, &KELoadingStub::GameSpecificSequence,
                                 &KELoadingStub::InitLoadingCompleted, key);

    struct Queue {
        // A reference is enough, because the key accessors return static strings that outlive this
        // array.
        const std::string& key;
        std::vector<Step> steps;
    };
    // Six queues run side by side, with order kept inside each one. Game data, store packs and
    // products share a queue, which is why the pack and product handlers report under the
    // LoadGameData key.
    const Queue group[] = {
        {KEParallelLoadingEvents::SetAPNSKey(), {&KELoadingStub::SetAPNSKey}},
        {KEParallelLoadingEvents::LoadUserKRC(), {&KELoadingStub::LoadUserKRC}},
        {KEParallelLoadingEvents::InitializeKRC(), {&KELoadingStub::InitializeKRC}},
        {KEParallelLoadingEvents::LoadGameData(),
         {&KELoadingStub::LoadGameData, &KELoadingStub::LoadLeanplumData, &KELoadingStub::LoadInAppProduct}},
        {KEParallelLoadingEvents::LoadServerTime(), {&KELoadingStub::LoadServerTime}},
        {KEParallelLoadingEvents::LoadUserData(), {&KELoadingStub::LoadUserData}},
    };
    for (const Queue& queue : group) {
        for (Step step : queue.steps) {
            controller()->AddToSequencer(this, step, &KELoadingStub::InitParallelLoadingInProgress, queue.key,
                                         key);
        }
    }
    controller()->StartKESequencedProcess(key);
}

void KELoadingStub::StartParallelLoading(engine::Object*) {
    // Observed before the group starts, so the completion notice is caught even if the group ends
    // at once.
    centre()->addObserver(this, &KELoadingStub::CompleteParallelLoadingNotification,
                          KELoadingEvents::ParallelLoadingCompleted());
    controller()->StartKESequencedParallelProcess(KELoadingEvents::ParallelLoading(),
                                                  KELoadingEvents::ParallelLoadingCompleted());
}

void KELoadingStub::CompleteParallelLoadingNotification(engine::Object*) {
    centre()->removeObserver(this, KELoadingEvents::ParallelLoadingCompleted());
    // Completes the StartParallelLoading step, which lets GameSpecificSequence run as the last
    // serial step.
    controller()->ProcessCompleted(KELoadingEvents::ParallelLoading());
}

void KELoadingStub::InitParallelLoadingInProgress(engine::Object*) {
    NotifyLoadingProgress();
}

// Clears the stub for a fresh start, and also serves the destructor. stopEarlierLoading handles
// the sequences, waits and most observers; the rest is undone below. An installed call watcher is
// kept.
void KELoadingStub::Reset() {
    stopEarlierLoading();
    centre()->removeObserver(this, lumora::InAppHelper::ProductsLoadedEvent());
    centre()->removeObserver(this, lumora::InAppHelper::ProductsLoadFailedEvent());
    centre()->removeObserver(this, "KESequencedProcess_RetryCount_Exceeded");
    centre()->removeObserver(this, KELoadingEvents::ParallelLoadingCompleted());
    // Passing null releases the reference held on a screen that was never handed over.
    setLaunchingScreen(nullptr);
    loadingScreenMaker = nullptr;
    parallelLoading_ = false;
    backgroundTime_ = 0;
    gameLoadingCompleted_ = false;
    deploymentMode_ = kKEDeploymentMode_NOT_SET;
    failedSequenceKey_.clear();
    waitMilliseconds_ = kDefaultWaitMilliseconds;
    loadRequests_ = 0;
    reloadRequests_ = 0;
    internetChecks_ = 0;
}

}  // namespace kestrane
