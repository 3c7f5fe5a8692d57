#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "studio/slots/GenericSlotMachine.h"
#include "studio/slots/SlotsButton.h"

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

class CustomReelTweener;

// The game's base machine, under every machine the lobby opens: its balance comes from the player
// record, which it charges for every paid spin and credits with every result's win exactly once;
// it chooses the bets from the balance, lays out the game's skin elements, plays the reel-stop
// effects and experience hits, counts the shown win up, and installs the game's reel display,
// evaluator and win lines. The HUD bar is drawn over it. GL thread only.
class GenericGlimmerhallMachine : public kestrane::GenericSlotMachine {
public:
    // The after-spin state of the game's machines while celebration popups are on screen.
    static constexpr std::int32_t ShowingPopups = 4;
    static constexpr int kSwipeMaxDrift = 40;
    static constexpr int kSwipeMinRise = 100;
    static constexpr int kLinesPlayed = 30;
    static constexpr int kBonusSymbolKinds = 5;
    // Frames the shown win takes to count up to the amount.
    static constexpr int kWinCountFrames = 60;
    static constexpr const char* kCoinsSpentKey = "CoinsSpent";
    static constexpr const char* kCoinsWonKey = "CoinsWon";

    explicit GenericGlimmerhallMachine(const std::string& machineName);

    // The game's own hooks, after the engine's.
    virtual void LoadCustomReelTweener();
    virtual void LoadCustomLineAnimation();
    virtual void PostMachineDraw() {}

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    engine::Array* GetTextureNames() override { return GetTextureNameList(); }
    void HandleBackButton() override;
    void BetButtonAction() override;
    void LineButtonAction() override;
    void BetMaxButtonAction() override;
    void PayTableButtonAction() override;
    void SpinButtonAction() override;
    void HandleSpinButtonLongPress() override;
    void HandleSpinButtonTextureChanges() override;
    void UpdateUserCoinBalance() override;
    void Spin() override;
    using GenericSlotMachine::Spin;
    void SpinCompleted() override;
    void LoadMachineElements() override;
    void ReelStopAction(int reel) override;
    void PreSpinGeneration() override;
    // Outcome steering: the cheat grid, the new-player assist and the lifetime bet record, once
    // per evaluation pass.
    void PostSpinGeneration() override;
    // The win-rate assist rigs this spin: a grid of the steering row replaces the drawn one.
    void GenerateRiggedReels() override;
    void OnWinLineChange() override;
    void UpdateWinAmount() override;
    const std::string& GetLineSplitText() override;
    void SetLineWinText(const std::string& text) override;
    // The celebration by the win's multiple of the total bet, the level-up popup, then the queue.
    void OnSpinCompletion() override;
    void OnFreeSpinCompletion() override;
    // A message and the fitting store offer; the balance and the player record stay as they are.
    void HandleOutOfCoinsFlow() override;

    void UpdatePossibleBetAmounts();
    void EnableAllButtonsExceptSpin();
    void DisableAllButtonsExceptSpin();
    void HandleWildButtonChange();
    // Credits the spin's win to the player record, starts the shown win counting and reports it.
    void DisplayWinnings();
    void UpdateMessageField(const std::string& text);

    // Outcome steering (see PostSpinGeneration).
    // The grid the session state's cheat type asks for; the cheat type is cleared either way.
    void HandleCheats();
    // Switches the engine's win-rate assist on for the session state's steering mode, from its
    // row of "superChargedReels" for this machine and the record's steered spins left.
    void StartRig();
    // Sets a steering mode: the record's mode word, the session state's mode and the row's steered
    // spins (left as they were when the sheet has no row), then saves the record.
    void SetRigMode(const char* word, int rigType);
    // The second reel's ids of the new-player assist, top row first, read with an offset 0-3.
    static constexpr int kAssistSequence[] = {8, 3, 7, 9, 8, 3, 7};
    // The rigged grids: at most 10, of at most 20 ids, each filled with these before a row's ids.
    static constexpr int kRiggedGridCount = 10;
    static constexpr int kRiggedGridCells = 20;
    static constexpr int kDefaultRiggedGrid[kRiggedGridCells] = {4, 8, 4, 1, 5, 6, 3, 1, 0, 3,
                                                                 1, 7, 0, 6, 6, 0, 9, 5, 1, 2};
    static constexpr const char* kFirstUserMode = "firstUser";
    static constexpr const char* kOnLossMode = "onLoss";

    // Celebrations: queued on the popup queue of the session state, with the given sound.
    void AddBigWinPopUp(const std::string& sound);
    void AddYouWonPopup(const std::string& sound);
    // Shows the queue's first popup, whose dismissal shows the next; the machine waits in
    // ShowingPopups meanwhile. An empty queue changes nothing.
    void DisplayPopUps();
    void OnPopUpDismissed();
    void OnNPSPopupDismissed() {}
    // The celebration's sound for a win at the total bet: a big win, a you-won win, or neither
    // (an empty sound).
    struct Celebration {
        bool bigWin;
        const char* sound;
    };
    static Celebration CelebrationFor(std::int64_t win, std::int64_t totalBet);
    static constexpr const char* kBigWinCountKey = "BigWinCount";
    static constexpr const char* kRateUsActiveKey = "isRateUsActive";
    static constexpr const char* kRateUsShownKey = "isRateUsShown";

    // The game's reel display, installed at LoadContent.
    CustomReelTweener* GetCustomReelTweener() const;
    lumora::LMRBMFontLabel* GetWinLabel() const { return winLabel; }
    lumora::LMRBMFontLabel* GetLastWinLabel() const { return lastWinLabel; }
    lumora::LMRBMFontLabel* GetMessageLabel() const { return messageLabel; }
    lumora::LMRBMFontLabel* GetLineWinLabel() const { return lineWinLabel; }
    lumora::LMRBasicObject* GetWinLineDisplay() const { return winLineDisplay; }
    const std::string& GetSpinButtonAnimationPath() const { return spinButtonAnimationPath; }

    lumora::LMRBasicObject* winLineDisplay = nullptr;
    lumora::LMRBMFontLabel* messageLabel = nullptr;
    std::string spinButtonAnimationPath;
    lumora::LMRBMFontLabel* lineWinLabel = nullptr;
    bool isCountingWin = false;
    std::int64_t winCountStep = 0;
    std::int64_t winCountShown = 0;
    std::int32_t fireBonusSymbolsLanded = 0;
    std::int32_t iceBonusSymbolsLanded = 0;
    bool winningsCredited = false;
    bool tutorialShown = false;
    std::int32_t bonusSymbolHitCounts[kBonusSymbolKinds] = {};
    std::int64_t coinsSpent = 0;
    std::int64_t coinsWon = 0;
    std::int32_t autoSpinsPlayed = 0;
    engine::Point touchStartPoint;
    bool skipLevelUpPopup = false;
    std::int32_t xpSymbolFirst = 0;
    std::int32_t xpSymbolLast = 4;
    bool isRigRunning = false;
    std::int32_t rigNumSpins = 0;
    lumora::LMRBMFontLabel* winLabel = nullptr;
    lumora::LMRBMFontLabel* lastWinLabel = nullptr;

protected:
    // The credit of a result that showed no win line: at the end of its display, at the next
    // spin or when the machine unloads; nothing once it was credited.
    void CreditPendingWinnings();

private:
    // The steering steps of the result step and the end of a steering run after a spin.
    void SteerAfterResult();
    void EndSteeringWhenDone();
    void ApplyNewPlayerAssist();
    void SetSpinButtonLook(const char* suffix, int frame, kestrane::ButtonStates state);
    void SetButtonsExceptSpin(kestrane::ButtonStates state);
    void StepWinCounter();
    void ShowCountedWin();
    void Play(const std::string& sound);
    void LoadGameElement(engine::Dictionary* element);

    // The line text the engine's drawing asks for every frame; rebuilt only when its line changes.
    std::string lineSplitText_;
    std::int32_t lineSplitLine_ = -1000000;
    std::int32_t lineSplitShown_ = -1000000;
    // The counted win's texts, rebuilt only when the shown amount changes.
    std::int64_t countedTextShown_ = -1;
    std::string countedText_;
};

}  // namespace oxb
