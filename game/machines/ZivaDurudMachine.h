#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/machines/ExpandingWildsMachine.h"

namespace oxb {

class ColdWildsBonusMachine;
class ProgressiveJackpot;
class TournamentLeaderBoard;
class WildFireBirdsController;

// The cold-wilds machine of lobby types 2 to 5, on the expanding-wilds machine. A spin whose
// expanded column pays nothing starts one of two features: a fire wild on reel 2 turns to ice and
// is held, the machine respinning for free with reel 2 wild until a spin wins; an ice wild on
// reel 4 turns to fire and sends birds, one at a time, each turning a cell wild and scoring the
// grid again, until the spin pays or twelve have flown. HARMONY opens the instant-money pick every
// n-th losing spin, THEBATTLE feeds its tournament board, RUVIROZUV its jackpot meter. On
// RUVIROZUV, ICEAGE and HARMONY four or more fire or ice bonus symbols stop the machine for the
// bonus intro and the fire-bonus or ice-bonus game, which hands back when it is over; the landing
// spin's win stays out of the counted balance until then. The test mode (the return simulator)
// plays by the same rules, the bonus games on two bonus machines it preloads. GL thread only.
class ZivaDurudMachine : public ExpandingWildsMachine {
public:
    static constexpr const char* kTournamentMachine = "THEBATTLE";
    static constexpr const char* kJackpotMachine = "RUVIROZUV";
    static constexpr int kBirdLimit = 12;

    explicit ZivaDurudMachine(const std::string& machineName);
    // The registration as the current machine goes with the machine it names.
    ~ZivaDurudMachine() override;

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void UpdateBetValues() override;
    void PreSpinGeneration() override;
    void PostEvaluation() override;
    void SpinCompleted() override;
    // A held wild's respin comes before a waiting free spin.
    void UpdateCurrentState() override;
    void OnSpinCompletion() override;
    void OnFreeSpinCompletion() override;
    void PostMachineDraw() override;
    void MarkColumnsWithWilds() override;
    void SetMultiplierForEvaluation() override {}
    // One simulated spin, then the bonus games it landed, played on the preloaded bonus machines.
    void TestModeUpdate() override;

    void TournamentPopUpDisplay(engine::Object* notification);
    void OnInstantMoneyCompletion();
    // The intro is over: the bet is handed over and the bonus machine pushed (fire first).
    void OnBonusAnimationCompleted();
    // The bonus machine is over: the next bonus of the same landing, or back to play.
    void ResumeAfterBonusGame();
    // This machine's pay table and reel display become the engine's current ones again.
    void InstallAsEvaluatingMachine();

    static constexpr int kIntroFrame = 2;
    // The test mode's bonus machines, made by the first cold-wilds machine loaded in test mode;
    // null before. Released only by ReleasePreloadedBonusMachines.
    static ColdWildsBonusMachine* GetPreloadedBonusMachine(bool ice);
    static void ReleasePreloadedBonusMachines();

    bool IsFireWildHeld() const { return fireWildHeld; }
    bool IsIceWildTransformed() const { return iceWildTransformed; }
    bool IsFireWildTransformed() const { return fireWildTransformed; }
    bool IsBirdInFlight() const { return birdInFlight; }
    bool IsBonusIntroPending() const { return bonusIntroPending; }
    bool IsBonusReady() const { return bonusReady; }
    int GetBonusIntroFrames() const { return bonusIntroFrames; }
    bool AreBirdsDone() const { return birdsDone; }
    bool IsTournamentMachine() const { return isTournamentMachine; }
    TournamentLeaderBoard* GetTournamentLeaderBoard() const { return tournamentLeaderBoard; }
    bool IsJackpotMachine() const { return isJackpotMachine; }
    int GetBirdTargetReel() const { return birdTargetReel; }
    int GetBirdTargetRow() const { return birdTargetRow; }
    WildFireBirdsController* GetWildBirds() const { return wildBirds; }

protected:
    // Bonus machines pass true: they never register as the machine that started them.
    ZivaDurudMachine(const std::string& machineName, bool isBonusMachine);
    bool IsFreeSpinCompletionHeld() const { return holdFreeSpinCompletion_; }
    void ResetHeldWild() { fireWildHeld = fireWildFresh = false; }

    bool iceWildTransformed = false;
    bool fireWildTransformed = false;
    bool birdInFlight = false;
    bool fireWildHeld = false;
    bool fireWildFresh = false;
    WildFireBirdsController* wildBirds = nullptr;
    std::int32_t birdTargetReel = 0;
    std::int32_t birdTargetRow = 0;
    bool bonusIntroPending = false;
    bool bonusReady = true;
    bool birdsDone = false;
    bool respinPrepared = false;
    std::int32_t bonusIntroFrames = 0;
    bool isTournamentMachine = false;
    bool bigWinShareSuppressed = false;
    bool isJackpotMachine = false;
    bool jackpotInfoShown = false;
    ProgressiveJackpot* progressiveJackpot = nullptr;
    TournamentLeaderBoard* tournamentLeaderBoard = nullptr;

private:
    // A random cell outside the expanded columns that is not wild yet, on the 48-bit stream;
    // false when there is none.
    bool PickBirdCell(int& reel, int& row);
    // Turns the cell wild and scores the grid again; a bird never starts a bonus.
    void WildCellAndEvaluate(int reel, int row);
    void LaunchBird();
    void EndBirds();
    void HoldForAnimations();
    void StepHeldFireWild(bool settled);
    void StepBirds(bool settled);
    void StepRespin();
    void StepVariant();
    void TestModeBirds();
    void LandBonus();
    void StepBonusIntro();
    void PreloadBonusMachines();
    // The simulated sessions of the bonuses the spin landed (fire first), then its deferred birds.
    void SimulateLandedBonuses();
    void ReleaseVariant();
    // The tournament or jackpot layout, laid out while the machine is made: before a loading
    // transition loads the screen's listed textures, which would count its sheet a second time
    // while the screen gives it back once. Its sheet leaves the list and goes back with the machine.
    void LayoutVariant(const char* layout);
    void ShowLevelUpAfterPopups();
    // The result step of the bases with the completion of a losing free spin held back: it runs
    // once, when the result after the birds has shown.
    void BaseSpinCompleted(bool holdCompletion);

    bool isBonusMachine_ = false;
    std::vector<std::string> variantSheets_;
    bool holdFreeSpinCompletion_ = false;
    int birdsThisSpin_ = 0;
    // An ice bonus that landed with the fire bonus waits here while the fire bonus plays (a bird
    // inside it clears the session state's flags).
    bool iceBonusQueued_ = false;
    int iceBonusQueuedSpins_ = 0;
    // Test mode: the landing spin's birds fly after its simulated bonus games, as in play.
    bool testBirdsDeferred_ = false;
};

}  // namespace oxb
