/*
 * Plays the free spins of a fire or ice bonus on top of the base slot machine, with a multiplier
 * that moves after each spin. LoadContent takes the awarded spins and the bet from GameUtils, the
 * base class runs the spins, and OnFreeSpinCompletion steps the multiplier and adds up the
 * winnings. Once the base goes idle, Update drives StepEnd, which shows the total and then resumes
 * the starting machine. SimulateFreespinSession follows the same multiplier rules without touching
 * the bar or the popups.
 */
#include "game/machines/ColdWildsBonusMachine.h"

#include <algorithm>
#include <cstdio>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "studio/slots/SlotsButton.h"

namespace oxb {

namespace {

struct BonusLooks {
    const char* music;
    const char* endSound;
    const char* startAchievement;
    const char* multiplierAchievement;
    YouWonStyle popupStyle;
};

const BonusLooks& looksOf(bonusTypes type) {
    static const BonusLooks kFire{"fire_bonus_loop.mp3", "fire_bonus_end.wav", "ach_006", "ach_026",
                                  YouWonFireBonus};
    static const BonusLooks kIce{"ice_bonus_loop.mp3", "ice_bonus_end.wav", "ach_005", "ach_027",
                                 YouWonIceBonus};
    return type == BonusIce ? kIce : kFire;
}

// A spin without a result counts as a win of 0, which raises the multiplier in an ice bonus and
// lowers it in a fire bonus.
std::int64_t winOf(const kestrane::ResultObject* result) {
    return result != nullptr ? result->totalWin : 0;
}

void setText(lumora::LMRBMFontLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

}  // namespace

ColdWildsBonusMachine::ColdWildsBonusMachine(const std::string& machineName, bonusTypes type)
    : ZivaDurudMachine(machineName, true), bonusType_(type) {
    // The flag lives in a shared singleton and stays set for the whole life of this object; the
    // destructor clears it.
    kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive = true;
}

ColdWildsBonusMachine::~ColdWildsBonusMachine() {
    kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive = false;
    GiveTexturesBack();
    if (multiplierBar != nullptr) {
        multiplierBar->release();
        multiplierBar = nullptr;
    }
}

void ColdWildsBonusMachine::LoadContent() {
    kestrane::KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(true);
    // Pushed straight onto the stack: no loading transition loads this machine's textures.
    GiveTexturesBack();
    for (const engine::Object* name : *GetTextureNames()) {
        if (const auto* text = dynamic_cast<const engine::String*>(name)) {
            lumora::LMRTextureCache::LoadTexture(text->text(), false, "png");
            loadedTextures_.push_back(text->text());
        }
    }
    ZivaDurudMachine::LoadContent();
    if (IsRefused()) {
        // The refusal is reported and the screen leaves; the bonus ends as a bonus of 0.
        ReturnToStartingMachine();
        return;
    }
    spinCycleState = kestrane::FreeSpinResult;
    stateCountdown = kStartFrames;
    bonusMultiplier = 1;
    isFreeSpinMode = true;
    GameUtils* state = GameUtils::GetInstance();
    // The reference picks the counter of this bonus type, so zeroing it below uses up the award.
    // With 8 ice spins stored, this machine starts with 8 and the shared counter falls to 0,
    // leaving the fire counter alone.
    int& spins = bonusType_ == BonusIce ? state->iceBonusFreeSpins : state->fireBonusFreeSpins;
    freeSpinsRemaining = spins;
    spins = 0;
    HandleSpinButtonTextureChanges();
    if (kestrane::SlotsButton* button = getSpinButton()) {
        button->SetFrame(0);
    }
    if (multiplierBar != nullptr) {
        multiplierBar->release();
    }
    multiplierBar = new MultiplierBar(bonusType_, {kBarX, kBarY});
    const BonusLooks& looks = looksOf(bonusType_);
    if (!isTestMode) {
        PlayBackgroundMusic(looks.music, true);
    }
    setTouchState(false);
    // The bonus is played at the bet and line count kept in GameUtils, forced into this machine's
    // own data manager before UpdateBetValues refreshes from it.
    slotMachineDataManager->ForceSetCurrentBet(state->getCurrentBetAmount());
    slotMachineDataManager->ForceSetCurrentBetLines(state->getCurrentBetLines());
    UpdateBetValues();
    if (!isTestMode) {
        if (User* user = User::GetInstance()) {
            user->SetAchievementUnlock(looks.startAchievement);
        }
    }
}

// Unloads exactly the recorded names and then empties the record, so the calls from LoadContent,
// UnloadContent and the destructor can follow one another without unloading anything twice.
void ColdWildsBonusMachine::GiveTexturesBack() {
    for (const std::string& name : loadedTextures_) {
        lumora::LMRTextureCache::UnloadTexture(name);
    }
    if (!loadedTextures_.empty()) {
        // The screen's own release of its texture names would give them back a second time.
        GetTextureNames()->removeAllObjects();
    }
    loadedTextures_.clear();
}

void ColdWildsBonusMachine::UnloadContent() {
    ZivaDurudMachine::UnloadContent();
    GiveTexturesBack();
}

void ColdWildsBonusMachine::ReturnToStartingMachine() {
    // Both a refused load and the end countdown lead here. The guard makes the starting machine
    // resume once and the screen exit once; Update also checks this flag and does nothing more
    // afterwards.
    if (returned_) {
        return;
    }
    returned_ = true;
    kestrane::KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(false);
    if (auto* starter = dynamic_cast<ZivaDurudMachine*>(GameUtils::GetInstance()->getMachineInstance())) {
        starter->ResumeAfterBonusGame();
    }
    ExitScreen();
}

// Gives the multiplier for the spin about to be evaluated, before StepMultiplier has seen its
// result. A fire win at 1 is paid at 2 and the multiplier then becomes 2, so bar and payment
// agree. An ice win at 3 is paid at 3 and only then drops to 2.
int ColdWildsBonusMachine::GetPayingMultiplier() const {
    if (bonusType_ == BonusIce) {
        return bonusMultiplier;
    }
    // A fire win is paid with the value it raises the multiplier to.
    return bonusMultiplier < kMaxMultiplier ? bonusMultiplier + 1 : bonusMultiplier;
}

void ColdWildsBonusMachine::SetMultiplierForEvaluation() {
    if (slotStateEvaluator == nullptr) {
        return;
    }
    // Every entry gets the same value, so the multiplier applies whichever lines win.
    std::int32_t multipliers[kestrane::SlotLimits::kMaxLines];
    std::fill(std::begin(multipliers), std::end(multipliers), GetPayingMultiplier());
    slotStateEvaluator->SetLineMultipliers(multipliers);
}

void ColdWildsBonusMachine::StepMultiplier(std::int64_t win, bool moveBar) {
    // The two bonuses move in opposite directions: fire rises on a win and falls on a loss, ice
    // does the reverse. The value stays between 1 and kMaxMultiplier, and at either limit neither
    // the number nor the bar moves, which keeps the two in step.
    const bool up = bonusType_ == BonusFire ? win > 0 : win <= 0;
    if (up && bonusMultiplier < kMaxMultiplier) {
        ++bonusMultiplier;
        if (moveBar && multiplierBar != nullptr) {
            multiplierBar->IncreaseMultiplier();
        }
    } else if (!up && bonusMultiplier > 1) {
        --bonusMultiplier;
        if (moveBar && multiplierBar != nullptr) {
            multiplierBar->DecreaseMultiplier();
        }
    }
}

void ColdWildsBonusMachine::SpinButtonAction() {
    // The free spins run by themselves.
    if (bonusType_ == BonusIce) {
        setText(lastWinLabel, "");
    }
}

void ColdWildsBonusMachine::OnSpinCompletion() {
    CreditPendingWinnings();
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    const std::int64_t win = winOf(lastSpinResult);
    if (bonusType_ == BonusFire && win == 0) {
        setText(lastWinLabel, "");
    }
    // The base's celebration by the multiple of the bet, without its level-up popup.
    const Celebration celebration = CelebrationFor(win, slotMachineDataManager->GetTotalBet());
    if (celebration.bigWin) {
        AddBigWinPopUp(celebration.sound);
        DisplayPopUps();
    } else if (*celebration.sound != '\0') {
        AddYouWonPopup(celebration.sound);
        DisplayPopUps();
    }
}

void ColdWildsBonusMachine::OnFreeSpinCompletion() {
    // Birds still coming: the spin completes once, with their result.
    if (IsFreeSpinCompletionHeld()) {
        return;
    }
    ZivaDurudMachine::OnFreeSpinCompletion();
    const std::int64_t win = winOf(lastSpinResult);
    StepMultiplier(win, true);
    if (bonusMultiplier == kAchievementMultiplier) {
        if (User* user = User::GetInstance()) {
            user->SetAchievementUnlock(looksOf(bonusType_).multiplierAchievement);
        }
    }
    bonusTotalWin += win;
}

void ColdWildsBonusMachine::Update(std::int64_t milliseconds) {
    ZivaDurudMachine::Update(milliseconds);
    // The checks come after the base update, which may itself have changed the state or ended the
    // screen.
    if (isTestMode || IsRefused() || slotStateEvaluator == nullptr || returned_) {
        return;
    }
    if (spinCycleState == kestrane::Spinning) {
        char text[48];
        std::snprintf(text, sizeof text, "Freespins Left : %d", freeSpinsRemaining);
        setText(winLabel, text);
    } else if (spinCycleState == kestrane::Idle) {
        StepEnd();
    }
}

void ColdWildsBonusMachine::StepEnd() {
    // The engine leaves free-spin mode with Idle after the last free spin; while the end popup is
    // on screen the machine waits in ShowingPopups, so the countdown runs once it is dismissed.
    const int count = endCountdown--;
    if (count <= 0 && !bonusEnded) {
        const BonusLooks& looks = looksOf(bonusType_);
        auto* popup = new YouWonPopUp(bonusTotalWin, "bonuswin.wav", looks.popupStyle, true);
        GameUtils::GetInstance()->getPopupQueue()->addObject(popup);
        // The popup queue keeps the popup from here on, so the reference from its creation is
        // given up.
        popup->release();
        DisplayPopUps();
        bonusEnded = true;
        endCountdown = endFrames;
        if (bonusType_ == BonusIce) {
            setTouchState(false);
        }
        StopBackgroundMusic();
        PlaySoundEffectSimple(looks.endSound, false);
    }
    if (endCountdown < 1 && bonusEnded) {
        ReturnToStartingMachine();
    }
}

void ColdWildsBonusMachine::Draw() {
    ZivaDurudMachine::Draw();
    // The bar is drawn after the base so that it lies on top of the machine.
    if (multiplierBar != nullptr && !IsRefused()) {
        multiplierBar->Draw();
    }
}

// Plays a whole session at once and returns its total. Three fire spins winning 0, 50 and 0 leave
// the multiplier at 1, raise it to 2 and bring it back to 1, and the sum is 50. A negative count
// is treated as 0.
std::int64_t ColdWildsBonusMachine::SimulateFreespinSession(int count) {
    if (IsRefused() || slotStateEvaluator == nullptr) {
        return 0;  // a bonus that cannot be played is worth nothing, as on screen
    }
    InstallAsEvaluatingMachine();
    bonusMultiplier = 1;
    const GameUtils* state = GameUtils::GetInstance();
    slotMachineDataManager->ForceSetCurrentBet(state->getCurrentBetAmount());
    slotMachineDataManager->ForceSetCurrentBetLines(state->getCurrentBetLines());
    ResetHeldWild();
    freeSpinsRemaining = std::max(0, count);
    std::int64_t sum = 0;
    // The awarded spins join the count, as on screen.
    while (freeSpinsRemaining > 0) {
        // The loop ends only because this call uses up freeSpinsRemaining; spins won along the way
        // lengthen the session.
        TestModeUpdate();
        const std::int64_t win = winOf(lastSpinResult);
        if (win > 0) {
            sum += win;
        }
        StepMultiplier(win, false);
    }
    bonusTotalWin = sum;
    return sum;
}

}  // namespace oxb
