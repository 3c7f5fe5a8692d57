/*
 * Runs a slot machine whose fire wild is held through free respins and whose ice wild sends out
 * birds that turn cells wild, and opens the fire and ice bonus games a spin can land.
 * SpinCompleted settles the drawn result; Update then steps the held wild, the birds and the
 * respin, in that order. Each bird changes evaluatedGrid and renews lastSpinResult, so later steps
 * read the birds' result. While bonusIntroPending is set, play stands still until
 * ResumeAfterBonusGame. Test mode applies the same hold and bird rules without animation. Two
 * machine names add a tournament board or a progressive jackpot.
 */
#include "game/machines/ZivaDurudMachine.h"

#include <cstdio>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Log.h"
#include "game/competition/JackpotInfoPopUp.h"
#include "game/competition/ProgressiveJackpot.h"
#include "game/competition/TournamentLeaderBoard.h"
#include "game/competition/TournamentsManager.h"
#include "game/machines/ColdWildsBonusMachine.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/GHExpandingWildsAnimation.h"
#include "game/machines/WildFireBirdsController.h"
#include "game/machines/popups/BonusGameIntro.h"
#include "game/machines/popups/InstantMoneyScreen.h"
#include "game/shell/hud/HUD.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "studio/slots/SlotsButton.h"
#include "studio/slots/SpinGenerator.h"

namespace oxb {

namespace {

constexpr const char* kTag = "ZivaDurudMachine";
// Columns count from 0, so the fire wild belongs to the second reel and the ice wild to the
// fourth; both values index wildColumns directly.
constexpr int kFireReel = 1;
constexpr int kIceReel = 3;
constexpr int kBothStory = 25;
constexpr int kMaxBetLines = 30;
constexpr const char* kTournamentMusic = "casino_ambience.mp3";

using kestrane::SlotEngineConstants::numCols;
using kestrane::SlotEngineConstants::numRows;
using kestrane::SlotEngineConstants::symWild;

int cellValue(const engine::Object* cell) {
    return kestrane::SpinGenerator::CellId(cell, kestrane::SlotSentinels::kNoSuchSymbol);
}

std::int64_t winOf(const kestrane::ResultObject* result) {
    return result != nullptr ? result->totalWin : 0;
}

// The story posted when a machine's fire or ice bonus starts; 0 for none.
int bonusStory(const std::string& machineName, bool ice) {
    static constexpr struct {
        const char* name;
        int fire;
        int ice;
    } kStories[] = {{"RUVIROZUV", 13, 0}, {"ICEAGE", 14, 34}, {"HARMONY", 10, 30}};
    for (const auto& row : kStories) {
        if (machineName == row.name) {
            return ice ? row.ice : row.fire;
        }
    }
    return 0;
}

// The test mode's bonus machines: they stay for the whole process once made.
ColdWildsBonusMachine* preloadedFire = nullptr;
ColdWildsBonusMachine* preloadedIce = nullptr;

}  // namespace

ZivaDurudMachine::ZivaDurudMachine(const std::string& machineName) : ZivaDurudMachine(machineName, false) {}

// With isBonusMachine true the constructor leaves the registered machine instance in place. For
// the two named variants the board or jackpot object must exist before LayoutVariant runs, because
// CreateCustomObject hands what it is given to whichever of the two is set.
ZivaDurudMachine::ZivaDurudMachine(const std::string& machineName, bool isBonusMachine)
    : ExpandingWildsMachine(machineName),
      wildBirds(new WildFireBirdsController()),
      isBonusMachine_(isBonusMachine) {
    GameUtils* state = GameUtils::GetInstance();
    if (!isBonusMachine_) {
        state->setMachineInstance(this);
    }
    state->setFiveDiamondWin(false);
    if (machineName == kTournamentMachine) {
        isTournamentMachine = true;
        PlayBackgroundMusic(kTournamentMusic, true);
        tournamentLeaderBoard = new TournamentLeaderBoard();
        LayoutVariant("TournamentLeaderBoard");
        const User* user = User::GetInstance();
        TournamentsManager::GetInstance()->JoinTournament(
            kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix(),
            GameData::GetInstance()->GetDefaultBetAmount(user != nullptr ? user->getCoins() : 0));
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            this, &ZivaDurudMachine::TournamentPopUpDisplay, TournamentsManager::kWinnersNotification);
        // No big-win share offer while the tournament machine is open, unless one was made before.
        if (!state->getIsBigWinOGShown()) {
            state->setIsBigWinOGShown(true);
            bigWinShareSuppressed = true;
        }
    } else if (machineName == kJackpotMachine) {
        state->setDefaultBetPopupShown(true);
        state->setFiveDiamondWin(false);
        isJackpotMachine = true;
        progressiveJackpot = new ProgressiveJackpot();
        LayoutVariant("ProgressiveJackpot");
    }
}

ZivaDurudMachine::~ZivaDurudMachine() {
    GameUtils* state = GameUtils::GetInstance();
    if (state->getMachineInstance() == this) {
        state->setMachineInstance(nullptr);
    }
    lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
        this, TournamentsManager::kWinnersNotification);
    ReleaseVariant();
    if (wildBirds != nullptr) {
        wildBirds->release();
    }
    for (const std::string& sheet : variantSheets_) {
        lumora::LMRTextureCache::UnloadTexture(sheet);
    }
}

// Reads the layout and moves the sheet names it added from the machine's texture name list into
// variantSheets_, last one first. A list of 4 names that grows to 6 is popped twice and ends at 4
// again. The destructor unloads the moved sheets itself.
void ZivaDurudMachine::LayoutVariant(const char* layout) {
    engine::Array* names = GetTextureNameList();
    const std::size_t listed = names->count();
    LayoutScreen(layout, 1);
    while (names->count() > listed) {
        variantSheets_.push_back(static_cast<const engine::String*>(names->lastObject())->text());
        names->removeLastObject();
    }
}

void ZivaDurudMachine::ReleaseVariant() {
    if (tournamentLeaderBoard != nullptr) {
        tournamentLeaderBoard->release();
        tournamentLeaderBoard = nullptr;
    }
    if (progressiveJackpot != nullptr) {
        progressiveJackpot->release();
        progressiveJackpot = nullptr;
    }
}

void ZivaDurudMachine::LoadContent() {
    ExpandingWildsMachine::LoadContent();
    // This machine queues the level-up popup itself, after its own popups.
    skipLevelUpPopup = true;
    if (isJackpotMachine && !IsRefused()) {
        UpdateBetValues();
    }
    if (isTestMode && !isBonusMachine_ && !IsRefused()) {
        PreloadBonusMachines();
    }
}

ColdWildsBonusMachine* ZivaDurudMachine::GetPreloadedBonusMachine(bool ice) {
    return ice ? preloadedIce : preloadedFire;
}

void ZivaDurudMachine::ReleasePreloadedBonusMachines() {
    for (ColdWildsBonusMachine** machine : {&preloadedFire, &preloadedIce}) {
        if (*machine != nullptr) {
            (*machine)->UnloadContent();
            (*machine)->release();
            *machine = nullptr;
        }
    }
}

// Makes the fire and ice machines once and as a pair, so testing preloadedFire alone is enough.
// The bet is copied into GameUtils on every call, and this machine is installed last because
// loading the bonus machines replaces the engine's pay table.
void ZivaDurudMachine::PreloadBonusMachines() {
    if (preloadedFire == nullptr) {
        kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
        // Nothing of theirs is on screen: the play-time sign of an open bonus stays as it was.
        const bool bonusOnScreen = utils->isBonusMachineActive;
        preloadedFire = new FireBonusMachine();
        preloadedIce = new IceBonusMachine();
        for (ColdWildsBonusMachine* machine : {preloadedFire, preloadedIce}) {
            machine->RequestTestMode(true);
            machine->LoadContent();
        }
        utils->isBonusMachineActive = bonusOnScreen;
    }
    GameUtils* state = GameUtils::GetInstance();
    state->setCurrentBetAmount(slotMachineDataManager->GetBetAmountPerLine());
    state->setCurrentBetLines(slotMachineDataManager->GetBetLines());
    InstallAsEvaluatingMachine();
}

// Must run after another machine has been loaded or played, otherwise the next spin would be
// evaluated with that machine's pay table. Without a simulator, or when IsRefused is true, nothing
// changes.
void ZivaDurudMachine::InstallAsEvaluatingMachine() {
    if (reelStripSimulator == nullptr || IsRefused()) {
        return;
    }
    // The engine's pay table is the last loaded machine's; a bonus machine loads its own.
    reelStripSimulator->SetPayTableData();
    kestrane::SlotMachineUtils::GetInstance()->setCurrentReelStripSimulator(reelStripSimulator);
}

void ZivaDurudMachine::UnloadContent() {
    if (isTournamentMachine) {
        StopBackgroundMusic();
        TournamentsManager::GetInstance()->ExitUser();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, TournamentsManager::kWinnersNotification);
    }
    ExpandingWildsMachine::UnloadContent();
    if (wildBirds != nullptr) {
        wildBirds->ResetBirdAnimations();
    }
    ReleaseVariant();
    if (bigWinShareSuppressed) {
        bigWinShareSuppressed = false;
        GameUtils::GetInstance()->setIsBigWinOGShown(false);
    }
}

lumora::LMRBasicObject* ZivaDurudMachine::CreateCustomObject(engine::String* name, engine::String* type,
                                                             int x, int y, int w, int h) {
    if (tournamentLeaderBoard != nullptr) {
        tournamentLeaderBoard->CreateCustomObject(name->text(), type->text(), x, y, w, h);
    } else if (progressiveJackpot != nullptr) {
        progressiveJackpot->CreateCustomObject(name->text(), type->text(), x, y, w, h);
    }
    return nullptr;
}

void ZivaDurudMachine::UpdateBetValues() {
    ExpandingWildsMachine::UpdateBetValues();
    if (isJackpotMachine && progressiveJackpot != nullptr && slotMachineDataManager != nullptr) {
        const kestrane::SlotMachineDataManager* data = slotMachineDataManager;
        // Widened before the multiplication so a large bet cannot overflow int: 100 a line on 30
        // lines gives 3000. The flag passed with it is true only when both the amount and the line
        // count are at their top.
        const std::int64_t total =
            static_cast<std::int64_t>(data->GetBetAmountPerLine()) * data->GetBetLines();
        progressiveJackpot->OnBetAmountChanged(total,
                                               data->IsMaxBetAmount() && data->GetBetLines() == kMaxBetLines);
    }
}

// ---- The spin ----

void ZivaDurudMachine::PreSpinGeneration() {
    if (isTestMode) {
        return;
    }
    wildBirds->ResetBirdAnimations();
    birdInFlight = false;
    birdsThisSpin_ = 0;
    CustomReelTweener* reels = GetCustomReelTweener();
    reels->StopDisplayingAnimations();
    birdsDone = false;
    // The expanding-wilds reset is not run: a held fire wild stays on screen through the respins.
    GenericGlimmerhallMachine::PreSpinGeneration();
    reels->StopDisplayingAnimations();
    // The fire wild's flags outlive the spin while it is held; that keeps StepHeldFireWild from
    // transforming it and preparing the respin again on later respins. The ice wild below has no
    // hold and starts afresh.
    if (!fireWildHeld) {
        fireWildAnimation->ResetAnimation();
        fireWildIntroPlayed = false;
        fireWildTransformed = false;
        respinPrepared = false;
    }
    iceWildAnimation->ResetAnimation();
    iceWildIntroPlayed = false;
}

// Runs the base marking first, then tells a new fire wild from a held one. fireWildFresh becomes
// true here only when the wild lands with no hold running; on a respin it is false, which is what
// lets a win end the hold. The held column is marked again because the respin's own draw may have
// no wild there.
void ZivaDurudMachine::MarkColumnsWithWilds() {
    ExpandingWildsMachine::MarkColumnsWithWilds();
    fireWildFresh = wildColumns[kFireReel] && !fireWildHeld;
    if (fireWildHeld) {
        wildColumns[kFireReel] = true;
        isExpansionShowing = true;  // already on screen: the expansion step ends it once the reels rest
    }
}

void ZivaDurudMachine::PostEvaluation() {
    ExpandingWildsMachine::PostEvaluation();
    if (!isTestMode) {
        return;
    }
    if (!isBonusMachine_ && lastSpinResult != nullptr && lastSpinResult->hasBonus) {
        testBirdsDeferred_ = true;  // they fly after the bonus games, as in play
        return;
    }
    TestModeBirds();
}

void ZivaDurudMachine::TestModeUpdate() {
    // PostEvaluation raises the flag during the base step when a bonus lands; it is lowered before
    // and after, so one landing is simulated once.
    testBirdsDeferred_ = false;
    ExpandingWildsMachine::TestModeUpdate();
    if (testBirdsDeferred_) {
        testBirdsDeferred_ = false;
        SimulateLandedBonuses();
    }
}

// Plays the landed bonus games of a test spin, fire before ice, then the spin's birds. The pending
// flags and spin counts are copied into the table before they are cleared, so what the first
// session does to the shared state cannot change what the second one plays.
void ZivaDurudMachine::SimulateLandedBonuses() {
    GameUtils* state = GameUtils::GetInstance();
    const struct {
        bool landed;
        int spins;
        bool ice;
    } bonuses[] = {{state->fireBonusPending, state->fireBonusFreeSpins, false},
                   {state->iceBonusPending, state->iceBonusFreeSpins, true}};
    state->fireBonusPending = state->iceBonusPending = false;
    state->fireBonusFreeSpins = state->iceBonusFreeSpins = 0;
    state->setCurrentBetAmount(slotMachineDataManager->GetBetAmountPerLine());
    state->setCurrentBetLines(slotMachineDataManager->GetBetLines());
    for (const auto& bonus : bonuses) {
        if (!bonus.landed) {
            continue;
        }
        ColdWildsBonusMachine* machine = GetPreloadedBonusMachine(bonus.ice);
        testFreeSpinsWon += bonus.spins;
        const std::int64_t win = machine != nullptr ? machine->SimulateFreespinSession(bonus.spins) : 0;
        testFreeSpinPayout += win;
        testCoinsWon += win;
    }
    InstallAsEvaluatingMachine();
    const std::int64_t drawn = winOf(lastSpinResult);
    TestModeBirds();
    // Only what the birds add is counted here: a drawn win of 0 that ends at 50 adds 50, and a
    // spin without birds adds 0.
    const std::int64_t gained = winOf(lastSpinResult) - drawn;
    testCoinsWon += gained;
    if (isFreeSpinMode) {
        testFreeSpinPayout += gained;
    }
}

// Chooses a random cell that is neither wild nor in an expanded column. The grid is scanned first
// because the draw below repeats until it hits such a cell and would never end on a full grid.
// Cells are stored row by row, so with 5 columns row 2, column 3 is index 2 x 5 + 3 = 13; an index
// past the grid counts as wild and is not picked. On false, reel and row are left as they came.
bool ZivaDurudMachine::PickBirdCell(int& reel, int& row) {
    const int cols = numCols;
    const int rows = numRows;
    const auto wildAt = [&](int r, int c) {
        const auto cell = static_cast<std::size_t>(r * cols + c);
        return cell >= evaluatedGrid->count() || cellValue(evaluatedGrid->objectAt(cell)) == symWild;
    };
    const auto eligible = [&](int r, int c) {
        return !(c < kestrane::SlotLimits::kMaxCols && wildColumns[c]) && !wildAt(r, c);
    };
    bool any = false;
    for (int r = 0; r < rows && !any; ++r) {
        for (int c = 0; c < cols && !any; ++c) {
            any = eligible(r, c);
        }
    }
    if (!any) {
        return false;  // every cell outside the expanded columns is wild already
    }
    kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
    do {
        row = static_cast<int>(utils->Lrand48() % rows);
        reel = static_cast<int>(utils->Lrand48() % cols);
    } while (!eligible(row, reel));
    return true;
}

// Turns one cell wild and makes lastSpinResult the result of the changed grid. The grid keeps the
// wild, so the wilds of earlier birds add up within a spin. The pending bonus flags and hasBonus
// are cleared afterwards, so evaluating the grid again cannot land the drawn spin's bonus once
// more. A bonus still to be played must be copied elsewhere first, as iceBonusQueued_ and the
// table in SimulateLandedBonuses do.
void ZivaDurudMachine::WildCellAndEvaluate(int reel, int row) {
    evaluatedGrid->replaceObjectAt(static_cast<std::size_t>(row * numCols + reel),
                                   kestrane::SpinGenerator::Cell(symWild));
    SetMultiplierForEvaluation();
    const kestrane::SlotMachineDataManager* data = slotMachineDataManager;
    if (isTestMode && lastSpinResult != nullptr && lastSpinResult->retainCount() == 1) {
        // Test mode shows no result: the machine's own is evaluated into again.
        slotStateEvaluator->EvaluateStateInto(evaluatedGrid, data->GetBetLines(), data->GetBetAmountPerLine(),
                                              *lastSpinResult);
    } else {
        kestrane::ResultObject* result = slotStateEvaluator->EvaluateState(evaluatedGrid, data->GetBetLines(),
                                                                           data->GetBetAmountPerLine());
        if (lastSpinResult != nullptr) {
            lastSpinResult->release();
        }
        lastSpinResult = result;
    }
    GameUtils* state = GameUtils::GetInstance();
    state->fireBonusPending = false;
    state->iceBonusPending = false;
    state->fireBonusFreeSpins = 0;
    state->iceBonusFreeSpins = 0;
    lastSpinResult->hasBonus = false;
}

// Plays the birds at once, without flight: while the ice column is wild and the spin still wins
// nothing, each turn makes one more cell wild, up to kBirdLimit or until no cell is left. The hold
// follows the rules of SpinCompleted: a losing draw starts it, and a win ends it only on a later
// respin, since fireWildFresh is still set on the spin that started it.
void ZivaDurudMachine::TestModeBirds() {
    // The hold is decided on the drawn result, before any bird, as the result step does in play.
    if (winOf(lastSpinResult) <= 0 && wildColumns[kFireReel] && !fireWildHeld) {
        fireWildHeld = true;
        fireWildFresh = true;
    }
    int reel = 0;
    int row = 0;
    for (int birds = 0; wildColumns[kIceReel] && winOf(lastSpinResult) <= 0 && birds < kBirdLimit; ++birds) {
        if (!PickBirdCell(reel, row)) {
            break;
        }
        WildCellAndEvaluate(reel, row);
    }
    if (fireWildHeld && winOf(lastSpinResult) > 0 && !fireWildFresh) {
        fireWildHeld = false;
    }
    if (fireWildHeld) {
        ++freeSpinsRemaining;  // the respin, free as in play
    }
}

// holdFreeSpinCompletion_ carries the argument to OnFreeSpinCompletion when the base step calls
// it. It is raised only for the length of this call, so a completion that comes later goes
// through.
void ZivaDurudMachine::BaseSpinCompleted(bool holdCompletion) {
    holdFreeSpinCompletion_ = holdCompletion;
    GenericGlimmerhallMachine::SpinCompleted();
    holdFreeSpinCompletion_ = false;
}

void ZivaDurudMachine::OnFreeSpinCompletion() {
    if (holdFreeSpinCompletion_) {
        return;
    }
    ExpandingWildsMachine::OnFreeSpinCompletion();
}

void ZivaDurudMachine::HoldForAnimations() {
    spinCycleState = kestrane::Spinning;
    DisableAllButtonsExceptSpin();
    HUD::GetInstance()->DisableHUD(true);
}

// Runs for the drawn result and, on a spin with birds, again from EndBirds with their result. For
// example, a drawn win of 0 starts the hold and sets fireWildFresh; if the birds then win 50, the
// second pass finds the hold fresh and keeps it, so the respin still comes. On that respin
// fireWildFresh is false, and a win ends the hold.
void ZivaDurudMachine::SpinCompleted() {
    const bool lost = winOf(lastSpinResult) == 0;
    // Birds are coming: their result, not this one, completes the spin.
    BaseSpinCompleted(birdsDone || (wildColumns[kIceReel] && lost && !isTestMode));
    if (lastSpinResult != nullptr && lastSpinResult->hasBonus && bonusReady && !isBonusMachine_) {
        LandBonus();
    }
    // A respin that has only the held fire wild brings no new expansion to wait for, so state,
    // buttons and touch are left alone.
    if ((wildColumns[kFireReel] || wildColumns[kIceReel]) && (!fireWildHeld || wildColumns[kIceReel])) {
        HoldForAnimations();
        if (kestrane::SlotsButton* button = getSpinButton()) {
            button->setCurrentState(kestrane::ButtonDisabled);
        }
        setTouchState(false);
    }
    const std::int64_t win = winOf(lastSpinResult);
    if (win == 0 && wildColumns[kFireReel] && !fireWildHeld) {
        fireWildHeld = true;
        fireWildFresh = true;
    } else if (fireWildHeld && win > 0 && !fireWildFresh) {
        fireWildHeld = false;
        GetCustomReelTweener()->DisplayAnimations();
        if (!kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive) {
            HandleWildButtonChange();
        }
    }
    if (wildColumns[kFireReel] && wildColumns[kIceReel]) {
        GameUtils::GetInstance()->PublishOGStoryToFB(kBothStory, 0, 0);
    }
}

// Picks the bird's cell and evaluates the grid with a wild there before the flight starts, so the
// win is known at launch; StepBirds acts on it only when the bird has finished.
void ZivaDurudMachine::LaunchBird() {
    birdInFlight = true;
    int reel = 0;
    int row = 0;
    if (!PickBirdCell(reel, row)) {
        // No cell left for a bird: the birds end as after the last one.
        birdInFlight = false;
        EndBirds();
        return;
    }
    birdTargetReel = reel;
    birdTargetRow = row;
    ++birdsThisSpin_;
    WildCellAndEvaluate(reel, row);
    HoldForAnimations();
    CustomReelTweener* reels = GetCustomReelTweener();
    const engine::Point anchor = reels->getAnchorIcon();
    const engine::Size cell = reels->GetIconSize();
    // Columns go right from the anchor icon and rows go down, which lowers y: with the anchor at
    // (100, 400) and cells of 80 x 70, reel 2, row 1 is the point (260, 330).
    wildBirds->FlyBirdTo(
        {anchor.x + static_cast<float>(reel) * cell.width, anchor.y - static_cast<float>(row) * cell.height});
    char text[96];
    std::snprintf(text, sizeof text, "Launching bird to row : %d, Col %d and resultant win : %d", row, reel,
                  static_cast<int>(winOf(lastSpinResult)));
    WriteDataToHistoryFile(text);
}

// Closes the bird phase and completes the spin with the result the birds left. birdsDone is set
// first, so that StepBirds launches no more and SpinCompleted holds back the free-spin completion.
// Clearing iceWildTransformed afterwards is what lets StepRespin run again.
void ZivaDurudMachine::EndBirds() {
    birdsDone = true;
    CustomReelTweener* reels = GetCustomReelTweener();
    reels->DisplayWinLinesForResult(lastSpinResult);
    // The drawn result was credited as nothing; the birds' win is still to be credited.
    if (winOf(lastSpinResult) > 0) {
        winningsCredited = false;
    }
    // The drawn result's free spins were awarded by its own result step already.
    const bool hadFreeSpins = lastSpinResult->hasFreeSpins;
    lastSpinResult->hasFreeSpins = false;
    SpinCompleted();
    lastSpinResult->hasFreeSpins = hadFreeSpins;
    reels->DisplayAnimations();
    // Touch and state are set after SpinCompleted, which on a spin with an ice wild turns touch
    // off and puts the state back to Spinning; set earlier, they would be undone.
    setTouchState(true);
    iceWildTransformed = false;
    spinCycleState = kestrane::ShowingResult;
    stateCountdown = kestrane::SlotEngineConstants::winAnimDuration;
}

// ---- The bonus games ----

void ZivaDurudMachine::LandBonus() {
    bonusReady = false;
    WriteDataToHistoryFile("Bonus spins landed, Calling clean up textures");
    lumora::LMRTextureCache::CleanUpTextures();
    WriteDataToHistoryFile("Done cleaning up textures");
    // The landing spin's win stays out of the counted balance until the bonus games are over.
    userCoins -= winOf(lastSpinResult);
    if (kestrane::SlotsButton* button = getSpinButton()) {
        button->setCurrentState(kestrane::ButtonDisabled);
    }
    setTouchState(false);
    bonusIntroPending = true;
    bonusIntroFrames = 0;
}

// Counts frames since the landing and opens the intro on exactly one of them; the counter moves on
// past kIntroFrame, so the calls after that do nothing. Fire goes first when both bonuses landed.
void ZivaDurudMachine::StepBonusIntro() {
    const int frame = bonusIntroFrames++;
    if (frame != kIntroFrame) {
        return;
    }
    const GameUtils* state = GameUtils::GetInstance();
    if (!state->fireBonusPending && !state->iceBonusPending) {
        return;
    }
    const bool ice = !state->fireBonusPending;
    PlaySoundEffectSimple(ice ? "ice_bonus_intro.wav" : "fire_bonus_intro.wav", false);
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new BonusGameIntro(
        ice ? BonusIntroIce : BonusIntroFire, this, &ZivaDurudMachine::OnBonusAnimationCompleted));
}

// Starts the bonus game the intro announced. Bet and machine name go to GameUtils before the bonus
// machine is made, so they are in place when it loads. When both bonuses landed, fire plays now,
// and the ice bonus waits with its spin count in iceBonusQueued_ and iceBonusQueuedSpins_ until
// ResumeAfterBonusGame brings it back.
void ZivaDurudMachine::OnBonusAnimationCompleted() {
    GameUtils* state = GameUtils::GetInstance();
    state->setCurrentBetAmount(slotMachineDataManager->GetBetAmountPerLine());
    state->setCurrentBetLines(slotMachineDataManager->GetBetLines());
    state->setBonusMachineName(getSlotMachineName());
    ColdWildsBonusMachine* bonus = nullptr;
    bool ice = false;
    if (state->fireBonusPending) {
        bonus = new FireBonusMachine();
        state->fireBonusPending = false;
        // The ice bonus of the same landing plays next; the fire bonus's birds clear the flags.
        iceBonusQueued_ = state->iceBonusPending;
        iceBonusQueuedSpins_ = state->iceBonusFreeSpins;
        state->iceBonusPending = false;
    } else if (state->iceBonusPending) {
        bonus = new IceBonusMachine();
        state->iceBonusPending = false;
        ice = true;
    }
    if (bonus == nullptr) {
        ResumeAfterBonusGame();  // nothing left to play
        return;
    }
    if (const int story = bonusStory(getSlotMachineName(), ice)) {
        state->PublishOGStoryToFB(story, 0, 0);
    }
    if (User* user = User::GetInstance()) {
        user->setBonusRounds(user->getBonusRounds() + 1);
        user->SaveUserDataToLocal();
    }
    // Pushed straight on: it loads at once, and a folder it cannot play ends it at once.
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(bonus);
}

// Takes play up again after a bonus game, or when none was left to play. A queued ice bonus goes
// through the intro first, with bonusReady still false. Otherwise the landing win joins the
// counted balance: stored coins of 1500 and a win of 200 give 1700.
void ZivaDurudMachine::ResumeAfterBonusGame() {
    InstallAsEvaluatingMachine();
    if (iceBonusQueued_) {
        // The landing's ice bonus, as a landing of its own: the intro on its third frame.
        iceBonusQueued_ = false;
        GameUtils* state = GameUtils::GetInstance();
        state->iceBonusPending = true;
        state->iceBonusFreeSpins = iceBonusQueuedSpins_;
        bonusIntroPending = true;
        bonusIntroFrames = 0;
        if (const User* user = User::GetInstance()) {
            userCoins = user->getCoins();  // the landing win still held out
        }
        return;
    }
    bonusReady = true;
    bonusIntroPending = false;
    bonusIntroFrames = 0;
    setTouchState(true);
    const User* user = User::GetInstance();
    userCoins = (user != nullptr ? user->getCoins() : 0) + winOf(lastSpinResult);
}

// ---- The frame step ----

void ZivaDurudMachine::Update(std::int64_t milliseconds) {
    if (bonusIntroPending) {
        StepBonusIntro();  // nothing else runs until the bonus games are over
        return;
    }
    ExpandingWildsMachine::Update(milliseconds);
    CustomReelTweener* reels = GetCustomReelTweener();
    if (isTestMode || reels == nullptr || fireWildAnimation == nullptr || slotStateEvaluator == nullptr) {
        return;
    }
    wildBirds->Update();
    const bool settled = reels->getIsSettled();
    // The order matters. StepHeldFireWild may set the state to Idle for the respin; the check
    // after StepBirds puts it back to Spinning while a bird is in flight, so StepRespin, which
    // comes later, starts nothing over it.
    StepHeldFireWild(settled);
    StepBirds(settled);
    if (birdInFlight && iceWildTransformed) {
        HoldForAnimations();
    }
    StepRespin();
    StepVariant();
}

// Takes a held fire wild through two stages, each waiting for its animation to finish. The first
// changes the wild's type and holds the state at Spinning; the second sets respinPrepared and
// returns the state to Idle or FreeSpinResult, the two states StepRespin starts from. Both flags
// stay set while the hold lasts, so later respins skip this.
void ZivaDurudMachine::StepHeldFireWild(bool settled) {
    if (!settled || !fireWildHeld || !fireWildAnimation->GetAnimationInitiated() ||
        !fireWildAnimation->IsAnimationComplete() || isExpansionShowing) {
        return;
    }
    if (!fireWildTransformed) {
        fireWildTransformed = true;
        spinCycleState = kestrane::Spinning;
        HUD::GetInstance()->DisableHUD(true);
        DisableAllButtonsExceptSpin();
        fireWildAnimation->ChangeType();
        WriteDataToHistoryFile("Fire Wild Transformation to Ice");
    } else if (!respinPrepared) {
        respinPrepared = true;
        spinCycleState = isFreeSpinMode ? kestrane::FreeSpinResult : kestrane::Idle;
    }
}

// Moves the birds on by one action a call, once the ice wild and the last bird have finished
// animating. First the ice wild changes type; then calls alternate between launching a bird and
// landing it. A landed bird that leaves the win at 0 lowers birdInFlight, and the next call
// launches another; a win, or a full count of birds, ends the phase. The first test includes
// birdInFlight because a bird's win is already in lastSpinResult while it flies, and without it
// that bird would never land.
void ZivaDurudMachine::StepBirds(bool settled) {
    if (!settled || !wildColumns[kIceReel] || !(winOf(lastSpinResult) == 0 || birdInFlight) || birdsDone ||
        !iceWildAnimation->IsAnimationComplete() || !wildBirds->IsLastBirdAnimationComplete()) {
        return;
    }
    if (!iceWildTransformed) {
        iceWildTransformed = true;
        iceWildAnimation->ChangeType();
        WriteDataToHistoryFile("Ice Wild Transformation to Fire");
        HoldForAnimations();
        return;
    }
    const bool allOut = wildBirds->AllBirdsLaunched(wildColumns[kFireReel] && wildColumns[kIceReel] ? 2 : 1);
    if (!birdInFlight && !allOut) {
        LaunchBird();
        return;
    }
    HoldForAnimations();
    // The reel's own symbol under the landed bird is hidden, because the bird draws the wild on
    // that cell itself.
    if (birdsThisSpin_ > 0) {
        GetCustomReelTweener()->SetTargetSymbol(kestrane::SlotSentinels::kHiddenCell, birdTargetReel,
                                                birdTargetRow, 1.0f, 0.01f);
    }
    birdInFlight = false;
    if (winOf(lastSpinResult) != 0 || allOut) {
        EndBirds();
    }
}

void ZivaDurudMachine::UpdateCurrentState() {
    // Free spins wait while the wild is held: the respins come first, as in the simulation, else a
    // free spin started the moment a celebration closed would take the respin's place.
    if (spinCycleState == kestrane::FreeSpinResult && fireWildHeld) {
        return;
    }
    ExpandingWildsMachine::UpdateCurrentState();
}

// Starts the next respin of a held fire wild when the state allows a spin and the machine is the
// top screen. iceWildTransformed keeps it waiting until EndBirds has closed the bird phase. The
// extra free spin is there only for the Spin call: 4 remaining become 5 before it, and one is
// taken off after it.
void ZivaDurudMachine::StepRespin() {
    if ((spinCycleState != kestrane::Idle && spinCycleState != kestrane::FreeSpinResult) || !fireWildHeld ||
        iceWildTransformed || !IsMachineTheTopScreen()) {
        return;
    }
    isFreeSpinMode = true;
    ++freeSpinsRemaining;  // a spin with free spins remaining is not charged
    Spin();
    --freeSpinsRemaining;
    HUD::GetInstance()->DisableHUD(true);
    DisableAllButtonsExceptSpin();
    HandleSpinButtonTextureChanges();
}

void ZivaDurudMachine::StepVariant() {
    if (isTournamentMachine && tournamentLeaderBoard != nullptr) {
        tournamentLeaderBoard->Update();
    } else if (isJackpotMachine && progressiveJackpot != nullptr) {
        progressiveJackpot->Update();
        if (!jackpotInfoShown) {
            jackpotInfoShown = true;
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new JackpotInfoPopUp());
        }
    }
}

// ---- Drawing ----

void ZivaDurudMachine::Draw() {
    if (bonusIntroPending) {
        return;
    }
    ExpandingWildsMachine::Draw();
    if (wildBirds != nullptr && slotStateEvaluator != nullptr) {
        wildBirds->Draw();
    }
}

void ZivaDurudMachine::PostMachineDraw() {
    if (tournamentLeaderBoard != nullptr) {
        tournamentLeaderBoard->Draw();
    } else if (progressiveJackpot != nullptr) {
        progressiveJackpot->Draw();
    }
}

// ---- After the spin ----

void ZivaDurudMachine::OnSpinCompletion() {
    const std::int64_t win = winOf(lastSpinResult);
    const kestrane::SlotMachineDataManager* data = slotMachineDataManager;
    if (isTournamentMachine && tournamentLeaderBoard != nullptr) {
        tournamentLeaderBoard->UpdateSpins(win, data->GetTotalBet());
    } else if (isJackpotMachine && progressiveJackpot != nullptr) {
        progressiveJackpot->UpdateSpinValue(data->GetTotalBet());
    }
    ExpandingWildsMachine::OnSpinCompletion();
    GameUtils* state = GameUtils::GetInstance();
    User* user = User::GetInstance();
    bool instantMoneyOpened = false;
    // A losing spin counts toward instant money only on the Harmony machine type and with no bonus
    // landed or waiting.
    if (win <= 0 && bonusReady && state->getCurrentMachineType() == GameUtils::TypeHarmony &&
        !state->fireBonusPending && !state->iceBonusPending && user != nullptr) {
        user->setTotalNonWinningSpins(user->getTotalNonWinningSpins() + 1);
        user->SaveUserDataToLocal();  // the count outlives the session
        const long long count = user->getTotalNonWinningSpins();
        // With a frequency of 20 the instant-money game opens when the count of losing spins
        // reaches 20, 40, 60 and so on.
        const int frequency = state->GetFrequencyOfInstantMoneyForBet(data->GetBetAmountPerLine());
        // A frequency of 0 or less means no instant money.
        if (frequency > 0 && count % frequency == 0) {
            auto* screen = new InstantMoneyScreen();
            screen->SetCallbackTargetAndFunction(this, &ZivaDurudMachine::OnInstantMoneyCompletion);
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(screen);
            instantMoneyOpened = true;
        } else {
            engine::log(engine::LogPriority::Debug, kTag, "Num non winning spins : %lld", count);
        }
    }
    if (state->getFiveDiamondWin() && isJackpotMachine && progressiveJackpot != nullptr) {
        state->setJackpotHit(true);
        state->setFiveDiamondWin(false);
        progressiveJackpot->ShowJackpot();
        // A line without a celebration of its own still brings the winner screen now.
        if (spinCycleState != ShowingPopups) {
            DisplayPopUps();
        }
        return;
    }
    // The level-up popup follows the instant-money game: queued once the pick has closed.
    if (!instantMoneyOpened) {
        ShowLevelUpAfterPopups();
    }
}

void ZivaDurudMachine::ShowLevelUpAfterPopups() {
    HUD::GetInstance()->AddLevelUpPopUp();
    // A celebration on show already shows the queue's next popup when it is dismissed.
    if (spinCycleState != ShowingPopups) {
        DisplayPopUps();
    }
}

void ZivaDurudMachine::OnInstantMoneyCompletion() {
    if (User* user = User::GetInstance()) {
        user->SetAchievementUnlock("ach_025");
    }
    ShowLevelUpAfterPopups();
}

// Outside Idle nothing is opened from here, so the notification does not put a popup over a
// running spin.
void ZivaDurudMachine::TournamentPopUpDisplay(engine::Object* notification) {
    (void)notification;
    if (spinCycleState == kestrane::Idle) {
        DisplayPopUps();
    }
}

}  // namespace oxb
