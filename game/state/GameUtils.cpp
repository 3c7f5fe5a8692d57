#include "game/state/GameUtils.h"

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/shell/screens/SplashScreen.h"
#include "studio/services/downloads/DownloadManagerEvent.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {
namespace {

constexpr const char* kTag = "GameUtils";

GameUtils* sharedInstance = nullptr;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

std::string textOf(const engine::Object* object) {
    const auto* text = dynamic_cast<const engine::String*>(object);
    return text ? text->text() : std::string();
}

}  // namespace

GameUtils* GameUtils::GetInstance() {
    if (!sharedInstance) {
        sharedInstance = new GameUtils();
    }
    return sharedInstance;
}

void GameUtils::DropInstanceForTesting() {
    if (sharedInstance) {
        sharedInstance->release();
        sharedInstance = nullptr;
    }
}

std::string GameUtils::FormatNumberWithComma(std::int64_t number) {
    return lumora::LMRUtils::FormatNumberWithComma(number);
}

GameUtils::GameUtils()
    : popupQueue_(new engine::Array()),
      invitedFriends_(new engine::Array()),
      crossPromoIconList_(new engine::Dictionary()),
      crossPromoIconPathList_(new engine::Dictionary()),
      machineIconList_(new engine::Dictionary()),
      machineIconPathList_(new engine::Dictionary()) {
    centre()->addObserver(this, &GameUtils::GetLTEventData, kestrane::LTEventManagerEvents::EventEnabled());
    centre()->addObserver(this, &GameUtils::DownloadCompleted,
                          kestrane::DownloadManagerEvent::DownloadCompleted());
    centre()->addObserver(this, &GameUtils::DownloadFailed, kestrane::DownloadManagerEvent::DownloadFailed());
    centre()->addObserver(this, &GameUtils::FetchCrossPromoEventData,
                          kestrane::LTEventManagerEvents::EventsFetched());
    centre()->addObserver(this, &GameUtils::GetCrossPromoEventData,
                          kestrane::LTEventManagerEvents::CrossPromoEnabled());
}

GameUtils::~GameUtils() {
    for (const std::string& name :
         {kestrane::LTEventManagerEvents::EventEnabled(), kestrane::DownloadManagerEvent::DownloadCompleted(),
          kestrane::DownloadManagerEvent::DownloadFailed(), kestrane::LTEventManagerEvents::EventsFetched(),
          kestrane::LTEventManagerEvents::CrossPromoEnabled(), kestrane::KELoadingEvents::GameReloading(),
          kestrane::KEFacebookEvents::FBSessionLoginSuccess()}) {
        centre()->removeObserver(this, name);
    }
    UnloadMachineLoadingScreen();
    setPopupQueue(nullptr);
    setInvitedFriends(nullptr);
    setCrossPromoIconList(nullptr);
    setCrossPromoIconPathList(nullptr);
    setMachineIconList(nullptr);
    setMachineIconPathList(nullptr);
}

GHMachineLoadingScreen* GameUtils::getMachineLoadingScreenDelegate() {
    if (!machineLoadingScreenDelegate_) {
        machineLoadingScreenDelegate_ = new GHMachineLoadingScreen();
    }
    return machineLoadingScreenDelegate_;
}

void GameUtils::UnloadMachineLoadingScreen() {
    if (!machineLoadingScreenDelegate_) {
        return;
    }
    // The loading transition must not keep drawing a look that is gone.
    lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
    if (transition->delegate == machineLoadingScreenDelegate_) {
        transition->delegate = nullptr;
    }
    machineLoadingScreenDelegate_->release();
    machineLoadingScreenDelegate_ = nullptr;
}

bool GameUtils::IsFBLoggedIn() {
    ++loginChecks_;
    if (kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
        fbLoggedIn_ = true;
    }
    return fbLoggedIn_;
}

void GameUtils::SetFBLoggedIn() {
    fbLoggedIn_ = true;
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    settings->setBool(true, "FBLoggedIn");
    settings->synchronize();
}

bool GameUtils::getMachineStoryPosted(int machineType) const {
    return machineType >= 0 && machineType < kMachineStorySlots && machineStoryPosted_[machineType];
}

void GameUtils::setMachineStoryPosted(int machineType, bool posted) {
    if (machineType >= 0 && machineType < kMachineStorySlots) {
        machineStoryPosted_[machineType] = posted;
    }
}

void GameUtils::GetLTEventData(engine::Object* event) {
    auto* offer = dynamic_cast<kestrane::LTEMEventVO*>(event);
    if (!offer) {
        engine::log(engine::LogPriority::Warn, kTag, "an enabled event without its event object");
        return;
    }
    currentLTEvent = offer;
    const double end = static_cast<double>(offer->getRemainingTime()) +
                       kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    offerExpireTime_ = static_cast<long long>(end);
    showSpecialOffer_ = true;
    saleOfferShown_ = false;
}

void GameUtils::GetCrossPromoEventData(engine::Object* event) {
    crossPromoEvent = event;
    isCrossPromoActive_ = true;
    crossPromoShown_ = false;
}

void GameUtils::FetchCrossPromoEventData(engine::Object* type) {
    if (textOf(type) == "popup") {
        kestrane::LTEventManager::GetInstance()->GetEvents("newplayeroffer");
    }
}

void GameUtils::DownloadCompleted(engine::Object* path) {
    const std::string file = textOf(path);
    engine::log(engine::LogPriority::Debug, kTag, "name : %s", file.c_str());
    // The player's own picture and the bots' pictures are read straight from disk.
    if (file.find("Player") != std::string::npos) {
        return;
    }
    lastDownloadedFilePath_ = file;
    pendingDownloadedFiles_.push_back(file);
    processDownloadedImage_ = true;
}

void GameUtils::DownloadFailed(engine::Object*) {
    if (downloadingCrossPromoIcon_) {
        downloadNextCrossPromoIcon_ = true;
    } else {
        downloadNextIcon_ = true;
    }
}

void GameUtils::AddReloadObserver() {
    centre()->addObserver(this, &GameUtils::ReloadGame, kestrane::KELoadingEvents::GameReloading());
}

void GameUtils::ReloadGame(engine::Object*) {
    centre()->removeObserver(this, kestrane::KELoadingEvents::GameReloading());
    lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new SplashScreen(true));
}

void GameUtils::DoFBSignIn() {
    kestrane::KEFacebookAdapter::GetInstance()->DoSingleSignOn();
    centre()->addObserver(this, &GameUtils::FBSessionOpened,
                          kestrane::KEFacebookEvents::FBSessionLoginSuccess());
}

void GameUtils::FBSessionOpened(engine::Object*) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    SetFBLoggedIn();
    centre()->removeObserver(this, kestrane::KEFacebookEvents::FBSessionLoginSuccess());
    auto* lobby = new MachineSelectionScreen(false);
    kestrane::KELoadingStub::GetInstance()->ReloadWith(lobby);
    lobby->release();
}

}  // namespace oxb
