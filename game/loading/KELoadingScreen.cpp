/*
 * Runs the loading screen: it queues the game's own steps behind the stub's basic sequence,
 * animates a progress bar and tells the stub when both the bar and the steps are done. Control
 * moves through the sequencer, where a step ends by reporting ProcessCompleted or ProcessFailed,
 * while Update polls the flags those steps leave behind. The file-level stepsOwner pointer names
 * the screen whose steps are queued, and both the destructor and the server-answer handling depend
 * on it. Because a server call can outlast the loading it was made for, the screen retains itself
 * until the answer arrives and may pass that answer to a newer screen.
 */
#include "game/loading/KELoadingScreen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "game/competition/TournamentsManager.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/downloads/AssetHolder.h"
#include "studio/services/downloads/SlotEngineAssetManager.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/MiscAdapter.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "KELoadingScreen";
constexpr float kFlameOffset = 15.0f;
// Progress is counted in frames, not in time: from 0 it takes 200 updates to bring the shown value
// to 100.
constexpr float kPercentPerFrame = 0.5f;

// The screen whose game-specific steps are queued, so that a screen going away drops only its own.
const KELoadingScreen* stepsOwner = nullptr;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

lumora::KESequenceController* controller() {
    return lumora::KESequenceController::GetInstance();
}

lumora::LMRGameScreen* makeLoadingScreen() {
    return new KELoadingScreen();
}

// Missing rows, missing keys and values that are not strings all come back as an empty string, so
// callers need no null checks of their own.
std::string textOf(const engine::Dictionary* row, const std::string& key) {
    const auto* text = row != nullptr ? dynamic_cast<const engine::String*>(row->objectForKey(key)) : nullptr;
    return text != nullptr ? text->text() : std::string();
}

// A number of the configuration: its leading digits, or the fallback when absent.
double numberOf(const engine::Dictionary* row, const std::string& key, double fallback) {
    // The fallback covers only a missing row, a missing key or a value of another type. A string
    // without leading digits is still parsed by strtod and gives 0, and "2.5.1" gives 2.5.
    const auto* text = row != nullptr ? dynamic_cast<const engine::String*>(row->objectForKey(key)) : nullptr;
    return text != nullptr ? std::strtod(text->text().c_str(), nullptr) : fallback;
}

std::string lastPathComponent(const std::string& path) {
    // A path ending in a slash gives an empty name, which plainFileName later rejects; "a/b.zip"
    // gives "b.zip" and a path without a slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string versionText(double version) {
    char text[64];
    // The format writes six decimals, so 1.5 becomes "1.500000"; numberOf and strtod read that
    // text back as 1.5.
    std::snprintf(text, sizeof text, "%f", version);
    return text;
}

// One path segment: no folder part, no "." or "..", no NUL; anything else could copy outside the
// documents folder.
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

struct StorePlatform {
    int platform;
    const char* packageName;
};

// The operating system is tested before the platform, so the Amazon check is reached only when the
// system is not iOS. Everything that matches neither test gets the last entry.
StorePlatform storePlatform() {
    const KEGenericUtils* utils = KEGenericUtils::GetInstance();
    if (utils->GetOS() == "iOS") {
        return {0, "com.kestrane.glimmerhallslots"};
    }
    if (utils->GetPlatform() == "amazon") {
        return {2, "com.kestrane.glimmerhall"};
    }
    return {1, "com.kestrane"};
}

}  // namespace

void KELoadingScreen::Install() {
    KELoadingStub::SetLoadingScreenMaker(&makeLoadingScreen);
}

KELoadingScreen::KELoadingScreen() {
    oxb::GameUtils::GetInstance()->setLoadingInProgress(true);
    // Registered here and not in LoadContent, so progress posted before the layout exists is still
    // kept in targetPercent_ and the bar catches up once Update runs.
    centre()->addObserver(this, &KELoadingScreen::UpdateProgression, KELoadingEvents::UpdateLoadingBar());
}

KELoadingScreen::~KELoadingScreen() {
    centre()->removeObserver(this, KELoadingEvents::UpdateLoadingBar());
    centre()->removeObserver(this, KELoadingEvents::UserIDFetchCompleted());
    centre()->removeObserver(this, KELoadingEvents::LoadingFailedPleaseRerty());
    // Steps still queued would start on a destroyed screen.
    if (stepsOwner == this) {
        controller()->SuspendSequencer(KELoadingEvents::GameSpecificSequence());
        stepsOwner = nullptr;
    }
    if (retryPopup_ != nullptr) {
        // The popup can outlive this screen because the screen stack holds its own reference.
        // Clearing the callback first keeps a later dismissal from calling into a destroyed
        // object.
        retryPopup_->SetCallbackTargetAndFunction(nullptr, nullptr);
        retryPopup_->release();
    }
}

void KELoadingScreen::LoadContent() {
    PauseBackgroundMusic();
    LayoutScreen(kLayout, 1);
    meter_ = GetLayoutObjectByName("LoadingMeter");
    flame_ = GetLayoutObjectByName("LoadingbarFire");
    if (meter_ != nullptr) {
        // The full rectangle has to be saved before SetRect below shrinks the meter to zero width,
        // since Update rebuilds every later width from these values. A meter 200 wide gives a
        // stepWidth_ of 2, so 25 percent is drawn 50 wide.
        const lumora::LMRRectangle* rect = meter_->GetDrawRect();
        meterX_ = rect->x;
        meterY_ = rect->y;
        meterWidth_ = rect->width;
        meterHeight_ = rect->height;
        leftEdge_ = meter_->GetCenterX() - meterWidth_ / 2.0f;
        stepWidth_ = meterWidth_ / 100.0f;
        meter_->SetRect(meterX_, meterY_, 0.0f, meterHeight_);
    }
    if (flame_ != nullptr) {
        flame_->SetCenterX(leftEdge_ + currentWidth_ - kFlameOffset);
    }
    KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(true);
    // The address is set before any step is queued, because the machine configuration request goes
    // through this same static client.
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerBase() + "jsonrpc/v1/");
    CheckFBSessionState();
    addDisplayChild(MiscAdapter::GetInstance()->GetVersionLabel());
    const StorePlatform store = storePlatform();
    KEInAppManager::GetInstance()->Initialize(store.platform, store.packageName, 1, 1);
    RevealScreen();
    // The basic sequence is requested before the game-specific steps are added. The two observers
    // registered at the end of this method serve events that loading raises later: the fetched
    // user id and a step that needs a retry.
    KELoadingStub::GetInstance()->BasicLoadingSequences();
    addGameSpecificSteps();
    KEUserDataManager::GetInstance()->setPreFix("glh_");
    centre()->addObserver(this, &KELoadingScreen::SavePushKeytoBlob, KELoadingEvents::UserIDFetchCompleted());
    centre()->addObserver(this, &KELoadingScreen::OnRetryFailed, KELoadingEvents::LoadingFailedPleaseRerty());
}

// Queues the steps under one key in the order they depend on each other: the configuration is
// stored first, the archive step reads it, and the closing step comes last. The first two pass an
// empty second function, while the last passes the one that hands control back to the stub.
void KELoadingScreen::addGameSpecificSteps() {
    const std::string& key = KELoadingEvents::GameSpecificSequence();
    controller()->AddToSequencer(this, &KELoadingScreen::GetMachineAssetData,
                                 &KELoadingScreen::GameSpecificLoadingInProgress, key);
    // The flag is set in Update when the first loading of the run finishes, so a reload goes
    // straight from the configuration to the closing step.
    if (!oxb::GameUtils::GetInstance()->getLoadingCompleteOnce()) {
        controller()->AddToSequencer(this, &KELoadingScreen::ExtractDefaultMachineAssets,
                                     &KELoadingScreen::GameSpecificLoadingInProgress, key);
    }
    controller()->AddToSequencer(this, &KELoadingScreen::LoadingCompleted,
                                 &KELoadingScreen::GameSpecificLoadingInCompleted, key);
    // From here on the destructor of this screen suspends the sequence, and a configuration answer
    // reaching this screen is treated as its own.
    stepsOwner = this;
}

void KELoadingScreen::UnloadContent() {
    oxb::GameUtils::GetInstance()->setLoadingInProgress(false);
    // The object can stay alive after unloading, through the reference held for an outstanding
    // call. Dropping this observer now keeps such a screen from opening a retry popup.
    centre()->removeObserver(this, KELoadingEvents::LoadingFailedPleaseRerty());
    LMRGameScreen::UnloadContent();
}

void KELoadingScreen::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    KELoadingStub* stub = KELoadingStub::GetInstance();
    stub->CheckWaits();
    // The meter is drawn with the width computed on the previous pass, then the shown value
    // advances. With a target of 100 the last drawn width is exactly the full one, after which the
    // shown value becomes 100.5 and this branch stops. The shown value only grows, so a lower
    // target makes the bar wait instead of moving back.
    if (shownPercent_ <= targetPercent_) {
        if (meter_ != nullptr) {
            meter_->SetRect(meterX_, meterY_, currentWidth_, meterHeight_);
        }
        shownPercent_ += kPercentPerFrame;
        currentWidth_ = shownPercent_ * stepWidth_;
        if (flame_ != nullptr) {
            flame_->SetCenterX(leftEdge_ + currentWidth_ - kFlameOffset);
        }
    } else if (shownPercent_ >= 100.0f && ready_) {
        KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(false);
        oxb::GameUtils* state = oxb::GameUtils::GetInstance();
        if (!state->getLoadingCompleteOnce()) {
            state->setLoadingCompleteOnce(true);
        }
        // Once: the cache counts every load, and the next screen takes it from here.
        if (!backgroundLoaded_) {
            backgroundLoaded_ = true;
            lumora::LMRTextureCache::LoadTexture("BG");
            lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile("BG", false);
        }
        // This is reached on every frame while the screen stays up with a full bar, which is why
        // the texture loading above needs its own guard.
        stub->LoadingUpdateCompleted();
    }
    // Checked after the branches above, so a finished closing step is acted on one update later at
    // the earliest.
    if (loadingCompleted_) {
        ready_ = true;
    }
}

// Builds the two link labels and the status label whatever object the layout names. With x 240 and
// w 200 the links are each 100 wide and their origins lie at 190 and 290. Null is returned because
// the labels have already been added as display children; the three members are plain pointers
// that hold no reference of their own.
lumora::LMRBasicObject* KELoadingScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                            int y, int w, int h) {
    (void)name;
    (void)type;
    (void)h;
    troubleLabel_ = new lumora::LMRBMFontLabel(kFont, "Having Trouble ?", static_cast<float>(w / 2), 0);
    troubleLabel_->SetOrigin({static_cast<float>(x - w / 4), static_cast<float>(y)});
    addDisplayChild(troubleLabel_);  // the screen takes over the reference

    supportLabel_ = new lumora::LMRBMFontLabel(kFont, "Contact Support", static_cast<float>(w / 2), 2);
    supportLabel_->SetOrigin({static_cast<float>(x + w / 4), static_cast<float>(y)});
    supportLabel_->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    addDisplayChild(supportLabel_);

    statusLabel_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w), 1);
    statusLabel_->SetScalingFactor(1.2f);
    statusLabel_->SetOrigin({240.0f, 115.0f});
    statusLabel_->SetColor(0.59f, 0.59f, 0.59f, 1.0f);
    addDisplayChild(statusLabel_);
    return nullptr;
}

// Both labels act as one link, so touching either one highlights the support label and opens the
// ticket. The null checks cover touches that arrive before the labels have been created.
bool KELoadingScreen::insideLink(int x, int y) {
    return (supportLabel_ != nullptr && supportLabel_->ContainsPoint(x, y)) ||
           (troubleLabel_ != nullptr && troubleLabel_->ContainsPoint(x, y));
}

void KELoadingScreen::HandleTouchAtX(int x, int y) {
    if (insideLink(x, y) && supportLabel_ != nullptr) {
        supportLabel_->SetColor(0.9f, 0.1f, 0.1f, 1.0f);
    }
}

void KELoadingScreen::HandleTouchEndAtX(int x, int y) {
    // The colour is restored before the hit test, so a finger that slid off the link before
    // lifting does not leave it highlighted.
    if (supportLabel_ != nullptr) {
        supportLabel_->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    }
    if (!insideLink(x, y)) {
        return;
    }
    std::string userId = KEUserDataManager::GetInstance()->GetUserId();
    // The user data manager may not have an id yet while loading is still under way; the id kept
    // in the user defaults is used then.
    if (userId.empty()) {
        userId = lumora::LMRUserDefaults::standardUserDefaults()->getString("GLHuniqueID", "");
    }
    KEGenericUtils::GetInstance()->ShowSupportTicket(userId);
}

void KELoadingScreen::HandleBackButton() {
    KEGenericUtils::GetInstance()->ShowQuitAlert();
}

void KELoadingScreen::CheckFBSessionState() {
    if (statusLabel_ != nullptr) {
        statusLabel_->SetText("Logging in with Facebook");
    }
    KEFacebookAdapter* social = KEFacebookAdapter::GetInstance();
    if (social->IsLoggedIn()) {
        KestraneAnalyticsManager::GetInstance()->TrackFBLoginSuccess();
        oxb::GameUtils::GetInstance()->SetFBLoggedIn();
    } else if (!social->IsCachedTokenLoaded() && statusLabel_ != nullptr) {
        statusLabel_->SetText("Logging in as Guest");
    }
}

void KELoadingScreen::UpdateProgression(engine::Object* payload) {
    const auto* text = dynamic_cast<const engine::String*>(payload);
    if (text != nullptr) {
        // The payload is a fraction written as text, so "0.25" sets a target of 25. Payloads of
        // another type leave the previous target in place.
        targetPercent_ = std::strtof(text->text().c_str(), nullptr) * 100.0f;
    }
}

void KELoadingScreen::SavePushKeytoBlob(engine::Object*) {
    if (oxb::User* record = oxb::User::GetInstance()) {
        record->SetApnsKeyToServer();
    }
}

void KELoadingScreen::OnRetryFailed(engine::Object*) {
    // A second failure replaces the earlier popup. Its callback is cleared before the reference is
    // dropped, because the stack may still show it and its dismissal would otherwise start another
    // retry.
    if (retryPopup_ != nullptr) {
        retryPopup_->SetCallbackTargetAndFunction(nullptr, nullptr);
        retryPopup_->release();
    }
    retryPopup_ = new oxb::NoNetworkScreen();
    retryPopup_->retain();  // the stack takes over the other reference
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(retryPopup_);
    retryPopup_->SetCallbackTargetAndFunction(this, &KELoadingScreen::RetryProcess);
}

void KELoadingScreen::RetryProcess() {
    KELoadingStub::GetInstance()->RetryToUpdateProcess();
}

// Step 1: the machine configuration.

void KELoadingScreen::GetMachineAssetData(engine::Object*) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", settings->windowWidth, settings->windowHeight);
    const KEGenericUtils* utils = KEGenericUtils::GetInstance();
    const std::string model = utils->GetDeviceModel();
    const std::string version = utils->GetGameVersion();
    const std::string platform = utils->GetOS() == "iOS" ? utils->GetOS() : utils->GetPlatform();
    const std::string userId = KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    // The client holds no reference on its targets: the screen stays until the answer came.
    if (!callInFlight_) {
        retain();
        callInFlight_ = true;
    }
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &KELoadingScreen::GetMachineAssetDataSuccess, this, &KELoadingScreen::GetMachineAssetDataFailed,
        "GameData.getMachineConfig", size, model.c_str(), version.c_str(), platform.c_str(), userId.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
}

// A screen whose loading was given up still hears its call's answer. A newer screen asking the
// same method meanwhile had its call dropped (one call of a method at a time), so the answer is
// that screen's; otherwise it is nobody's.
KELoadingScreen* KELoadingScreen::answerTaker() {
    auto* owner = const_cast<KELoadingScreen*>(stepsOwner);
    if (owner == this) {
        return this;
    }
    return owner != nullptr && owner->callInFlight_ ? owner : nullptr;
}

// Callers must make this their last statement, since the release can destroy the screen. The flag
// is cleared before the release for the same reason.
void KELoadingScreen::finishCall() {
    if (callInFlight_) {
        callInFlight_ = false;
        release();  // may be the last reference
    }
}

void KELoadingScreen::GetMachineAssetDataSuccess(engine::Object* result) {
    KELoadingScreen* taker = answerTaker();
    if (taker == this) {
        // The configuration has to be stored before the step is reported complete, because the
        // archive step reads it from GameData. A result that is not a dictionary is passed on as
        // null.
        oxb::GameData::GetInstance()->StoreMachineConfig(dynamic_cast<engine::Dictionary*>(result));
        controller()->ProcessCompleted(KELoadingEvents::GameSpecificSequence());
        if (KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
            oxb::GameUtils::GetInstance()->DownloadPlayerIcon();
        }
    } else if (taker != nullptr) {
        // The newer screen is the owner, so its own answerTaker returns itself and the forwarding
        // stops after one hop. It drops its own call reference in there, and this screen drops its
        // separate one below.
        taker->GetMachineAssetDataSuccess(result);
    }
    finishCall();
}

void KELoadingScreen::GetMachineAssetDataFailed(engine::Object* payload) {
    KELoadingScreen* taker = answerTaker();
    if (taker == this) {
        controller()->ProcessFailed(KELoadingEvents::GameSpecificSequence());
    } else if (taker != nullptr) {
        taker->GetMachineAssetDataFailed(payload);
    }
    finishCall();
}

// Step 2: the machine archives packed with the app.

void KELoadingScreen::ExtractDefaultMachineAssets(engine::Object*) {
    oxb::GameUtils::GetInstance()->DownloadMachineIcons();
    oxb::GameData* gameData = oxb::GameData::GetInstance();
    engine::Array* machines = gameData->GetMachineConfigValues();
    const std::string base = lumora::ServerAddresses::gameServerBase();
    const double gameVersion = std::strtod(KEGenericUtils::GetInstance()->GetGameVersion().c_str(), nullptr);
    const engine::Dictionary* installed =
        SlotEngineAssetManager::sharedSlotEngineAssetManager()->getVersionData();
    const std::size_t machineCount = machines != nullptr ? machines->count() : 0;
    for (std::size_t m = 0; m < machineCount; ++m) {
        const auto* machine = dynamic_cast<const engine::Dictionary*>(machines->objectAt(m));
        // A machine that needs a newer game than this one is skipped with all its assets. A row
        // without the key counts as 1.0, so it passes in any game from version 1 on.
        if (machine == nullptr || numberOf(machine, "androidVersion", 1.0) > gameVersion) {
            continue;
        }
        const std::string machineName = textOf(machine, "machineName");
        engine::Array* assets = engine::Array::create();
        auto add = [&](const std::string& assetName, double packagedVersion, const std::string& folder) {
            const std::string url = base + assetName;
            const std::string fileName = lastPathComponent(url);
            engine::Dictionary* descriptor = engine::Dictionary::create();
            descriptor->setObject(engine::String::create(fileName), "fileName");
            descriptor->setObject(engine::String::create(url), "url");
            if (!folder.empty()) {
                descriptor->setObject(engine::String::create(folder), "destinationFolder");
            }
            const std::size_t dot = fileName.find_last_of('.');
            const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
            const std::string packaged = lumora::LMRFileSaverAdapter::GetFilePathInBundle(stem, "zip");
            // Version 0 marks an asset with no usable packaged archive. When the archive exists,
            // its packaged version is recorded even if the copy below is skipped.
            double version = 0.0;
            if (plainFileName(fileName) && lumora::LMRFileSaverAdapter::FileExistAtPath(packaged)) {
                version = packagedVersion;
                // Copied only when newer than what is installed: the others would be deleted unread.
                if (static_cast<float>(packagedVersion) >
                    AssetHolder::InstalledVersion(installed, fileName)) {
                    lumora::LMRFileSaverAdapter::CopyFromAssets(fileName);
                }
            }
            descriptor->setObject(engine::String::create(versionText(version)), "fileVersion");
            assets->addObject(descriptor);
        };
        add(textOf(machine, "machineAssetsName"), numberOf(machine, "bundledMachineAssetsVersion", 0.0), "");
        add(textOf(machine, "symbolAssetsName"), numberOf(machine, "bundledSymbolAssetsVersion", 0.0), "");
        struct SheetKind {
            const char* key;
            const char* folder;  // null: the row's "folderName"
        };
        // The first two kinds use a fixed destination folder, while bonus games name theirs row by
        // row. A machine whose sheet name is missing yields no rows for that kind.
        for (const SheetKind& kind :
             {SheetKind{"wildAnimations", "WildAnimation"},
              SheetKind{"symbolAnimations", "SymbolsAndAnimations"}, SheetKind{"bonusGames", nullptr}}) {
            const std::string sheetName = textOf(machine, kind.key);
            engine::Array* rows =
                sheetName.empty() ? nullptr : gameData->GetMachineConfigSheetValues(sheetName);
            for (std::size_t r = 0; rows != nullptr && r < rows->count(); ++r) {
                const auto* row = dynamic_cast<const engine::Dictionary*>(rows->objectAt(r));
                if (row == nullptr) {
                    continue;
                }
                add(textOf(row, "assetsName"), numberOf(row, "bundledAssetsVersion", 0.0),
                    kind.folder != nullptr ? std::string(kind.folder) : textOf(row, "folderName"));
            }
        }
        SlotEngineAssetManager::ExtractBundledAssets(machineName, assets);
    }
    controller()->ProcessCompleted(KELoadingEvents::GameSpecificSequence());
}

// Step 3: closing.

void KELoadingScreen::LoadingCompleted(engine::Object*) {
    oxb::TournamentsManager::GetInstance()->GetLobbyData();
    LTEventManager* events = LTEventManager::GetInstance();
    events->InitWithPlatform("android", KEGenericUtils::GetInstance()->GetGameVersion());
    events->GetEvents("popup");
    controller()->ProcessCompleted(KELoadingEvents::GameSpecificSequence());
    // Update reads this flag to set ready_; until then even a full bar does not let the screen
    // finish.
    loadingCompleted_ = true;
    KEFacebookAdapter::GetInstance()->PopulateInvitableFriendsDetails();
    engine::log(engine::LogPriority::Info, kTag, "userIDforkontagentid=%s\n",
                KestraneAnalyticsManager::GetInstance()->GetKontagentSenterId().c_str());
    oxb::GameUtils* state = oxb::GameUtils::GetInstance();
    state->DownloadCrossPromoIcons();
    state->StartBotImageDownload();
}

void KELoadingScreen::GameSpecificLoadingInCompleted(engine::Object*) {
    if (oxb::User* record = oxb::User::GetInstance()) {
        record->AddPlayedPlatform();
        if (!oxb::GameUtils::GetInstance()->getDailyBonusInProgress()) {
            record->GetDailyBonusTimeRemaining();
        }
    }
    // Cleared before the stub is told, so destroying this screen from then on no longer suspends
    // the shared sequence.
    stepsOwner = nullptr;  // the last step ran: nothing of this screen is queued any more
    KELoadingStub::GetInstance()->CompleteLoadingGameSpecificSequence();
}

}  // namespace kestrane
