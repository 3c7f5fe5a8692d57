/*
 * Runs a sixteen-reel slot whose landed bonus symbols are held and respun for a rising prize. The
 * reel stops count the bonus symbols, and the last stop leads to EndOfSpin, which clears the
 * holds, starts the bonus or ends it. The panel's callback then opens the respins, and Update
 * spins again as long as the last respin added a symbol. When none did, or the grid is full, a
 * countdown runs before OnBonusSpinsComplete pays the prize. In test mode PostEvaluation and
 * TestModeUpdate drive the same flags, and Update adds nothing to the base's work.
 */
#include "game/machines/transformation/TransformationMachine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Log.h"
#include "game/analytics/AnalyticManager.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/machines/transformation/BonusAnimation.h"
#include "game/machines/transformation/TransformationBonusTable.h"
#include "game/machines/transformation/TransformationEvaluator.h"
#include "game/machines/transformation/TransformationLineAnimation.h"
#include "game/machines/transformation/TransformationPayTable.h"
#include "game/machines/transformation/TransformationReelTweener.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotsButton.h"
#include "studio/slots/SpinGenerator.h"

namespace oxb {

namespace {
constexpr const char* kTag = "TransformationMachine";
constexpr float kBonusSpinSpeed = 0.4f;
constexpr float kAnticipationSpeed = 0.6f;
constexpr int kFullGrid = TransformationMachine::kReels;
constexpr int kLastReel = TransformationMachine::kReels - 1;
constexpr int kLoudestHit = 5;

std::string documentsPath(const char* name) {
    return lumora::LMRFileSaverAdapter::GetFilePathInDocuments(name);
}
}  // namespace

TransformationMachine::TransformationMachine(const std::string& machineName)
    : GenericGlimmerhallMachine(machineName) {
    AddTextureNames();
}

void TransformationMachine::AddTextureNames() {
    AddTextureName(documentsPath(kBonusSpinSheet));
}

TransformationReelTweener* TransformationMachine::GetTransformationReels() const {
    return dynamic_cast<TransformationReelTweener*>(reelStripSimulator);
}

int TransformationMachine::GridSymbol(int reel) const {
    return spinResultGrid != nullptr
               ? kestrane::SpinGenerator::CellId(spinResultGrid->objectAt(static_cast<std::size_t>(reel)))
               : -1;
}

// ---- Life cycle ----

void TransformationMachine::LoadCustomReelTweener() {
    SetCustomReelStripTweener(new TransformationReelTweener(getSkinFolder()));
}

void TransformationMachine::LoadCustomLineAnimation() {
    auto* line = new TransformationLineAnimation();
    line->UseElementColour();
    reelStripSimulator->SetCustomLineAnimation(line);
    line->release();
}

void TransformationMachine::LoadContent() {
    using namespace kestrane::SlotEngineConstants;
    // Everything the base builds is sized for sixteen one-cell reels.
    numRows = 1;
    numCols = kReels;
    symFreeSpin = kBonusSymbol;
    // Both are process-wide: left at another machine's value, the respins' draw would skip it.
    symBonus = kestrane::SlotSentinels::kNoSuchSymbol;
    symJackpot = kestrane::SlotSentinels::kNoSuchSymbol;
    _bounssymbolcount = _previouscount = 0;
    _bonusactive = _respinsrunning = _introhold = fullOnTrigger_ = false;
    _bonusendcountdown = 0;
    GenericGlimmerhallMachine::LoadContent();
    if (IsRefused()) {
        return;
    }
    SetCustomEvaluator(new TransformationEvaluator());
    minSymbolsForFreespin = kMinBonusSymbols;
    slotMachineDataManager->SetBetlinesValues(kLineOptions, static_cast<int>(std::size(kLineOptions)));
    slotMachineDataManager->ForceSetCurrentBetLines(TransformationEvaluator::kLineCount);
    UpdateBetValues();

    const std::string bonusSpin = documentsPath(kBonusSpinSheet);
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile(bonusSpin, false);
    TransformationReelTweener* reels = GetTransformationReels();
    for (int reel = 0; reel < kReels; ++reel) {
        _heldreels[reel] = false;
        auto* animation = new BonusAnimation();
        reels->SetBonusAnimation(reel, animation);
        animation->PlayAnimationWithName("BonusSpin", kBonusSpinSpeed, -1);
        animation->SetTexture(lumora::LMRTextureCache::GetTextureWithName(bonusSpin));
        const engine::Point centre = reels->GetPositionOfSymbol(reel);
        animation->SetCenter(centre.x, centre.y);
        animation->release();
    }
    reels->SetAnticipationSpeed(kAnticipationSpeed);
    // A second load without an unload in between would otherwise leak the previous panel.
    if (_bonustable != nullptr) {
        _bonustable->release();
    }
    // The panel has to exist before the layout is read, because CreateCustomObject drops the
    // objects while there is none.
    _bonustable = new TransformationBonusTable(this, &TransformationMachine::OnBonusAnimComplete);
    LayoutScreen(documentsPath(kBonusTableLayout), 1);
    GameUtils::GetInstance()->UnloadMachineLoadingScreen();
}

void TransformationMachine::UnloadContent() {
    GenericGlimmerhallMachine::UnloadContent();
    if (_bonustable != nullptr) {
        _bonustable->release();
        // Update, PostMachineDraw and CreateCustomObject test this pointer, so clearing it stops
        // them from reaching the released panel.
        _bonustable = nullptr;
    }
}

lumora::LMRBasicObject* TransformationMachine::CreateCustomObject(engine::String* name, engine::String* type,
                                                                  int x, int y, int w, int h) {
    // The panel keeps its objects and draws them itself.
    if (_bonustable != nullptr && name != nullptr && type != nullptr) {
        _bonustable->CreateCustomObject(name->text(), type->text(), x, y, w, h);
    }
    return nullptr;
}

void TransformationMachine::PayTableButtonAction() {
    AnalyticManager::GetInstance()->TrackPayTableButtonTap(kMachineName);
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new TransformationPayTable());
}

void TransformationMachine::PostMachineDraw() {
    if (_bonusactive && _bonustable != nullptr) {
        _bonustable->Draw();
    }
}

// ---- A spin ----

void TransformationMachine::PostSpinGeneration() {
    reelStripSimulator->DisplayAnimations();
    for (int reel = 0; reel < kReels && static_cast<std::size_t>(reel) < spinResultGrid->count(); ++reel) {
        // The held cells are put back as bonus symbols before the base goes on with the new grid.
        // ReelStopAction therefore counts them again on every respin: 7 held and 1 new give 8.
        if (_heldreels[reel]) {
            spinResultGrid->replaceObjectAt(static_cast<std::size_t>(reel),
                                            kestrane::SpinGenerator::Cell(kBonusSymbol));
        }
    }
    GenericGlimmerhallMachine::PostSpinGeneration();
}

void TransformationMachine::UpdateCurrentState() {
    // The base's state handling stands still from the trigger until the panel's callback lifts the
    // hold, so the round cannot move on during the panel's entrance.
    if (!_introhold) {
        GenericGlimmerhallMachine::UpdateCurrentState();
    }
}

void TransformationMachine::ReelStopAction(int reel) {
    engine::log(engine::LogPriority::Debug, kTag, "Reel Stop for  : reel = %d", reel);
    if (reel < 0 || reel >= kReels) {
        return;
    }
    // Kept as strings: a reel's stop plays them each spin, and a name made from its literal each
    // time would be allocated each time.
    static const std::string kStopSound = "planet_7_reel_spin_stop.wav";
    static const std::string kThrowSound = "planet_7_fireball_throw.wav";
    static const std::string kHitSounds[kLoudestHit] = {"planet_7_hit_1.wav", "planet_7_hit_2.wav",
                                                        "planet_7_hit_3.wav", "planet_7_hit_4.wav",
                                                        "planet_7_hit_5.wav"};
    // Read before the flag is set further down: a symbol held from an earlier spin still counts,
    // but it makes no sound and does not advance the panel again.
    const bool held = _heldreels[reel];
    if (!held) {
        PlaySoundEffectSimple(kStopSound, false);
    }
    if (GridSymbol(reel) == kBonusSymbol) {
        ++_bounssymbolcount;
        engine::log(engine::LogPriority::Debug, kTag, "Reel Stop : reel = %d, _bounssymbolcount = %d", reel,
                    _bounssymbolcount);
        if (!held) {
            const engine::Point at = reelStripSimulator->GetPositionOfSymbol(reel);
            const int x = static_cast<int>(at.x);
            const int y = static_cast<int>(at.y);
            if (_bonusactive) {
                _bonustable->ChangeBonus(x, y);
                PlaySoundEffectSimple(kThrowSound, false);
            } else {
                HUD::GetInstance()->OnHitXPIncrimentSymbol(x, y);
            }
            // The sound follows the running count: the third symbol plays the third sound, and the
            // fifth and every later one plays the fifth.
            PlaySoundEffectSimple(kHitSounds[std::clamp(_bounssymbolcount, 1, kLoudestHit) - 1], false);
            _heldreels[reel] = true;
        }
    }
    // Reel 0 restarts the count, so it reaches 15 when the other fifteen have stopped after it.
    // The bonus goes by this count, which lets those fifteen stop in any order, while an ordinary
    // spin ends with reel 15.
    _stoppedreels = reel == 0 ? 0 : _stoppedreels + 1;
    const bool complete = _bonusactive ? _stoppedreels == kLastReel : reel == kLastReel;
    if (complete) {
        EndOfSpin();
    }
}

void TransformationMachine::EndOfSpin() {
    engine::log(engine::LogPriority::Debug, kTag,
                "1.inside, reel = %d, bonussymbolcount = %d, bonusactive =%d", kLastReel, _bounssymbolcount,
                _bonusactive ? 1 : 0);
    HUD* hud = HUD::GetInstance();
    if (!_bonusactive) {
        hud->XPIncrimentOnSpin(static_cast<int>(slotMachineDataManager->GetTotalBet()));
        hud->CalculateProgressFactors();
    }
    // During the bonus the held symbols keep the count at or above the minimum, so this branch
    // belongs to ordinary spins. It also drops the holds that ReelStopAction had already set for
    // the few symbols that did land.
    if (_bounssymbolcount < kMinBonusSymbols) {
        _bounssymbolcount = 0;
        _previouscount = 0;
        engine::log(engine::LogPriority::Debug, kTag, "1.reset _previouscount = %d", _previouscount);
        ClearHolds();
        return;
    }
    if (!_bonusactive) {
        _introhold = true;
        _bonusactive = true;
        // Remembered for OnBonusAnimComplete, which runs once the panel is in place and then skips
        // the respins.
        fullOnTrigger_ = _bounssymbolcount >= kFullGrid;
        _bonustable->ActivateBonus(_bounssymbolcount, slotMachineDataManager->GetTotalBet());
        User* record = User::GetInstance();
        record->setBonusRounds(record->getBonusRounds() + 1);
        record->SaveUserDataToLocal();
        PlaySoundEffectSimple("planet_7_entrance.wav", false);
        GameUtils::GetInstance()->PublishOGStoryToFB(9, 0, 0);
    } else if (_previouscount >= _bounssymbolcount || _bounssymbolcount >= kFullGrid) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "2.inside, reel = %d, bonussymbolcount = %d, bonusactive =%d, _previouscount = %d",
                    kLastReel, _bounssymbolcount, _bonusactive ? 1 : 0, _previouscount);
        // No symbol was added, as with 8 before and 8 now, or no reel is left to spin.
        DecideBonusOver();
    }
    HoldForRespin();
}

// Closes the respins but not the bonus: _bonusactive stays set, and the coins are paid later, in
// OnBonusSpinsComplete. The amount shown and the amount paid both come from the panel's
// GetCurrentBonus.
void TransformationMachine::DecideBonusOver() {
    auto* popup = new YouWonPopUp(_bonustable->GetCurrentBonus(), "planet_7_celebration.wav",
                                  YouWonTransformation, false);
    GameUtils::GetInstance()->getPopupQueue()->addObject(popup);
    popup->release();
    _respinsrunning = false;
    _introhold = false;
    _bounssymbolcount = 0;
}

void TransformationMachine::HoldForRespin() {
    // Update starts a respin only from Idle or FreeSpinResult, so this state holds the next one
    // back until the panel's callback or OnFreeSpinCompletion changes it.
    spinCycleState = kestrane::Spinning;
    HUD::GetInstance()->DisableHUD(true);
    DisableAllButtonsExceptSpin();
    HandleSpinButtonTextureChanges();
    TransformationReelTweener* reels = GetTransformationReels();
    for (int reel = 0; reel < kReels; ++reel) {
        if (!_heldreels[reel]) {
            continue;
        }
        if (BonusAnimation* animation = reels->GetBonusAnimation(reel)) {
            animation->SetActive(true);
            animation->PlayAnimationWithName("BonusSpin", kBonusSpinSpeed, -1);
        }
    }
}

void TransformationMachine::ClearHolds() {
    std::fill(std::begin(_heldreels), std::end(_heldreels), false);
}

// ---- The bonus ----

void TransformationMachine::OnBonusAnimComplete() {
    if (fullOnTrigger_) {
        // A full grid leaves nothing to respin for: the bonus ends at once on its last step.
        fullOnTrigger_ = false;
        DecideBonusOver();
        _bonusendcountdown = kBonusEndFrames;
        spinCycleState = kestrane::Spinning;
        if (kestrane::SlotsButton* spin = getSpinButton()) {
            spin->setCurrentState(kestrane::ButtonDisabled);
        }
        return;
    }
    PlayBackgroundMusic("planet_7_music_loop.mp3", true);
    // This state and the flag below are what Update waits for. The trigger's symbol count is still
    // in place and _previouscount is 0, so the first respin can start.
    spinCycleState = kestrane::FreeSpinResult;
    _respinsrunning = true;
    _introhold = false;
}

void TransformationMachine::Update(std::int64_t milliseconds) {
    GenericGlimmerhallMachine::Update(milliseconds);
    if (isTestMode || IsRefused() || _bonustable == nullptr) {
        return;
    }
    if (_bonusactive) {
        _bonustable->Update();
    }
    // Starts one respin per finished spin. With 6 symbols on the trigger, _previouscount goes from
    // 0 to 6 and the reels spin; if 8 are then counted, 6 < 8 allows another, and if 8 come again
    // EndOfSpin ends the bonus.
    if ((spinCycleState == kestrane::Idle || spinCycleState == kestrane::FreeSpinResult) &&
        IsMachineTheTopScreen() && _bounssymbolcount >= kMinBonusSymbols && _respinsrunning) {
        if (_previouscount < _bounssymbolcount && _bounssymbolcount != kFullGrid) {
            isFreeSpinMode = true;
            _previouscount = _bounssymbolcount;
            engine::log(engine::LogPriority::Debug, kTag, "1.set _previouscount = %d", _previouscount);
            // Grants a free spin just for the call to Spin; the decrement after it takes the grant
            // back, so it does not pile up over the respins.
            ++freeSpinsRemaining;
            PlaySoundEffectSimple("planet_7_wind_up.wav", false);
            Spin();
            --freeSpinsRemaining;
            HUD::GetInstance()->DisableHUD(true);
            DisableAllButtonsExceptSpin();
            HandleSpinButtonTextureChanges();
        }
        // The respin's stops count the grid afresh.
        _bounssymbolcount = 0;
    }
    // Counts calls of Update, not milliseconds, and fires once, on the step from 1 to 0.
    if (_bonusendcountdown > 0 && --_bonusendcountdown == 0) {
        // Read first, because OnBonusSpinsComplete clears isFreeSpinMode. It is false when a grid
        // that was full on the trigger ended the bonus without a respin.
        const bool respun = isFreeSpinMode;
        OnBonusSpinsComplete();
        // Every respin counts as a free spin; the last is counted with the prize.
        if (respun) {
            // Called on the base directly: this class's own override would set the state back to
            // FreeSpinResult.
            GenericGlimmerhallMachine::OnFreeSpinCompletion();
        } else {
            GenericGlimmerhallMachine::OnSpinCompletion();
        }
    }
}

void TransformationMachine::OnFreeSpinCompletion() {
    // DecideBonusOver has already closed the respins, so this was the last one: the base's
    // completion waits until the countdown in Update has run out and the prize is paid.
    if (_bonusactive && !_respinsrunning) {
        _bonusendcountdown = kBonusEndFrames;
        spinCycleState = kestrane::Spinning;
        if (kestrane::SlotsButton* spin = getSpinButton()) {
            spin->setCurrentState(kestrane::ButtonDisabled);
        }
        return;
    }
    spinCycleState = kestrane::FreeSpinResult;
    DisableAllButtonsExceptSpin();
    GenericGlimmerhallMachine::OnFreeSpinCompletion();
}

void TransformationMachine::OnSpinCompletion() {
    if (!_respinsrunning) {
        GenericGlimmerhallMachine::OnSpinCompletion();
    }
}

void TransformationMachine::OnBonusSpinsComplete() {
    // The prize is added in two places, the user record and the machine's userCoins; leaving one
    // out would let them drift apart.
    const std::int64_t prize = _bonustable->GetCurrentBonus();
    User::GetInstance()->AddCoins(prize);
    userCoins += prize;
    UpdateCoinCounterRate();
    isFreeSpinMode = false;
    _bonusactive = false;
    if (kestrane::SlotsButton* spin = getSpinButton()) {
        spin->setCurrentState(kestrane::ButtonDisabled);
    }
    _previouscount = 0;
    engine::log(engine::LogPriority::Debug, kTag, "2.reset _previouscount = %d", _previouscount);
    spinCycleState = kestrane::Idle;
    HUD* hud = HUD::GetInstance();
    hud->DisableHUD(false);
    hud->setIsCollectButtonActive(true);
    EnableAllButtonsExceptSpin();
    HandleSpinButtonTextureChanges();
    // Left set, the holds would put bonus symbols into the next paid spin, in PostSpinGeneration.
    ClearHolds();
    TransformationReelTweener* reels = GetTransformationReels();
    for (int reel = 0; reel < kReels; ++reel) {
        if (BonusAnimation* animation = reels->GetBonusAnimation(reel)) {
            animation->SetActive(false);
        }
    }
    StopBackgroundMusic();
}

// ---- Test mode ----

std::int64_t TransformationMachine::TestModePrize(int bonusSymbols) const {
    // By step id, as the panel prices it.
    const int step = std::clamp(bonusSymbols - kMinBonusSymbols, 0, TransformationBonusTable::kSteps - 1);
    // The step is the count above the minimum: with a minimum of 5, 7 symbols take step 2 and 16
    // take step 11. At a total bet of 100 and a multiplier of 20, the prize is 2,000.
    return slotMachineDataManager->GetTotalBet() * _bonustable->GetMultiplier(step);
}

// Does in one pass, from the evaluated grid, the counting and deciding that ReelStopAction and
// EndOfSpin do as the reels stop in play. Marking the holds lets PostSpinGeneration keep the
// symbols on the next test spin.
void TransformationMachine::PostEvaluation() {
    if (!isTestMode) {
        return;
    }
    _bounssymbolcount = 0;
    for (int reel = 0; reel < kReels; ++reel) {
        if (GridSymbol(reel) == kBonusSymbol) {
            ++_bounssymbolcount;
            _heldreels[reel] = true;
            engine::log(engine::LogPriority::Verbose, kTag, "Post eval : reel = %d, _bounssymbolcount = %d",
                        reel, _bounssymbolcount);
        }
    }
    // Three cases end the round: too few symbols, a full grid, and a respin that added none, such
    // as 7 after 7. A first spin with too few symbols counts as over as well, but with no bonus
    // active it gets no prize below.
    const bool over = _bounssymbolcount < kMinBonusSymbols || _bounssymbolcount >= kFullGrid ||
                      (_bonusactive && _bounssymbolcount == _previouscount);
    if (!over) {
        _bonusactive = true;
        _respinsrunning = true;
        _previouscount = _bounssymbolcount;
        engine::log(engine::LogPriority::Verbose, kTag, "2.set _previouscount = %d", _previouscount);
        return;
    }
    // A full grid on the trigger pays its last step as the played bonus would.
    if (_bonusactive || _bounssymbolcount >= kFullGrid) {
        testCoinsWon += TestModePrize(_bounssymbolcount);
    }
    ClearHolds();
    _previouscount = 0;
    _bounssymbolcount = 0;
    _bonusactive = false;
    engine::log(engine::LogPriority::Verbose, kTag, "5.reset _previouscount = %d", _previouscount);
}

void TransformationMachine::TestModeUpdate() {
    // Takes the place of the respin logic in Update, which returns early in test mode. Clearing
    // _respinsrunning limits this to one free spin per evaluated grid; PostEvaluation sets it
    // again if the next grid adds symbols without filling up.
    if (_bounssymbolcount >= kMinBonusSymbols && _bonusactive && _respinsrunning) {
        _introhold = false;
        _respinsrunning = false;
        ++freeSpinsRemaining;
        ++testFreeSpinsWon;
    }
    GenericGlimmerhallMachine::TestModeUpdate();
}

}  // namespace oxb
