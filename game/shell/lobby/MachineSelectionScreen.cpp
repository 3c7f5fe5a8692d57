/*
 * Runs the lobby: a strip of machine tiles scrolled by moving the engine's camera, a sale button
 * and a queue of popups. LoadContent builds the tiles from the config rows, lays the screen out
 * around them and flags the popups that are due. Update advances tiles and camera and lets
 * ShowNextPopUp take one flag at a time, a closing popup asking for the next. A tap on a tile
 * leads to a download, an unlock popup or, through the tile's callback, OpenMachine. UnloadContent
 * resets the camera and drops the tiles.
 */
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/platform/TapjoyAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"
#include "game/competition/KRCStatus.h"
#include "game/competition/KRCWelcome.h"
#include "game/competition/TournamentButton.h"
#include "game/machines/GHMachineLoadingScreen.h"
#include "game/machines/GameMachineFactory.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "game/offers/CrossPromoPopUp.h"
#include "game/offers/NPSPopUp.h"
#include "game/offers/OfferPopUp.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineInfo.h"
#include "game/shell/popups/MachineUnlockScreen.h"
#include "game/shell/popups/NoticeScreen.h"
#include "game/shell/popups/RateUsScreen.h"
#include "game/shell/popups/TutorialScreen.h"
#include "game/shell/popups/WelcomeScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/gamedata/sheets/SuperChargedReelsVO.h"
#include "studio/services/platform/AppLovinAdapter.h"
#include "studio/services/platform/KEFacebookAdapter.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/store/KEInAppManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_12";
constexpr const char* kLeftArrow = "LeftArrow";
constexpr const char* kRightArrow = "RightArrow";
constexpr const char* kBattle = "THEBATTLE";
constexpr const char* kTierUpNotification = "KRCEvents::OnTierUpgrade";
constexpr const char* kRateUsShownKey = "isRateUsShown";
constexpr const char* kRateUsTimeKey = "rateUsPopEnableTime";
constexpr const char* kKRCWelcomeKey = "showKRCWelcome";
constexpr const char* kTag = "MachineSelectionScreen";
constexpr const char* kSaleOfferKeyPrefix = "saleOfferID_";
constexpr const char* kSpecificTime = "specificTime";
constexpr int kStarterPackType = 1;
constexpr int kSpecialOfferType = 2;
constexpr int kHappyHourType = 3;
constexpr int kTutorialStep = 2;
// The second lobby entry of a run shows the interstitial; the count then moves past it.
constexpr int kInterstitialEntry = 2;
constexpr float kSaleTimerWidth = 100.0f;
constexpr float kSaleTimerScale = 0.7f;
constexpr float kBigButtonScale = 1.2f;
constexpr float kSnapDistance = 0.8f;
// The highest type OpenMachine accepts. It also bounds the index into kTypeAchievements, so
// raising it needs a longer table; a null entry there means no achievement.
constexpr int kMaxMachineType = GameUtils::TypeTransformation;
// Achievements earned by opening machine types 1 to 5 for the first time.
constexpr const char* kTypeAchievements[] = {nullptr,   "ach_007", "ach_008", "ach_009",
                                             "ach_010", "ach_011", nullptr};

// Owns nothing: the constructor sets it and the destructor clears it, so GetInstance gives null
// while no lobby lives.
MachineSelectionScreen* liveLobby = nullptr;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A null row, a missing key and a value that is not a string all give an empty string, so a caller
// cannot tell these cases apart.
std::string textOf(const engine::Dictionary* row, const char* key) {
    const auto* text = row != nullptr ? dynamic_cast<const engine::String*>(row->objectForKey(key)) : nullptr;
    return text != nullptr ? text->text() : std::string();
}

// CreateCustomObject asks this while the layout is being built, so a deal that starts or ends
// afterwards does not add or remove its button until the screen is laid out again.
bool dailyDealShown() {
    return kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn() &&
           kestrane::LeanplumAdapter::IsDailyDealActive() && GameData::GetInstance()->IsLeanplumActive();
}

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}
}  // namespace

MachineSelectionScreen::MachineSelectionScreen(bool openedForUnlock)
    : isOpenedForUnlock_(openedForUnlock),
      machineList_(new engine::Array()),
      tournamentButton_(new TournamentButton()) {
    liveLobby = this;
    // The points earned on the offer wall come back as the HUD's confirmation.
    TapjoyAdapter::GetInstance()->getTapPoints();
}

MachineSelectionScreen::~MachineSelectionScreen() {
    // Another lobby may have registered itself before this one dies. Clearing the pointer only
    // while it still names this object keeps the newer lobby reachable.
    if (liveLobby == this) {
        liveLobby = nullptr;
    }
    // Each unload answers one LoadTexture call made by this screen. The path and the flag are set
    // only after their loads, so a lobby destroyed before LoadContent gives back no reference it
    // did not take.
    if (!saleButtonSheetPath_.empty()) {
        lumora::LMRTextureCache::UnloadTexture(saleButtonSheetPath_);
    }
    if (backdropLoaded_) {
        lumora::LMRTextureCache::UnloadTexture(kBackdropSheet);
    }
    engine::assignRetained(machineList_, nullptr);
    tournamentButton_->release();
}

MachineSelectionScreen* MachineSelectionScreen::GetInstance() {
    return liveLobby;
}

float MachineSelectionScreen::cameraX() {
    return lumora::EngineUtils::GetInstance()->getCameraX();
}

void MachineSelectionScreen::setCameraX(float x) {
    lumora::EngineUtils::GetInstance()->setCameraX(x);
}

// The flag is stored even when the layout has no such animation, because updateBonusCountdown
// compares against it to act only on a change.
void MachineSelectionScreen::setPlayBonusAnim(bool play) {
    playBonusAnim_ = play;
    if (dailyBonusAnim_ != nullptr) {
        dailyBonusAnim_->SetVisible(play);
    }
}

// Null for an index outside the list, which users of a stored selection test for. The loops up to
// machineCount_ do not test, so that count must match the list. The static cast holds because
// buildTiles adds nothing but MachineInfo objects.
MachineInfo* MachineSelectionScreen::getTile(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= machineList_->count()) {
        return nullptr;
    }
    return static_cast<MachineInfo*>(machineList_->objectAt(static_cast<std::size_t>(index)));
}

// Content.

void MachineSelectionScreen::buildTiles() {
    engine::Array* rows = GameData::GetInstance()->GetMachineConfigValues();
    if (rows == nullptr) {
        return;
    }
    for (engine::Object* item : *rows) {
        auto* row = dynamic_cast<engine::Dictionary*>(item);
        if (row == nullptr) {
            continue;
        }
        auto* tile = new MachineInfo(row);
        // The target is set before the download is resumed, so the tile already knows whom to call
        // when its asset work starts.
        tile->SetTargetFunction(this, &MachineSelectionScreen::OpenMachine);
        tile->ResumeDownloadIfActive();
        machineList_->addObject(tile);
        // The list holds its own reference. Giving up the one from new lets removeAllObjects free
        // the tile later.
        tile->release();
    }
}

void MachineSelectionScreen::LoadContent() {
    // A paid purchase whose validation got no answer in an earlier visit or run is tried again.
    kestrane::KEInAppManager::GetInstance()->ValidatePendingTransaction();
    GameUtils* state = GameUtils::GetInstance();
    const int lastPlayed = state->getLastPlayedMachineIndex();
    // OpenMachine stores a zero-based index, and the selection starts one tile to its left: a
    // stored 4 selects 3, while 0 and 1 both select 0.
    selectedMachineIndex_ = lastPlayed > 0 ? lastPlayed - 1 : 0;
    animatedTileIndex_ = selectedMachineIndex_;
    previousAnimatedTileIndex_ = selectedMachineIndex_;
    // A full counter makes the first Update start a reel animation at once instead of after a
    // whole turn.
    reelAnimationCounter_ = kReelTurnFrames;
    isTileTouched_ = false;
    isArrowScrolling_ = false;

    // The tiles and their count must exist before LayoutScreen runs, because CreateCustomObject
    // hands the layout's "machine" objects to the tiles counted here. With the count still zero,
    // the tiles would get no pictures.
    buildTiles();
    machineCount_ = static_cast<int>(machineList_->count());
    int startIndex = selectedMachineIndex_;
    if (!state->getTutorialActive()) {
        for (int i = 0; i < machineCount_; ++i) {
            if (getTile(i)->GetMachineState() == MachineLocked) {
                startIndex = i;
                break;
            }
        }
    }
    if (isOpenedForUnlock_) {
        selectedMachineIndex_ = startIndex;
    }
    targetCameraX_ = kTileSpacing * selectedMachineIndex_;
    // Camera and target may differ here. In a normal visit with tile 1 selected and tile 5 the
    // first locked one, the camera starts at five spacings and easeCamera glides it back to one.
    // When the lobby was opened for an unlock, both stand at five and nothing moves.
    setCameraX(static_cast<float>(kTileSpacing * startIndex));

    // The backdrop's sheet is shared by name; the lobby holds one reference while it lives.
    lumora::LMRTextureCache::LoadTexture(kBackdropSheet, false, "png");
    // The frames have to be known before LayoutScreen, since the layout's background objects are
    // made from frames of this sheet.
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(kBackdropSheet, false);
    backdropLoaded_ = true;
    LayoutScreen(kLayout, 1);

    HUD* hud = HUD::GetInstance();
    hud->SetXPMeterElement(state->getCurrentElementType());
    hud->SetCurrentScreen(ScreenLobby);
    RevealScreen();
    PlayBackgroundMusic(kMusic, true);

    // The order matters: decidePopups reads the welcome flags set here to hold back the offer,
    // rating and cross promotion popups.
    makeLoginDecisions();
    decidePopups();

    dailyBonusAnim_ = GetLayoutObjectByName("DailyBonusAnim");
    if (dailyBonusAnim_ != nullptr) {
        ApplyObjectScaleFromCenter(dailyBonusAnim_, kBigButtonScale);
        dailyBonusAnim_->SetAnimSpeed(0.2f);
    }
    // Starting from 0, the first load makes the count 1 and the second makes it 2, where it rests
    // until ShowNextPopUp shows the interstitial and moves it to 3. It matches neither test after
    // that.
    if (state->getLobbyReturnCount() <= 1) {
        state->setLobbyReturnCount(state->getLobbyReturnCount() + 1);
    }
    // UnloadContent takes back both subscriptions, so invites reach the handler only while the
    // lobby's content is loaded.
    centre()->addObserver(this, &MachineSelectionScreen::FBInviteSuccess,
                          kestrane::KEFacebookEvents::FBInviteSuccessNotification());
    centre()->addObserver(this, &MachineSelectionScreen::FBInviteSuccess,
                          kestrane::KEFacebookEvents::FBAppRequestSuccessNotification());
    if (machineCount_ == 0) {
        showButton(kLeftArrow, false);
        showButton(kRightArrow, false);
    }
}

void MachineSelectionScreen::makeLoginDecisions() {
    User* user = User::GetInstance();
    GameUtils* state = GameUtils::GetInstance();
    if (user == nullptr) {
        return;
    }
    kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
    // Experience points show that the player is not new. The bonus is then marked as given and
    // saved, so an account that lacks the mark does not get the welcome popup.
    if (user->getXP() > 0 && !user->getWelcomeBonusAwarded()) {
        user->setWelcomeBonusAwarded(true);
        user->SaveUserDataToLocal();
    }
    if (!user->getWelcomeBonusAwarded()) {
        showWelcome_ = true;
    } else if (kestrane::KestraneRewardsClubManager::GetInstance()->IsKRCInitialized()) {
        // The preference counts as true until something stores another value. The status popup is
        // due exactly when the welcome one is, and ShowNextPopUp shows it second.
        showKRCWelcome_ = lumora::LMRUserDefaults::standardUserDefaults()->getBool(kKRCWelcomeKey, true);
        showKRCStatus_ = showKRCWelcome_;
    }
    // The rest runs until setFirstLogin(false) below has been reached once. Without a user the
    // method has already returned, so a later lobby load tries again.
    if (!state->getFirstLogin()) {
        return;
    }
    const double now = data->GetCurrentServerTime();
    // The comparison needs the previous login time, so it must come before the end of the method
    // overwrites it with now. With a limit of 1000, a last login at 5000 and now at 6500, the gap
    // of 1500 turns the mode on.
    if (now - static_cast<double>(user->getLastLogin()) >
        static_cast<double>(GameData::GetInstance()->GetRiggedUserReturnLimit())) {
        user->setRigModeActive("onReturn");
        state->setActiveRigType(GameUtils::RigOnReturn);
        // Without a matching row the spins stay as they were, but the mode set above remains on.
        if (kestrane::SuperChargedReelsVO* row = GameData::GetInstance()->getRigValues("CREATION", 3)) {
            user->setRiggedSpinsLeft(row->numSpins);
        }
        user->SaveUserDataToLocal();
        data->SaveModifiedUserData();
    }
    struct RigWord {
        const char* word;
        GameUtils::riggingType type;
    };
    static constexpr RigWord kRigWords[] = {{"firstUser", GameUtils::RigFirstUser},
                                            {"onPurchase", GameUtils::RigOnPurchase},
                                            {"onLoss", GameUtils::RigOnLoss},
                                            {"onReturn", GameUtils::RigOnReturn}};
    // Turns the word kept with the user back into the active type, including an "onReturn" set
    // just above. A word missing from the table is cleared and leaves the active type alone.
    const std::string mode = user->getRigModeActive();
    if (!mode.empty()) {
        bool known = false;
        for (const RigWord& word : kRigWords) {
            if (mode == word.word) {
                state->setActiveRigType(word.type);
                known = true;
            }
        }
        if (!known) {
            user->setRigModeActive("");
        }
    }
    state->setFirstLogin(false);
    user->SetLogInActivity();
    user->setLastLogin(static_cast<long long>(now));
}

void MachineSelectionScreen::decidePopups() {
    GameUtils* state = GameUtils::GetInstance();
    kestrane::KEUserDataManager* data = kestrane::KEUserDataManager::GetInstance();
    data->SaveModifiedUserData();
    HUD* hud = HUD::GetInstance();
    hud->RefreshUserData();
    if (kestrane::KestraneRewardsClubManager::GetInstance()->IsKRCInitialized() &&
        !hud->getTierUpObserverAdded()) {
        // The HUD lives for the run, so the subscription outlives this lobby safely.
        hud->setTierUpObserverAdded(true);
        centre()->addObserver(hud, &HUD::OnKRCTierUp, kTierUpNotification);
    }
    // CheckSaleData may raise showSpecialOffer_, which the rating and cross promotion tests below
    // read. Running it later would let several of these popups become due in one visit.
    if (state->getShowSpecialOffer() && !showKRCWelcome_ && !isOpenedForUnlock_) {
        CheckSaleData();
    }
    lumora::LMRUserDefaults* defaults = lumora::LMRUserDefaults::standardUserDefaults();
    if (!defaults->getBool(kRateUsShownKey, false) && !showSpecialOffer_ && !showKRCWelcome_ &&
        !isOpenedForUnlock_) {
        // The first visit only stores a time, and a later visit past that time makes the popup due
        // and puts the next one off again. If the delay were 100, a visit at 1000 stores 1100, one
        // at 1050 does nothing, and one at 1200 shows the popup and stores 1300. Note the argument
        // order: setLong takes the value before the key.
        const auto now = static_cast<long>(data->GetCurrentServerTime());
        const long enableTime = defaults->getLong(kRateUsTimeKey, 0);
        if (enableTime == 0) {
            defaults->setLong(now + kRateUsDelaySeconds, kRateUsTimeKey);
        } else if (enableTime <= now) {
            defaults->setLong(now + kRateUsDelaySeconds, kRateUsTimeKey);
            defaults->synchronize();
            showRateUs_ = true;
        }
    }
    // Once a run, before the other popups: whatever the player wins will be gone at the next start.
    if (!state->getSavingChecked()) {
        state->setSavingChecked(true);
        if (!engine::DocumentsFolder::isWritable()) {
            engine::log(engine::LogPriority::Error, kTag, "the documents folder %s cannot be written",
                        engine::DocumentsFolder::path().c_str());
            showSavingNotice_ = true;
            isPopUpPending_ = true;
        }
    }
    // The first pass only sets the mark, so the cross promotion waits for a later visit. It also
    // gives way to an offer, a rating request and a club welcome.
    if (state->getIsMainLobbyReached()) {
        if (state->crossPromoEvent != nullptr && !state->getCrossPromoShown() && !showSpecialOffer_ &&
            !showRateUs_ && !showKRCWelcome_ && !isOpenedForUnlock_) {
            showCrossPromo_ = true;
        }
    } else {
        state->setIsMainLobbyReached(true);
    }
}

void MachineSelectionScreen::UnloadContent() {
    centre()->removeObserver(this, kestrane::KEFacebookEvents::FBAppRequestSuccessNotification());
    centre()->removeObserver(this, kestrane::KEFacebookEvents::FBInviteSuccessNotification());
    lumora::EngineUtils* engine = lumora::EngineUtils::GetInstance();
    // The camera belongs to the engine, not to this screen. A scroll position left in place would
    // carry over to whatever uses the camera next.
    engine->setCameraX(0.0f);
    engine->setCameraY(0.0f);
    machineList_->removeAllObjects();
    // The loops in Update and Draw rely on this count without testing the tiles, so it must drop
    // to zero together with the list.
    machineCount_ = 0;
    InteractiveScreen::UnloadContent();
}

// Makes the display object for one layout object, chosen by its type and then by a part of its
// name. Null means there is nothing to hand back: a button that does not apply now, an unknown
// type, or an object passed on to the tiles or the tournament button.
lumora::LMRBasicObject* MachineSelectionScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                                   int x, int y, int w, int h) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        HUD* hud = HUD::GetInstance();
        const bool signedIn = kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn();
        GHButton* button = nullptr;
        float scale = 1.0f;
        // Names match by substring and the first hit wins, so a name holding two of these words
        // takes the earlier branch. Login and invite share one HUD handler; the sign-in state
        // decides which of the two buttons exists.
        if (contains(full, kLeftArrow)) {
            button = AddLayoutButton(name, x, y, this, &MachineSelectionScreen::OnLeftButtonPushed);
        } else if (contains(full, kRightArrow)) {
            button = AddLayoutButton(name, x, y, this, &MachineSelectionScreen::OnRightButtonPushed);
        } else if (contains(full, "Login") && !signedIn) {
            button = AddLayoutButton(name, x, y, hud, &HUD::OnLoginButtonClick);
            scale = kBigButtonScale;
        } else if (contains(full, "Invite") && signedIn) {
            button = AddLayoutButton(name, x, y, hud, &HUD::OnLoginButtonClick);
        } else if (contains(full, "Buy") && dailyDealShown()) {
            button = AddLayoutButton(name, x, y, hud, &HUD::OnDDButtonClick);
        } else if (contains(full, "MoreGames")) {
            button = AddLayoutButton(name, x, y, hud, &HUD::OnMoreGamesButtonClick);
            scale = kBigButtonScale;
        } else if (contains(full, "DailyBonus")) {
            button = AddLayoutButton(name, x, y, hud, &HUD::OnBonusButtonClick);
            scale = kBigButtonScale;
        }
        if (button != nullptr) {
            button->SetName(full);
        }
        if (button != nullptr && scale != 1.0f) {
            ApplyObjectScaleFromCenter(button, scale);
        }
        return button;
    }
    if (kind == "machine") {
        // One layout object serves the whole strip. Each tile gets it shifted by its own index, so
        // with x at 40, tile 2 is placed at 40 plus two spacings. DrawIcon paints the results
        // later.
        for (int i = 0; i < machineCount_; ++i) {
            getTile(i)->LoadObjects(name, x + kTileSpacing * i, y, w, h);
        }
        return nullptr;
    }
    if (kind == "bg" || kind == "BottomBG") {
        auto* frame =
            engine::String::create(std::string(kBackdropSheet) + "/" + (kind == "bg" ? "BG" : "BottomBG"));
        return CreateBasicObject(frame, x, y, false);
    }
    if (kind == "rect") {
        if (contains(full, "Timer")) {
            bonusTimerLabel_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w), 1);
            bonusTimerLabel_->SetScalingFactor(0.9f);
            bonusTimerLabel_->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
            // The label must be stored in the member before this call, because setBonusTimerText
            // writes to it without a null test.
            setBonusTimerText("Syncing...");
            bonusTimerLabel_->SetName(full);
            addDisplayChild(bonusTimerLabel_);
            return bonusTimerLabel_;
        }
        if (contains(full, "BonusCoins") && dailyDealShown()) {
            auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w / 2), 1);
            label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
            label->SetText(kestrane::LeanplumAdapter::GetDailyDealButtonText());
            label->SetColor(0.12941177f, 0.63529414f, 0.96862745f, 1.0f);
            addDisplayChild(label);
            return label;
        }
        return nullptr;
    }
    if (kind == "tournament") {
        tournamentButton_->LoadObjects(name, x, y, w, h);
    }
    return nullptr;
}

// Frame.

void MachineSelectionScreen::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    for (int i = 0; i < machineCount_; ++i) {
        getTile(i)->Update();
    }
    if (machineCount_ > 0) {
        rotateReelAnimation();
    }
    // Easing during a drag would pull the camera away from the finger.
    if (!isDragging_) {
        easeCamera();
    }
    if (isPopUpPending_) {
        // Cleared before the call, because ShowNextPopUp can set it again when a flagged offer has
        // nothing to show. Clearing it afterwards would lose that request and stall the queue.
        isPopUpPending_ = false;
        ShowNextPopUp();
    }
    HUD::GetInstance()->Update();
    updateBonusCountdown();
    if (isSpecialOfferActive_ && !isSpecialOfferExpired_) {
        UpdateSpecialOfferDetails();
    }
    tournamentButton_->Update();
}

// Passes the reel animation from tile to tile among those in view. A turn takes kReelTurnFrames
// calls of counting plus the call that switches. Update calls this only with at least one machine,
// which the final clamp to machineCount_ - 1 needs.
void MachineSelectionScreen::rotateReelAnimation() {
    if (reelAnimationCounter_ < kReelTurnFrames) {
        ++reelAnimationCounter_;
        return;
    }
    reelAnimationCounter_ = 0;
    // The previous tile is stopped before the next one starts. On the first turn both indexes name
    // the same tile, and the opposite order would switch its animation straight off again.
    if (MachineInfo* previous = getTile(previousAnimatedTileIndex_)) {
        previous->setPlayReelAnim(false);
    }
    if (MachineInfo* next = getTile(animatedTileIndex_)) {
        next->setPlayReelAnim(true);
    }
    previousAnimatedTileIndex_ = animatedTileIndex_;
    if (animatedTileIndex_ < machineCount_) {
        ++animatedTileIndex_;
    }
    // The animation cycles through three tiles from the left edge of the view. With the camera at
    // two spacings, view is 2, so indexes 2, 3 and 4 pass and 5 returns to 2. With four machines,
    // index 4 already returns to 2. The clamp afterwards covers a camera dragged beyond either end
    // of the strip.
    const float view = cameraX() / static_cast<float>(kTileSpacing);
    const auto index = static_cast<float>(animatedTileIndex_);
    if (index >= view + 3.0f || index < view || animatedTileIndex_ > machineCount_ - 1) {
        animatedTileIndex_ = static_cast<int>(view);
    }
    animatedTileIndex_ = std::max(0, std::min(animatedTileIndex_, machineCount_ - 1));
}

void MachineSelectionScreen::easeCamera() {
    const float camera = cameraX();
    const float target = static_cast<float>(targetCameraX_);
    // Each frame covers a tenth of the remaining way, which alone would slow down endlessly, so a
    // short rest is snapped. From 99.2 towards 100, x becomes 99.28, the rest of 0.72 is under
    // 0.8, and the camera lands exactly on 100. HandleTouchEndAtX needs that exact value to
    // recognise a tap.
    const float x = camera + (target - camera) / 10.0f;
    const float left = target - x;
    // The test for zero keeps a resting camera out of this branch. Otherwise the reel counter
    // would be refilled every frame and the animation would change tiles without pause. On a real
    // arrival the refill starts a reel in the new view in the next frame.
    if (std::fabs(left) < kSnapDistance && left != 0.0f) {
        setCameraX(target);
        reelAnimationCounter_ = kReelTurnFrames;
        if (isArrowScrolling_) {
            isArrowScrolling_ = false;
            arrowsEnabled();
        }
    } else {
        setCameraX(x);
    }
}

void MachineSelectionScreen::setBonusTimerText(const char* text) {
    // Compares addresses, not characters, which is cheap enough for every frame. Callers must pass
    // text that stays alive, as string literals do. Equal text at another address costs only one
    // more SetText.
    if (bonusTimerText_ != text) {
        bonusTimerText_ = text;
        bonusTimerLabel_->SetText(text);
    }
}

void MachineSelectionScreen::updateBonusCountdown() {
    GameUtils* state = GameUtils::GetInstance();
    const bool inSync = state->getDailyBonusInSync();
    const bool ready = state->getDailyBonusActive();
    if (inSync && ready) {
        if (bonusTimerLabel_ != nullptr) {
            setBonusTimerText("Ready!");
        }
        if (!playBonusAnim_) {
            setPlayBonusAnim(true);
        }
        return;
    }
    if (bonusTimerLabel_ != nullptr) {
        if (inSync) {
            const std::string remaining = HUD::GetInstance()->getTimeRemainingForDailyBonus();
            // A null bonusTimerText_ means that the label shows the countdown. Coming from a fixed
            // text, the line is rewritten even if the remaining time equals the last one shown;
            // otherwise it is rewritten only when the time changes.
            if (bonusTimerText_ != nullptr || remaining != bonusTimerRemaining_) {
                bonusTimerText_ = nullptr;
                bonusTimerRemaining_ = remaining;
                bonusTimerLine_.assign("Ready in ").append(remaining);
                bonusTimerLabel_->SetText(bonusTimerLine_);
            }
        } else {
            setBonusTimerText("Syncing...");
        }
    }
    if (playBonusAnim_) {
        setPlayBonusAnim(false);
    }
}

void MachineSelectionScreen::Draw() {
    // Painting order is stacking order: the layout lies at the bottom, then the tiles, then the
    // HUD, with the tournament button on top.
    InteractiveScreen::Draw();
    for (int i = 0; i < machineCount_; ++i) {
        getTile(i)->DrawIcon();
    }
    HUD::GetInstance()->Draw();
    tournamentButton_->Draw();
}

void MachineSelectionScreen::DrawCreation() {
    for (int i = 0; i < machineCount_; ++i) {
        MachineInfo* tile = getTile(i);
        if (tile->getMachineNumber() == GameUtils::TypeCreation) {
            tile->DrawIcon();
        }
    }
}

// Touches.

int MachineSelectionScreen::snappedIndex() const {
    // The cast and the division both cut towards zero. A camera at 2.6 spacings gives 2, and one
    // dragged slightly left of the strip still gives 0.
    return static_cast<int>(cameraX()) / kTileSpacing;
}

// The furthest camera position a released drag may settle on. Five machines give three spacings.
int MachineSelectionScreen::dragLimit() const {
    // Held at 0 for a strip of one machine.
    return std::max(0, kTileSpacing * machineCount_ - 2 * kTileSpacing);
}

void MachineSelectionScreen::HandleTouchAtX(int x, int y) {
    HUD::GetInstance()->HandleTouchStart(x, y);
    // A new drag is refused while an arrow scroll runs or the camera is still far from its target.
    // The HUD has already received the touch, so its own controls keep working during the scroll.
    if (isArrowScrolling_ ||
        std::fabs(static_cast<float>(targetCameraX_) - cameraX()) >= kTouchAcceptDistance) {
        return;
    }
    isDragging_ = true;
    touchStartX_ = x;
    cameraStartX_ = static_cast<int>(cameraX());
    if (!isTileTouched_) {
        // Tiles are placed in world coordinates and move past the camera, so the screen point is
        // converted before the test. The first tile that contains it becomes the selection used
        // when the finger lifts.
        const auto worldX = static_cast<int>(ScreenToWorldX(static_cast<float>(x)));
        const auto worldY = static_cast<int>(ScreenToWorldY(static_cast<float>(y)));
        for (int i = 0; i < machineCount_; ++i) {
            if (getTile(i)->ContainsPoint(worldX, worldY)) {
                isTileTouched_ = true;
                selectedMachineIndex_ = i;
                break;
            }
        }
    }
    InteractiveScreen::HandleTouchAtX(x, y);
}

void MachineSelectionScreen::HandleTouchMoveAtX(int x, int y) {
    HUD::GetInstance()->HandleTouchMove(x, y);
    if (isDragging_) {
        const int moved = touchStartX_ - x;
        // Movement inside the dead band leaves the camera at its start, so a trembling finger
        // still counts as a tap. Beyond it the camera follows against the finger: from 400 to 340,
        // moved is 60 and the camera gains 60. The strip's ends are enforced only on release.
        setCameraX(
            static_cast<float>(std::abs(moved) <= kDragDeadBand ? cameraStartX_ : cameraStartX_ + moved));
    }
    InteractiveScreen::HandleTouchMoveAtX(x, y);
}

void MachineSelectionScreen::HandleTouchEndAtX(int x, int y) {
    HUD::GetInstance()->HandleTouchEnd(x, y);
    // A touch refused in HandleTouchAtX never reached the base screen as a start, so its end is
    // not passed on either.
    if (!isDragging_) {
        return;
    }
    isDragging_ = false;
    // A tap is a finger that barely moved while the camera rested exactly on its target. Anything
    // else is finished as a drag in the other branch.
    if (std::abs(touchStartX_ - x) < kDragDeadBand && cameraX() == static_cast<float>(targetCameraX_)) {
        // The tournament button is tested with the screen point, while the tiles need world
        // coordinates. A hit moves the selection to the battle machine's tile and opens that
        // machine only if it is ready to play.
        if (tournamentButton_->ContainsPoint(x, y)) {
            for (int i = 0; i < machineCount_; ++i) {
                MachineInfo* tile = getTile(i);
                if (tile->getMachineName()->text() == kBattle) {
                    isTileTouched_ = true;
                    selectedMachineIndex_ = i;
                    if (tile->GetMachineState() == MachinePlay) {
                        OpenMachine(tile->getMachineName());
                    }
                    break;
                }
            }
        }
        MachineInfo* tile = isTileTouched_ ? getTile(selectedMachineIndex_) : nullptr;
        // The finger must also lift over the selected tile, so sliding off it cancels the tap.
        if (tile != nullptr && tile->ContainsPoint(static_cast<int>(ScreenToWorldX(static_cast<float>(x))),
                                                   static_cast<int>(ScreenToWorldY(static_cast<float>(y))))) {
            if (tile->GetMachineState() != MachineLocked) {
                tile->InitiateDownload();
            } else {
                auto* popup = new MachineUnlockScreen(tile->getMachineDisplayName(), tile->getMachineName(),
                                                      tile->getMachineUnlockCost(), UnlockRequest);
                // The popup reports only that it closed, not what the player chose, so
                // MachineUnlockPopupClosed asks the user record whether the machine was unlocked.
                popup->SetCallbackTargetAndFunction(this, &MachineSelectionScreen::MachineUnlockPopupClosed);
                lumora::EngineUtils::GetInstance()->screenManager->AddScreen(popup);  // takes the reference
            }
        }
    } else {
        const int k = snappedIndex();
        // Snaps to the neighbour in the direction of the drag. From tile 2, pulling the strip left
        // to 2.3 spacings gives k = 2 and target 3; pulling it right to 1.7 gives k = 1 and target
        // 1. The clamp then keeps the target on the strip.
        targetCameraX_ = touchStartX_ < x ? kTileSpacing * k : kTileSpacing * k + kTileSpacing;
        targetCameraX_ = std::max(0, std::min(targetCameraX_, dragLimit()));
    }
    InteractiveScreen::HandleTouchEndAtX(x, y);
    isTileTouched_ = false;
}

void MachineSelectionScreen::showButton(const char* name, bool visible) {
    if (GHButton* button = GetGHButtonByName(name)) {
        button->SetVisible(visible);
    }
}

// Both arrows stay disabled until the camera arrives, so a second press cannot change the target
// in the middle of a scroll.
void MachineSelectionScreen::arrowsDisabled() {
    for (const char* name : {kLeftArrow, kRightArrow}) {
        if (GHButton* button = GetGHButtonByName(name)) {
            button->DisableGHButton();
        }
    }
}

void MachineSelectionScreen::arrowsEnabled() {
    for (const char* name : {kLeftArrow, kRightArrow}) {
        GHButton* button = GetGHButtonByName(name);
        // An arrow hidden at its end of the strip stays disabled. Pressing the opposite arrow
        // makes it visible again, and the arrival of that scroll then enables it.
        if (button != nullptr && button->IsVisible()) {
            button->EnableGHButton();
        }
    }
}

void MachineSelectionScreen::OnLeftButtonPushed() {
    isArrowScrolling_ = true;
    arrowsDisabled();
    // Counts from the tile under the camera, not from the old target: at three spacings the new
    // target is two. At tile 0 the result is held at 0 and the arrow disappears.
    targetCameraX_ = std::max(0, kTileSpacing * snappedIndex() - kTileSpacing);
    if (targetCameraX_ == 0) {
        showButton(kLeftArrow, false);
    }
    showButton(kRightArrow, true);
    if (static_cast<float>(targetCameraX_) == cameraX()) {
        // Already there: the easing's arrival step will not run.
        isArrowScrolling_ = false;
        arrowsEnabled();
    }
}

void MachineSelectionScreen::OnRightButtonPushed() {
    isArrowScrolling_ = true;
    arrowsDisabled();
    // The last target puts the final tile at the camera's position; with five machines that is
    // four spacings. An empty strip gives 0 rather than a negative target.
    const int last = std::max(0, kTileSpacing * (machineCount_ - 1));
    targetCameraX_ = std::min(kTileSpacing * snappedIndex() + kTileSpacing, last);
    if (targetCameraX_ == last) {
        showButton(kRightArrow, false);
    }
    showButton(kLeftArrow, true);
    if (static_cast<float>(targetCameraX_) == cameraX()) {
        isArrowScrolling_ = false;
        arrowsEnabled();
    }
}

// Machines.

void MachineSelectionScreen::OpenMachine(engine::String* name) {
    if (name == nullptr) {
        return;
    }
    int index = -1;
    // Tiles hand over only a name, so it is looked up again for the index and type. An unknown
    // name leaves before the music stops or any state changes.
    for (int i = 0; i < machineCount_; ++i) {
        if (getTile(i)->getMachineName()->text() == name->text()) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        return;
    }
    engine::AudioEngine::instance().stopBackgroundMusic();
    const int type = getTile(index)->getMachineNumber();
    GameUtils* state = GameUtils::GetInstance();
    state->setLastPlayedMachineIndex(index);
    // The name may belong to a tile, which UnloadContent releases. The copy stays valid for
    // SetMachineText after the transition has begun.
    const std::string machineName = name->text();
    GHMachineLoadingScreen* loading = state->getMachineLoadingScreenDelegate();
    lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
    std::string loadingText;
    if (engine::Array* rows = GameData::GetInstance()->GetMachineConfigValues()) {
        if (static_cast<std::size_t>(index) < rows->count()) {
            loadingText = textOf(dynamic_cast<engine::Dictionary*>(rows->objectAt(index)), "loadingText");
        }
    }
    HUD::GetInstance()->SetLevelTextColor(1.0f, 1.0f, 1.0f);
    // The range is checked before the type is cast to the enum and used as an index. The delegate
    // and the current type are set before LoadScreen, so they are in place when the transition
    // starts.
    if (type >= GameUtils::TypeCreation && type <= kMaxMachineType) {
        transition->delegate = loading;
        state->setCurrentMachineType(static_cast<GameUtils::machineTypes>(type));
        transition->LoadScreen(GameMachineFactory::Create(type, machineName));
        if (const char* achievement = kTypeAchievements[type]) {
            if (User* user = User::GetInstance()) {
                user->SetAchievementUnlock(achievement);
            }
        }
    }
    loading->SetMachineText(loadingText, machineName);
}

// Relies on selectedMachineIndex_ still naming the tile whose popup was opened. If the user record
// shows no unlock, the tile stays locked. Unlock comes before InitiateDownload, since a locked
// tile's tap leads to the popup instead.
void MachineSelectionScreen::MachineUnlockPopupClosed() {
    MachineInfo* tile = getTile(selectedMachineIndex_);
    User* user = User::GetInstance();
    if (tile != nullptr && user != nullptr && user->IsMachineUnlocked(tile->getMachineName()->text())) {
        tile->Unlock();
        tile->InitiateDownload();
    }
}

// Queue, keys and notifications.

namespace {
// The current event's offer, or null.
kestrane::InAppOfferVO* currentOffer() {
    kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    return event != nullptr ? event->getInAppOfferVO() : nullptr;
}

std::int64_t serverSeconds() {
    return static_cast<std::int64_t>(kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime());
}

// A missing user counts as one who has never paid, so the starter pack and the interstitial are
// not ruled out.
bool neverPaid() {
    const User* user = User::GetInstance();
    return user == nullptr || user->getMonetizationCount() <= 0;
}

// The offer's popup: the special offer for type 2, else the store cart on its coin panel.
PopUp* offerPopUp(int offerType) {
    if (offerType == kSpecialOfferType) {
        return new OfferPopUp();
    }
    return new PurchaseScreen(CoinsPanel, "");
}

void pushPopUp(PopUp* popup) {
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(popup);  // takes the reference
}
}  // namespace

// Shows at most one popup per call, in the order of the tests, and clears its flag first so that
// it cannot come up twice. Most closing popups call SetShowPopUp, and the next frame's Update
// comes back here for the following one. The final part runs only when no flag is left.
void MachineSelectionScreen::ShowNextPopUp() {
    engine::log(engine::LogPriority::Info, kTag, "inside show next");
    PopUp* popup = nullptr;
    if (showSavingNotice_) {
        showSavingNotice_ = false;
        popup = new NoticeScreen("CANNOT SAVE", "Progress cannot be saved on this device.",
                                 "Check its free storage.");
        popup->SetCallbackTargetAndFunction(this, &MachineSelectionScreen::SetShowPopUp);
        pushPopUp(popup);
        return;
    }
    if (showWelcome_) {
        showWelcome_ = false;
        GameUtils::GetInstance()->setTutorialActive(true);
        popup = new WelcomeScreen();
        // The welcome popup leaves the usual chain: closing it opens the tutorial, and closing
        // that starts the first machine's download. Neither callback asks for the next popup, so
        // other flags wait.
        popup->SetCallbackTargetAndFunction(this, &MachineSelectionScreen::LoadTutorial);
        pushPopUp(popup);
        return;
    }
    if (showStarterPack_) {
        showStarterPack_ = false;
        popup = new NPSPopUp();
    } else if (showSpecialOffer_) {
        showSpecialOffer_ = false;
        kestrane::InAppOfferVO* offer = currentOffer();
        const int type = offer != nullptr ? offer->GetOfferType() : 0;
        if (type != kSpecialOfferType && type != kHappyHourType) {
            // Nothing to show: the queue goes on in the next frame rather than stalling.
            isPopUpPending_ = true;
            return;
        }
        popup = offerPopUp(type);
    } else if (showKRCWelcome_) {
        showKRCWelcome_ = false;
        popup = new KRCWelcome();
    } else if (showKRCStatus_) {
        showKRCStatus_ = false;
        popup = new KRCStatus(false);
    } else if (showRateUs_) {
        showRateUs_ = false;
        popup = new RateUsScreen();
    } else if (showCrossPromo_) {
        showCrossPromo_ = false;
        popup = new CrossPromoPopUp();
    }
    if (popup != nullptr) {
        popup->SetCallbackTargetAndFunction(this, &MachineSelectionScreen::SetShowPopUp);
        pushPopUp(popup);
        return;
    }
    // Reached once the queue is empty, so the interstitial does not cover a popup. Raising the
    // count past 2 keeps it from appearing again when the queue next runs dry.
    if (User* user = User::GetInstance()) {
        user->SaveOffsets();
    }
    GameUtils* state = GameUtils::GetInstance();
    if (neverPaid() && state->getLobbyReturnCount() == kInterstitialEntry) {
        kestrane::AppLovinAdapter::DisplayInterstitial();
        state->setLobbyReturnCount(kInterstitialEntry + 1);
    }
}

// Only sets flags. It neither touches the saving notice nor starts the queue; that takes
// SetShowPopUp or another pending request.
void MachineSelectionScreen::SetDuePopUpsForTesting(const DuePopUps& due) {
    showWelcome_ = due.welcome;
    showStarterPack_ = due.starterPack;
    showSpecialOffer_ = due.specialOffer;
    showKRCWelcome_ = due.krcWelcome;
    showKRCStatus_ = due.krcStatus;
    showRateUs_ = due.rateUs;
    showCrossPromo_ = due.crossPromo;
}

void MachineSelectionScreen::SetShowPopUp() {
    isPopUpPending_ = true;
}

void MachineSelectionScreen::LoadTutorial() {
    auto* tutorial = new TutorialScreen(kTutorialStep);
    tutorial->SetCallbackTargetAndFunction(this, &MachineSelectionScreen::TutorialCallBack);
    pushPopUp(tutorial);
}

void MachineSelectionScreen::TutorialCallBack() {
    // With no machines configured there is no first tile and the tutorial simply ends.
    if (MachineInfo* first = getTile(0)) {
        first->InitiateDownload();
    }
}

// Sale offers.

void MachineSelectionScreen::CheckSaleData() {
    GameUtils* state = GameUtils::GetInstance();
    kestrane::LTEMEventVO* event = state->currentLTEvent;
    kestrane::InAppOfferVO* offer = currentOffer();
    if (offer == nullptr) {
        return;
    }
    const int type = offer->GetOfferType();
    if (type == kStarterPackType && neverPaid()) {
        // A new player's welcome goes first, so the pack is not flagged in that visit. The return
        // leaves the sale button and the shown mark alone. A player who has paid goes on below,
        // where this type gets an end time of 0 and therefore no offer.
        showStarterPack_ = !showWelcome_;
        return;
    }
    // The key carries the event's id, so each event keeps its own start time and a new event
    // starts a new clock.
    const std::string key = std::string(kSaleOfferKeyPrefix) + event->getEventId();
    lumora::LMRUserDefaults* defaults = lumora::LMRUserDefaults::standardUserDefaults();
    const std::int64_t now = serverSeconds();
    std::int64_t end = 0;
    if (type == kHappyHourType) {
        end = state->getOfferExpireTime();
        if (!defaults->haveLong(key)) {
            defaults->setLong(static_cast<long>(now), key);
        }
    } else if (type == kSpecialOfferType) {
        if (offer->flashSaleType == kSpecificTime) {
            end = state->getOfferExpireTime();
        } else {
            // The start is stored only at first sight, so reopening the lobby does not prolong the
            // offer. First seen at 1000 with a duration of 600, it ends at 1600 even if the lobby
            // is entered again at 1500.
            if (!defaults->haveLong(key)) {
                defaults->setLong(static_cast<long>(now), key);
            }
            // The duration's low 32 bits, as the event server means it.
            end = static_cast<std::int64_t>(defaults->getLong(key)) +
                  static_cast<std::int32_t>(offer->offerDuration);
        }
    }
    specialOfferEndTime_ = end;
    setSpecialOfferKey(key);
    if ((type == kSpecialOfferType || type == kHappyHourType) && now < end) {
        // The end time must already be stored, because SetSalesButton fills the countdown from it
        // at once.
        SetSalesButton();
        showSpecialOffer_ = true;
        isPopUpPending_ = true;
    }
    // The popup is dropped once the shown mark is set, but the button made above stays, so the
    // player can still reach a running offer.
    if (state->getSaleOfferShown()) {
        showSpecialOffer_ = false;
    } else {
        state->setSaleOfferShown(true);
    }
}

void MachineSelectionScreen::SetSalesButton() {
    const kestrane::InAppOfferVO* offer = currentOffer();
    // A second call keeps the existing button, so the sheet is loaded once and the destructor's
    // single unload matches it.
    if (offer == nullptr || saleButton_ != nullptr) {
        return;
    }
    const std::string& texture = offer->saleButtonTexture;
    // The name comes from the event server and becomes a documents path.
    if (!engine::DocumentsFolder::isSafePathSegment(texture)) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "sale button texture %s is not one path segment: no button", texture.c_str());
        return;
    }
    const std::string sheet = kestrane::LTEventManager::ResourceFullPath(texture);
    // The downloaded picture may not have arrived yet. Leaving before the button is created keeps
    // saleButton_ null, so a later call can try again.
    if (!lumora::LMRFileSaverAdapter::FileExistAtPath(sheet + "-hd.png")) {
        return;
    }
    saleButton_ = new GHButton(this, &MachineSelectionScreen::OnSpecialOfferButtonPushed);
    // The frames are registered before LoadFrameWithName asks for one of them. The stored path
    // tells the destructor which texture to release.
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(sheet, false);
    lumora::LMRTextureCache::LoadTexture(sheet, false, "png");
    saleButtonSheetPath_ = sheet;
    saleButton_->LoadFrameWithName(engine::String::create(texture + "/" + offer->saleButtonName));
    saleButton_->SetTexture(lumora::LMRTextureCache::GetTextureWithName(saleButton_->GetTextureName()));
    saleButton_->SetCenter(static_cast<float>(offer->saleButtonPosX),
                           static_cast<float>(offer->saleButtonPosY));
    addDisplayChild(saleButton_);
    AddToInteractiveList(saleButton_);

    saleTimerLabel_ = new lumora::LMRBMFontLabel(kFont, kSaleTimerWidth, 0);
    saleTimerLabel_->SetScalingFactor(kSaleTimerScale);
    saleTimerLabel_->SetOrigin(
        {static_cast<float>(offer->expireInTextPosX), static_cast<float>(offer->expireInTextPosY)});
    saleTimerLabel_->SetText("");
    addDisplayChild(saleTimerLabel_);

    setIsSpecialOfferActive(true);
    setIsSpecialOfferExpired(false);
    // No running offer has -1 seconds left, so this value makes the call below write the label
    // immediately.
    countdownShown_ = -1;
    UpdateSpecialOfferDetails();
}

// Negative time is shown as zero. For 93784 seconds, days is 1, hours is 26 - 24 = 2, minutes is
// 1563 % 60 = 3 and 4 seconds remain, giving "Expires in 1d:02:03:04". The text is written to the
// caller's buffer, which must outlive the returned pointer.
const char* MachineSelectionScreen::FormatExpiresIn(std::int64_t seconds, char* buffer, std::size_t size) {
    const long long s = std::max<long long>(0, seconds);
    const long long days = s / 86400;
    const long long hours = s / 3600 - 24 * days;
    const long long minutes = s / 60 % 60;
    if (days >= 1) {
        std::snprintf(buffer, size, "Expires in %lldd:%02lld:%02lld:%02lld", days, hours, minutes, s % 60);
    } else {
        std::snprintf(buffer, size, "Expires in %02lld:%02lld:%02lld", hours, minutes, s % 60);
    }
    return buffer;
}

void MachineSelectionScreen::UpdateSpecialOfferDetails() {
    const std::int64_t left = specialOfferEndTime_ - serverSeconds();
    // Update calls this every frame, but the text is built only when the whole second changes.
    if (saleTimerLabel_ != nullptr && left != countdownShown_) {
        countdownShown_ = left;
        countdownString_.assign(FormatExpiresIn(left, countdownText_, sizeof countdownText_));
        saleTimerLabel_->SetText(countdownString_);
    }
    if (left > 0) {
        return;
    }
    // These two flags stop Update from calling here again. The button is hidden and disabled but
    // kept, so its pointer stays valid and SetSalesButton does not make another.
    setIsSpecialOfferActive(false);
    setIsSpecialOfferExpired(true);
    if (saleButton_ != nullptr) {
        saleButton_->SetVisible(false);
        saleButton_->DisableGHButton();
    }
    if (saleTimerLabel_ != nullptr) {
        saleTimerLabel_->SetVisible(false);
    }
}

void MachineSelectionScreen::OnSpecialOfferButtonPushed() {
    const kestrane::InAppOfferVO* offer = currentOffer();
    // The time is checked again at the press, so an offer that has run out since the last
    // countdown update does not open.
    if (offer == nullptr || serverSeconds() >= specialOfferEndTime_) {
        return;
    }
    pushPopUp(offerPopUp(offer->GetOfferType()));
}

void MachineSelectionScreen::HandleBackButton() {
    // Progress is saved before the alert opens, because the game may end from there.
    if (User* user = User::GetInstance()) {
        user->SaveOffsetsForceFully();
    }
    kestrane::KEGenericUtils::GetInstance()->ShowQuitAlert();
}

void MachineSelectionScreen::FBInviteSuccess(engine::Object* object) {
    const auto* invited = dynamic_cast<const engine::Array*>(object);
    // A notification without an id list counts as one invite. With a list, only non-empty strings
    // count, so "12", "" and "7" give 2, and a list of empty ids reports 0.
    int count = invited != nullptr ? 0 : 1;
    if (invited != nullptr) {
        // A lone comma from the network is one empty id, which names nobody.
        for (const engine::Object* id : *invited) {
            const auto* text = dynamic_cast<const engine::String*>(id);
            count += text != nullptr && !text->text().empty() ? 1 : 0;
        }
    }
    kestrane::KestraneAnalyticsManager::GetInstance()->TrackFacebookInvite(count);
}

}  // namespace oxb
