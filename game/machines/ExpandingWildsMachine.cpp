/*
 * Runs a machine on which a wild landing on the second or fourth reel makes that whole reel wild
 * for scoring. PreEvaluation saves the grid as drawn, fills those columns and leaves the wide grid
 * for the evaluator; PostEvaluation puts the drawn grid back. Once the reels settle, Update plays
 * the fire column and then the ice column, while the spin cycle is held in Spinning, and
 * EndExpansion moves on to the result. wildColumns, set before evaluation, steers all the later
 * steps; the animations and intro flags are reset before the next spin.
 */
#include "game/machines/ExpandingWildsMachine.h"

#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/GHExpandingWildsAnimation.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameUtils.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotsButton.h"
#include "studio/slots/SpinGenerator.h"

namespace oxb {

namespace {

constexpr const char* kTag = "ExpandingWildsMachine";
constexpr const char* kCooldown = "COOLDOWN";
constexpr const char* kCooldownMusic = "cooldown_bg.mp3";
// Reel indexes count from 0. They match the two reels on which CustomReelTweener shows the fire
// and ice wild art.
constexpr int kFireReel = 1;
constexpr int kIceReel = 3;
constexpr int kFireStory = 23;
constexpr int kIceStory = 24;
constexpr int kBothStory = 25;

int cellValue(const engine::Object* cell) {
    return kestrane::SpinGenerator::CellId(cell, kestrane::SlotSentinels::kNoSuchSymbol);
}

int machineType() {
    return static_cast<int>(GameUtils::GetInstance()->getCurrentMachineType());
}

// `to` holds what `from` holds; cells already in place are left alone (no reference taken and dropped).
void copyCells(const engine::Array* from, engine::Array* to) {
    // The counts differ while the target is still empty, or after the grid changes size. The cell
    // objects are shared between the arrays, not cloned.
    if (to->count() != from->count()) {
        to->removeAllObjects();
        for (engine::Object* cell : *from) {
            to->addObject(cell);
        }
        return;
    }
    for (std::size_t i = 0; i < from->count(); ++i) {
        to->replaceObjectAt(i, from->objectAt(i));
    }
}

// Takes the pointer by reference, so the caller's member itself becomes null.
void releaseArray(engine::Array*& array) {
    if (array != nullptr) {
        array->release();
        array = nullptr;
    }
}

}  // namespace

ExpandingWildsMachine::ExpandingWildsMachine(const std::string& machineName)
    : GenericGlimmerhallMachine(machineName),
      drawnGrid(new engine::Array()),
      evaluatedGrid(new engine::Array()) {
    // These engine values are shared, not members, so building this machine changes them for the
    // others as well.
    kestrane::SlotEngineConstants::symBonus = kestrane::SlotSentinels::kNoSuchSymbol;
    kestrane::SlotEngineConstants::symJackpot = kestrane::SlotSentinels::kNoSuchSymbol;
    AddTextureNames();
}

ExpandingWildsMachine::~ExpandingWildsMachine() {
    ReleaseContent();
}

// Runs from UnloadContent and again from the destructor; each pointer is nulled after its release,
// so the second run finds nothing to do.
void ExpandingWildsMachine::ReleaseContent() {
    releaseArray(drawnGrid);
    releaseArray(evaluatedGrid);
    if (fireWildAnimation != nullptr) {
        fireWildAnimation->release();
        fireWildAnimation = nullptr;
    }
    if (iceWildAnimation != nullptr) {
        iceWildAnimation->release();
        iceWildAnimation = nullptr;
    }
}

// The list grows with the machine type: 3 names for type 0, 5 for type 1 and 9 from type 2 on. It
// is called from the constructor, so the session must already hold the right machine type when the
// machine is built.
void ExpandingWildsMachine::AddTextureNames() {
    const int type = machineType();
    std::vector<const char*> names = {"SymbolsAndAnimations/FireBird",
                                      GHExpandingWildsAnimation::kFireStartSheet,
                                      GHExpandingWildsAnimation::kFireLoopSheet};
    if (type > 0) {
        names.push_back(GHExpandingWildsAnimation::kIceSheet);
        names.push_back("SymbolsAndAnimations/IceBear");
    }
    if (type > 1) {
        names.push_back(GHExpandingWildsAnimation::kFireIceSheet);
        names.push_back(GHExpandingWildsAnimation::kIceFireStartSheet);
        names.push_back(GHExpandingWildsAnimation::kIceFireLoopSheet);
        names.push_back("WildAnimation/RandomWildBirdFireAnimation");
    }
    for (const char* name : names) {
        AddTextureName(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(name));
    }
    for (const engine::Object* name : *GetTextureNameList()) {
        if (const auto* text = dynamic_cast<const engine::String*>(name)) {
            engine::log(engine::LogPriority::Debug, kTag, "asdf %s", text->text().c_str());
        }
    }
}

void ExpandingWildsMachine::LoadContent() {
    // Set before the base load, so that whatever it builds from these shared values sees the 4 x 5
    // grid.
    kestrane::SlotEngineConstants::numRows = 4;
    kestrane::SlotEngineConstants::numCols = 5;
    kestrane::SlotEngineConstants::symFreeSpin = 10;
    GenericGlimmerhallMachine::LoadContent();
    // A repeated load keeps the existing animations; making new ones would leak the old.
    if (iceWildAnimation == nullptr) {
        iceWildAnimation = new GHExpandingWildsAnimation(ExpandingWildIce);
    }
    if (fireWildAnimation == nullptr) {
        fireWildAnimation = new GHExpandingWildsAnimation(ExpandingWildFire);
    }
    if (getSlotMachineName() == kCooldown) {
        PlayBackgroundMusic(kCooldownMusic, true);
    }
    engine::log(engine::LogPriority::Debug, kTag, "machine name is %s", getSlotMachineName().c_str());
    // Bonus machines, such as "glh_mac_FireBonus", are pushed over a running machine without a
    // loading transition, so they leave the loading screen alone.
    if (getSlotMachineName().find("Bonus") == std::string::npos) {
        GameUtils::GetInstance()->UnloadMachineLoadingScreen();
    }
}

void ExpandingWildsMachine::UnloadContent() {
    if (getSlotMachineName() == kCooldown) {
        StopBackgroundMusic();
    }
    GenericGlimmerhallMachine::UnloadContent();
    ReleaseContent();
}

void ExpandingWildsMachine::PreSpinGeneration() {
    GenericGlimmerhallMachine::PreSpinGeneration();
    if (isTestMode) {
        return;  // nothing is shown: no art to put back (and no texture looked up) a spin
    }
    if (CustomReelTweener* reels = GetCustomReelTweener()) {
        reels->StopDisplayingAnimations();
    }
    if (fireWildAnimation != nullptr) {
        fireWildAnimation->ResetAnimation();
    }
    if (iceWildAnimation != nullptr) {
        iceWildAnimation->ResetAnimation();
    }
    // Cleared together with the animations: a flag left true would make PlayColumn skip the landed
    // wild's own animation and sound on the next spin.
    fireWildIntroPlayed = false;
    iceWildIntroPlayed = false;
}

// Steps down one column at a time: reel 3 of a 5-reel grid is cells 3, 8, 13 and 18. One wild is
// enough to mark the column.
void ExpandingWildsMachine::MarkColumnsWithWilds() {
    const int cols = kestrane::SlotEngineConstants::numCols;
    const std::size_t cells = spinResultGrid->count();
    for (int reel : {kFireReel, kIceReel}) {
        if (reel >= cols) {
            continue;
        }
        for (std::size_t cell = static_cast<std::size_t>(reel); cell < cells;
             cell += static_cast<std::size_t>(cols)) {
            if (cellValue(spinResultGrid->objectAt(cell)) == kestrane::SlotEngineConstants::symWild) {
                wildColumns[reel] = true;
                break;
            }
        }
    }
}

// The order matters: the drawn grid is saved before any cell is replaced, and the columns are
// marked before they are filled. A single wild in cell 6 marks reel 1 and turns cells 1, 6, 11 and
// 16 wild. evaluatedGrid keeps the filled version after PostEvaluation has restored the other.
void ExpandingWildsMachine::PreEvaluation() {
    const int cols = kestrane::SlotEngineConstants::numCols;
    const int rows = kestrane::SlotEngineConstants::numRows;
    for (int reel = 0; reel < cols && reel < kestrane::SlotLimits::kMaxCols; ++reel) {
        wildColumns[reel] = false;
    }
    copyCells(spinResultGrid, drawnGrid);
    MarkColumnsWithWilds();
    for (int reel = 0; reel < cols && reel < kestrane::SlotLimits::kMaxCols; ++reel) {
        if (!wildColumns[reel]) {
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            const auto cell = static_cast<std::size_t>(row * cols + reel);
            if (cell < spinResultGrid->count()) {
                // Puts in another cell object rather than changing the value inside the old one,
                // which drawnGrid shares and which must keep the symbol that landed.
                spinResultGrid->replaceObjectAt(
                    cell, kestrane::SpinGenerator::Cell(kestrane::SlotEngineConstants::symWild));
            }
        }
    }
    copyCells(spinResultGrid, evaluatedGrid);
    SetMultiplierForEvaluation();
}

void ExpandingWildsMachine::PostEvaluation() {
    // The reels show the drawn grid (cells not changed for the evaluation are left in place).
    copyCells(drawnGrid, spinResultGrid);
}

void ExpandingWildsMachine::SpinCompleted() {
    GenericGlimmerhallMachine::SpinCompleted();
    // Comes after the base call to override the state it leaves: with a column still to play, the
    // cycle goes back to Spinning and input stays off until EndExpansion.
    if (wildColumns[kFireReel] || wildColumns[kIceReel]) {
        spinCycleState = kestrane::Spinning;
        if (kestrane::SlotsButton* button = getSpinButton()) {
            button->setCurrentState(kestrane::ButtonDisabled);
        }
        setTouchState(false);
    }
    // PlayColumn publishes a story when just its own column is wild, so a spin with both columns
    // publishes this one instead of two.
    if (wildColumns[kFireReel] && wildColumns[kIceReel]) {
        GameUtils::GetInstance()->PublishOGStoryToFB(kBothStory, 0, 0);
    }
}

void ExpandingWildsMachine::onReelStop(engine::Object* reel) {
    // Calls GenericSlotMachine directly, passing over GenericGlimmerhallMachine in between.
    GenericSlotMachine::onReelStop(reel);
}

// Works in two calls per column. The first plays the landed wild's symbol animation with its sound
// and returns; as the column animation has not been initiated, Update calls again when the reels
// are settled, and that call starts the expansion. introPlayed is the caller's flag, which tells
// the two apart.
void ExpandingWildsMachine::PlayColumn(int reel, GHExpandingWildsAnimation* animation, bool& introPlayed,
                                       int story, int otherReel, const char* sound, const char* historyText) {
    CustomReelTweener* reels = GetCustomReelTweener();
    if (!introPlayed) {
        introPlayed = true;
        if (!wildColumns[otherReel]) {
            GameUtils::GetInstance()->PublishOGStoryToFB(story, 0, 0);
        }
        const int cols = kestrane::SlotEngineConstants::numCols;
        // The drawn grid is back in place by now, so this finds the topmost wild that really
        // landed; in the filled grid it would be row 0 each time.
        for (int row = 0; row < kestrane::SlotEngineConstants::numRows; ++row) {
            const auto cell = static_cast<std::size_t>(row * cols + reel);
            if (cellValue(spinResultGrid->objectAt(cell)) == kestrane::SlotEngineConstants::symWild) {
                reels->SetTargetSymbol(kestrane::SlotSentinels::kAnimatingCell, reel, row, 1.0f, 0.01f);
                break;
            }
        }
        PlaySoundEffectSimple(sound, false);
        return;
    }
    // With the anchor at (200, 400) and cells of 100 x 80, reel 3 puts the animation at (500,
    // 300).
    const engine::Point anchor = reels->getAnchorIcon();
    const engine::Size cell = reels->GetIconSize();
    animation->StartAnimation(
        {anchor.x + static_cast<float>(reel) * cell.width, anchor.y - 1.25f * cell.height});
    WriteDataToHistoryFile(historyText);
    spinCycleState = kestrane::Spinning;
    DisableAllButtonsExceptSpin();
    HUD::GetInstance()->DisableHUD(true);
    isExpansionShowing = true;
}

void ExpandingWildsMachine::EndExpansion() {
    const bool fireDone = fireWildAnimation->IsAnimationComplete();
    // With both columns wild, the end of the fire animation must not show the result yet. Update
    // keeps calling until the ice animation is complete as well.
    if (fireDone && !iceWildAnimation->IsAnimationComplete() && wildColumns[kIceReel]) {
        return;  // the ice column is still to come
    }
    isExpansionShowing = false;
    const bool won = lastSpinResult != nullptr && lastSpinResult->totalWin > 0;
    // A losing free spin goes to FreeSpinResult; any win, and any spin outside free spins, goes to
    // ShowingResult. A missing result counts as no win.
    spinCycleState = won || !isFreeSpinMode ? kestrane::ShowingResult : kestrane::FreeSpinResult;
    stateCountdown = kestrane::SlotEngineConstants::winAnimDuration;
    GetCustomReelTweener()->DisplayAnimations();
    setTouchState(true);
}

void ExpandingWildsMachine::Update(std::int64_t milliseconds) {
    GenericGlimmerhallMachine::Update(milliseconds);
    CustomReelTweener* reels = GetCustomReelTweener();
    if (isTestMode || reels == nullptr || fireWildAnimation == nullptr || iceWildAnimation == nullptr) {
        return;
    }
    iceWildAnimation->Update();
    fireWildAnimation->Update();
    const bool settled = reels->getIsSettled();
    // Fire goes first and at most one column is handled per update. Ice gets its turn when fire
    // has no wild column, or once the fire animation is complete.
    if (!fireWildAnimation->GetAnimationInitiated() && settled && wildColumns[kFireReel]) {
        PlayColumn(kFireReel, fireWildAnimation, fireWildIntroPlayed, kFireStory, kIceReel,
                   "bird_burn_n_randomwild_bird_fly.wav", "Starting Animation Fire wild");
    } else if (!iceWildAnimation->GetAnimationInitiated() && settled && wildColumns[kIceReel] &&
               (!fireWildAnimation->GetAnimationInitiated() || fireWildAnimation->IsAnimationComplete())) {
        PlayColumn(kIceReel, iceWildAnimation, iceWildIntroPlayed, kIceStory, kFireReel, "bear_roar.wav",
                   "Starting Animation Ice wild");
    }
    // EndExpansion clears isExpansionShowing when it finishes, so the result is started once and
    // not on every later frame.
    if ((fireWildAnimation->IsAnimationComplete() || iceWildAnimation->IsAnimationComplete()) &&
        isExpansionShowing && settled) {
        EndExpansion();
    }
    // Spins without a wild column never reach EndExpansion, so their win animations and touch
    // input are switched on here, on each update while the result shows.
    if (!wildColumns[kFireReel] && !wildColumns[kIceReel] && settled &&
        (spinCycleState == kestrane::ShowingResult || spinCycleState == kestrane::FreeSpinResult)) {
        reels->DisplayAnimations();
        setTouchState(true);
    }
}

void ExpandingWildsMachine::Draw() {
    // The base draws first, so the expanding columns lie over the reels.
    GenericGlimmerhallMachine::Draw();
    if (iceWildAnimation != nullptr) {
        iceWildAnimation->Draw();
    }
    if (fireWildAnimation != nullptr) {
        fireWildAnimation->Draw();
    }
}

}  // namespace oxb
