#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "studio/slots/SlotMachineSkinLoader.h"
#include "studio/slots/SpinRecordStore.h"

namespace kestrane {

class ResultObject;
class SlotStateEvaluator;

// The machine's state after a spin. Game machines add values of their own after these.
enum SpinCycleState : std::int32_t {
    Idle = 0,
    Spinning = 1,
    ShowingResult = 2,
    FreeSpinResult = 3,
};

// The slot engine's machine screen: charges the bet from its own 64-bit balance, draws and
// evaluates the stops, lets the win-rate assist rig a spin, runs the reels, pays the result, plays
// free spins, counts the shown balance towards the real one and drives the after-spin states.
// Auto-spin, quick stop, the spin history and the test mode live here too. Game machines derive
// from it and replace its hooks. GL thread only.
class GenericSlotMachine : public SlotMachineSkinLoader {
public:
    static constexpr const char* kSpinCompletedNotification = "spin_completed";
    static constexpr std::int64_t kDefaultTestSpinTotal = 20000000;

    explicit GenericSlotMachine(const std::string& machineName);
    ~GenericSlotMachine() override;

    // Hooks, in the engine's order; the defaults do nothing unless said.
    virtual void UpdateUserCoinBalance() {}
    virtual void GenerateRiggedReels() {}
    virtual void setTouchState(bool state) { touchState = state; }
    virtual void HandleSpinButtonLongPress();
    virtual void PreSpinGeneration() {}
    virtual void PostSpinGeneration() {}
    virtual void PreEvaluation() {}
    virtual void PostEvaluation() {}
    virtual void DoBonusAction() {}
    virtual void FreeSpinStartAction() {}
    virtual void NormalSpinStartAction() {}
    // The result step, on "spin_completed".
    virtual void SpinCompleted();
    // The after-spin state step, once a frame while the reels rest.
    virtual void UpdateCurrentState();
    virtual void HandleSpinButtonTextureChanges() {}
    virtual void onReelStop(engine::Object* reel);
    virtual void ReelStopAction(int reel) { (void)reel; }
    virtual void AddWinEventPopup(int kind) { (void)kind; }
    virtual void AddFreeSpinPopup() {}
    virtual void HandleOutOfCoinsFlow() {}
    virtual void OnWinLineChange() {}
    // The text of the win line on show; rebuilt only when the line on show changes.
    virtual const std::string& GetLineSplitText();
    // The strip in the reel display, then in the bet data.
    virtual void ReplaceReel(int reel, engine::Array* strip);
    virtual void OnSpinCompletion() {}
    virtual void OnFreeSpinCompletion() {}
    virtual void SaveSpinData();
    virtual void WriteDataToHistoryFile(const std::string& text);
    virtual void TestModeUpdate();
    virtual void Spin();
    virtual bool HandleBackButtonTouch() { return false; }
    virtual bool HandleAutoSpinCondition();
    virtual void HandleTestSpinResult();
    virtual void WriteTestData();
    virtual void CreateTestDataFile();
    virtual bool IsMachineTheTopScreen();

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void BetUpButtonAction() override;
    void BetDownButtonAction() override;
    void BetButtonAction() override;
    void BetMaxButtonAction() override;
    void LineButtonAction() override;
    void MaxLineButtonAction() override;
    void SpinButtonAction() override;
    void PayTableButtonAction() override {}
    void UpdateWinAmount() override;
    using SlotMachineSkinLoader::Spin;

    // Takes over the caller's reference.
    void SetCustomEvaluator(SlotStateEvaluator* evaluator);
    // Takes over the caller's reference and registers it with SlotMachineUtils.
    void SetCustomReelStripTweener(ReelStripSimulator* simulator);
    // Each "reel_%d" array of the dictionary replaces its reel.
    void ReplaceAllReels(engine::Dictionary* reels);
    // Switches the win-rate assist on; a frequency below 1 switches it off instead.
    void RigSpinResult(float target, int numSpins, int frequency);
    bool ModifySpinResult();
    void UpdateCoinCounterRate();
    void UpdateCoinsDisplayed();
    void DisplayWinningLines();
    void FreeSpinDisplayWinningLines();

    // Test mode is asked for before LoadContent, which honours it at its first step.
    void RequestTestMode(bool on) { testModeRequested = on; }
    bool IsTestMode() const { return isTestMode; }
    // Paid spins a test-mode run simulates (and the base of "Spins Elapsed").
    std::int64_t testSpinTotal = kDefaultTestSpinTotal;

    // The assist's records: the stored settings, or a store of their own in test mode.
    SpinRecordStore& Records() { return records; }

    std::string testDataFileName;
    bool isSpinRigged = false;
    bool isRigActive = false;
    float targetRTP = 0.0f;
    std::int32_t rigSpinLimit = 0;
    std::int32_t rigFrequency = 0;
    std::int32_t noWinDisplayFrames = 60;
    std::int32_t coinCountSeconds = 3;
    std::int32_t selectedLinesDisplayFrames = 120;
    std::int32_t longPressFrames = 60;
    engine::Array* spinResultGrid = nullptr;
    std::int32_t freeSpinsRemaining = 0;
    SlotStateEvaluator* slotStateEvaluator = nullptr;
    bool isFreeSpinMode = false;
    bool touchState = true;
    std::int32_t autoSpinCount = -1;
    std::int32_t selectedLinesCountdown = 0;
    std::int64_t coinCounterStep = 0;
    std::int64_t coinsDisplayed = 0;
    std::int64_t userCoins = 0;
    std::int64_t freeSpinWinnings = 0;
    std::int32_t freeSpinsAwarded = 0;
    bool isAutoSpinOn = false;
    bool isAutoSpinArmed = false;
    bool isTestMode = false;
    std::int64_t testSpinsRemaining = 0;
    std::int64_t testCoinsSpent = 0;
    std::int64_t testCoinsWon = 0;
    std::int64_t testFreeSpinsWon = 0;
    std::int64_t testFreeSpinPayout = 0;
    std::int64_t testFreeSpinBonus = 0;
    std::int64_t testNormalSpins = 0;
    std::int64_t testZeroWinSpins = 0;
    std::int64_t testDisguisedLosses = 0;
    std::int64_t testBonusGamesWon = 0;
    std::int64_t testBonusPayout = 0;
    std::int32_t spinCycleState = Idle;
    std::int32_t stateCountdown = 0;
    std::int32_t shownWinLine = -651;
    engine::Point lastTouchPoint;
    std::int32_t spinButtonHeldFrames = 0;
    ResultObject* lastSpinResult = nullptr;

protected:
    // A refused machine reports once, logs and leaves the stack; it never draws or spins.
    void LeaveRefusedMachine();
    // Listens for "spin_completed" (a machine's own result step stops listening first).
    void ObserveSpinCompleted(bool observe);
    // What a free spin's win shows on the win field: the free spins' running total or its own.
    enum class FreeSpinWinShown { Total, ThisSpin };
    // The result of lastSpinResult (not null) on show: its lines and win, the no-win wait, the
    // bonus, the coin counter and the free spins it awards.
    void ShowSpinResult(FreeSpinWinShown freeSpinWinShown);

private:
    void SpinCompletedNotification(engine::Object* object);

    bool testModeRequested = false;
    bool refusalReported = false;
    SpinRecordStore records;
    // The cache behind GetLineSplitText and the line it was built for; a new spin makes it stale.
    static constexpr std::int32_t kStaleLineText = -1000000;
    std::string lineSplitText;
    std::int32_t lineSplitLine = kStaleLineText;
};

}  // namespace kestrane
