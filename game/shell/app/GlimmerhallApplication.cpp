/*
 * Wires the engine, the services and the player record together at launch, and quiets or wakes
 * them around background periods. applicationDidFinishLaunching registers LaunchGame before the
 * scene runs, and LaunchGame then puts the first screen on the stack. The two background handlers
 * are counterparts: the director, the effects, the music and the timers paused by one are resumed
 * by the other. Both consult the loading flag in GameUtils, and notifications or server time
 * requests are left out while a loading is in progress.
 */
#include "game/shell/app/GlimmerhallApplication.h"

#include <limits>

#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "game/analytics/AnalyticManager.h"
#include "game/loading/KELoadingScreen.h"
#include "game/platform/LocalNotificationManager.h"
#include "game/shell/app/GLHGameLayer.h"
#include "game/shell/screens/SplashScreen.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/AppLovinAdapter.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {

// These strings name values already saved on players' devices; a changed key would no longer find
// them.
constexpr const char* kUserIdKey = "USER_ID_KEY";
constexpr const char* kOldUserIdKey = "GLHuniqueID";
constexpr const char* kSoundKey = "Sound";
constexpr int kProductionDeployment = 1;

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

// Truncated toward zero; a delay beyond the int range (a corrupt clock) is held to its end rather
// than converted undefined.
int truncatedSeconds(double seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // instead of reaching the cast.
    if (!(seconds > static_cast<double>(std::numeric_limits<int>::min()))) {
        return std::numeric_limits<int>::min();
    }
    // The int maximum is exact as a double, so a delay of 1e12 gives 2147483647, while 3599.5
    // passes both checks and becomes 3599.
    if (seconds >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(seconds);
}

}  // namespace

GlimmerhallApplication::~GlimmerhallApplication() {
    engine::AudioEngine::instance().end();
}

bool GlimmerhallApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    auto* layer = new GLHGameLayer();
    auto* scene = new lumora::LMRGameScene(layer);
    // A failed init does not stop the set-up below; only running the scene depends on this result.
    const bool ready = scene->init();
    layer->release();  // the scene holds it once set up

    // Has to be in place before runWithScene, because the layer's entering the scene is what fires
    // it.
    lumora::EngineUtils::GetInstance()->SetLaunchFunc(this, &GlimmerhallApplication::LaunchGame);
    AnalyticManager::Initialize();
    // Made with the analytics' start, so the social network's lists are filled before the lobby
    // or any other observer of the same notifications hears them.
    kestrane::KEFacebookAdapter::GetInstance();
    kestrane::KEUserDataManager* userData = kestrane::KEUserDataManager::GetInstance();
    userData->setPreFix("glh_");
    User* record = new User();
    userData->setKEUserObject(record);
    // Gives up the reference from new once the manager has been handed the record.
    record->release();
    kestrane::KELoadingStub* stub = kestrane::KELoadingStub::GetInstance();
    // Set before the stub's launch call below, which therefore starts with the mode already
    // chosen.
    stub->SetDeploymentMode(kProductionDeployment);
    stub->ApplicationDidFinishLaunching();
    kestrane::KELoadingScreen::Install();
    kestrane::AppLovinAdapter::InitializeApplovinSDK();

    // The scene runs only after the services are set up, since the launch callback it leads to
    // uses the settings, the screen manager and the audio.
    if (ready) {
        director.runWithScene(scene);
    }
    scene->release();
    return true;
}

void GlimmerhallApplication::LaunchGame() {
    // Copies the old id only when no new one exists, so later launches cannot overwrite the
    // current id. The old key is left in place, and the copy is synchronized at once.
    if (!settings()->haveString(kUserIdKey) && settings()->haveString(kOldUserIdKey)) {
        settings()->setString(settings()->getString(kOldUserIdKey), kUserIdKey);
        settings()->synchronize();
    }
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new SplashScreen(false));
    // A missing setting counts as sound on. The one switch drives both music and effects, as
    // volume 1 or 0.
    const float volume = settings()->getBool(kSoundKey, true) ? 1.0f : 0.0f;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackgroundMusicVolume(volume);
    audio.setEffectsVolume(volume);
}

void GlimmerhallApplication::applicationDidEnterBackground() {
    GameUtils* state = GameUtils::GetInstance();
    if (!state->getLoadingInProgress()) {
        LocalNotificationManager* notifications = LocalNotificationManager::getInstance();
        notifications->FireNotificationsForNonPlayingUsers();
        notifications->FireNotificationsForPlayingUsers();
        if (state->getDailyBonusInSync()) {
            const double now = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
            // Seconds from the server's present time to the next bonus: 5000 less 1400.5 is
            // 3599.5, scheduled as 3599. A bonus already due gives a negative delay, which is
            // passed on unchanged.
            const double delay = static_cast<double>(state->getNextDailyBonusTime()) - now;
            notifications->FireNotificationForDailyBonus(truncatedSeconds(delay));
        }
    }
    settings()->synchronize();
    engine::Director::instance().pause();
    kestrane::KELoadingStub::GetInstance()->ApplicationDidEnterBackground();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.pauseAllEffects();
    if (audio.isBackgroundMusicPlaying()) {
        audio.pauseBackgroundMusic();
    }
    // There may be no record yet. The offsets are saved before the flush at the end, so that the
    // flush comes after every save made here.
    if (User* record = User::GetInstance()) {
        record->SaveOffsets();
    }
    lumora::LMRTimerPool::GetTimerPool()->PauseTimer();
    // A program in the background may be ended without a word: its saves go to the disk now.
    lumora::LMRUserDefaults::FlushSaves();
}

void GlimmerhallApplication::applicationWillEnterForeground() {
    engine::Director::instance().resume();
    GameUtils* state = GameUtils::GetInstance();
    // Added before the stub's foreground call, which may begin a reload, so the observer is there
    // in time.
    state->AddReloadObserver();
    kestrane::KELoadingStub::GetInstance()->ApplicationWillEnterForeground();
    // Read after the stub's call: if a loading is marked as in progress by then, no separate
    // server time request is sent.
    if (!state->getLoadingInProgress()) {
        kestrane::KEUserDataManager::GetInstance()->GetServerTime();
    }
    lumora::LMRTimerPool::GetTimerPool()->ResumeTimer();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.resumeAllEffects();
    audio.resumeBackgroundMusic();
}

}  // namespace oxb
