/*
 * Runs a slot machine screen from loading to payout. Update advances it: an idle auto-spin starts
 * a spin, and once the reels rest UpdateCurrentState steps through the after-spin states. Spin
 * charges, draws and evaluates, then starts the reels; the win is paid later, when the
 * spin-completed notification leads to SpinCompleted and ShowSpinResult. Test mode takes a shorter
 * path, in which Spin hands its result straight to HandleTestSpinResult and no reel moves. The
 * steps share spinCycleState, freeSpinsRemaining and lastSpinResult, and Update, Draw and Spin do
 * nothing until LoadContent has made an evaluator.
 */
#include "studio/slots/GenericSlotMachine.h"

#include <cstdio>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "engine/platform/Log.h"
#include "studio/slots/GameLogFile.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "studio/slots/SlotsButton.h"
#include "studio/slots/SpinGenerator.h"

namespace kestrane {

namespace {
constexpr const char* kTag = "GenericSlotMachine";
// The 17 column names stand in the order of the values in WriteTestData's format; a column added
// here needs its value at the same place there.
constexpr const char* kTestDataHeader =
    "Spins Elapsed, Coins Spent, Coins Won, RTP, Base RTP, Freespins Won, Freespin Payout, Freespin RTP, "
    "FreeSpin Bonus, FreeSpin Bonus RTP, Total Freespin RTP, Bonus Games Won, Bonus Game Payout, Bonus RTP, "
    "Normal Spins, Zero Win Spins, Disguised Losses\n";

// A share of the coins spent as the statistics print it: single precision, times 100.
double percentOf(std::int64_t numerator, std::int64_t spent) {
    // The casts come before the division: 95 of 200 gives 47.5, where an integer division would
    // give 0.
    const float result = static_cast<float>(numerator) / static_cast<float>(spent) * 100.0f;
    return static_cast<double>(result);
}
}  // namespace

GenericSlotMachine::GenericSlotMachine(const std::string& machineName)
    : SlotMachineSkinLoader(machineName), spinResultGrid(new engine::Array()) {
    testDataFileName = machineName + ".csv";
    // These symbol ids are shared by all machines, so constructing another machine overwrites
    // them. A derived constructor runs after this one and can set its own.
    SlotEngineConstants::symWild = 9;
    SlotEngineConstants::symFreeSpin = SlotSentinels::kNoSuchSymbol;
    SlotEngineConstants::symBonus = SlotSentinels::kNoSuchSymbol;
    SlotEngineConstants::symJackpot = SlotSentinels::kNoSuchSymbol;
}

GenericSlotMachine::~GenericSlotMachine() {
    // The notification centre must not call back into a destroyed machine, which could happen if
    // the screen goes while the reels still turn.
    ObserveSpinCompleted(false);
    // Another machine may have registered its own reel display since; only this machine's
    // registration is cleared.
    if (SlotMachineUtils::GetInstance()->getCurrentReelStripSimulator() == reelStripSimulator) {
        SlotMachineUtils::GetInstance()->setCurrentReelStripSimulator(nullptr);
    }
    if (spinResultGrid != nullptr) {
        spinResultGrid->release();
    }
    if (slotStateEvaluator != nullptr) {
        slotStateEvaluator->release();
    }
    if (lastSpinResult != nullptr) {
        lastSpinResult->release();
    }
}

void GenericSlotMachine::ObserveSpinCompleted(bool observe) {
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    if (observe) {
        centre->addObserver(this, &GenericSlotMachine::SpinCompletedNotification, kSpinCompletedNotification);
    } else {
        centre->removeObserver(this, kSpinCompletedNotification);
    }
}

void GenericSlotMachine::SpinCompletedNotification(engine::Object* object) {
    (void)object;
    // SpinCompleted is virtual, so a derived machine's result step runs without registering an
    // observer of its own.
    SpinCompleted();
}

void GenericSlotMachine::LeaveRefusedMachine() {
    // A refused machine can be loaded again or be refused at either check in LoadContent; the flag
    // keeps the error from being tracked twice.
    if (!refusalReported) {
        refusalReported = true;
        KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("Machine_Data_Error",
                                                                getSlotMachineName() + ": " + GetRefusal(),
                                                                KEInhouseErrorTracker::errorOwnerId());
    }
    ExitScreen();
    RevealScreen();  // a loading transition waiting for this screen finishes and the stack drops it
}

// ---- Screen callbacks ----

void GenericSlotMachine::LoadContent() {
    isTestMode = testModeRequested;
    // The store is chosen before any spin can run, so simulated spins do not count in the player's
    // stored records.
    records.SetIsolated(isTestMode);
    isAutoSpinOn = false;
    isAutoSpinArmed = false;
    freeSpinsAwarded = 0;
    if (IsRefused()) {
        LeaveRefusedMachine();
        return;
    }
    GameLogFile::EnsureExists();
    if (spinResultGrid == nullptr) {
        spinResultGrid = new engine::Array();  // shown again after an unload
    }
    autoSpinCount = -1;
    selectedLinesCountdown = 0;
    testCoinsSpent = testCoinsWon = testFreeSpinsWon = testFreeSpinPayout = testFreeSpinBonus = 0;
    testNormalSpins = testZeroWinSpins = testDisguisedLosses = testBonusGamesWon = testBonusPayout = 0;
    SlotMachineUtils::GetInstance()->setCurrentReelStripSimulator(reelStripSimulator);
    SlotMachineSkinLoader::LoadContent();
    // Loading the skin can refuse the machine too, so the check is repeated before the code below
    // uses the reel display and the bet data.
    if (IsRefused()) {
        LeaveRefusedMachine();
        return;
    }
    UpdateWinAmount();
    // Test mode never starts the reels, so no stop would be reported.
    if (!isTestMode) {
        reelStripSimulator->setCallbackFunctionAndObj(&GenericSlotMachine::onReelStop, this);
    }
    spinCycleState = Idle;
    if (lastSpinResult != nullptr) {
        lastSpinResult->release();
        lastSpinResult = nullptr;
    }
    freeSpinsRemaining = 0;
    isFreeSpinMode = false;
    touchState = true;
    freeSpinWinnings = 0;
    testSpinsRemaining = testSpinTotal;
    shownWinLine = SlotSentinels::kNoWinLine;
    // The assist starts switched off after each load, so RigSpinResult has an effect only when
    // called after this point.
    isSpinRigged = false;
    isRigActive = false;
    targetRTP = 0.0f;
    rigSpinLimit = 0;
    rigFrequency = 0;
    // A custom evaluator set before loading is released here and replaced by the default one.
    // SetCustomEvaluator therefore belongs after this method.
    if (slotStateEvaluator != nullptr) {
        slotStateEvaluator->release();
    }
    slotStateEvaluator = new SlotStateEvaluator();
    if (isTestMode) {
        setTouchState(false);
        slotMachineDataManager->SetMinBetAmount();
        slotMachineDataManager->SetMaxBetForCurrentBetAmount();
        CreateTestDataFile();
    } else {
        WriteDataToHistoryFile("Starting Session : " + getSlotMachineName());
    }
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification("ResetShader");
    RevealScreen();
}

// Pointers are cleared after their release so that the destructor does not release them again. The
// null evaluator also stops Update, Draw and Spin until the next LoadContent.
void GenericSlotMachine::UnloadContent() {
    ObserveSpinCompleted(false);
    SlotMachineSkinLoader::UnloadContent();
    if (spinResultGrid != nullptr) {
        spinResultGrid->removeAllObjects();
        spinResultGrid->release();
        spinResultGrid = nullptr;
    }
    if (slotStateEvaluator != nullptr) {
        slotStateEvaluator->release();
        slotStateEvaluator = nullptr;
    }
    if (lastSpinResult != nullptr) {
        lastSpinResult->release();
        lastSpinResult = nullptr;
    }
}

void GenericSlotMachine::Update(std::int64_t milliseconds) {
    if (IsRefused() || slotStateEvaluator == nullptr) {
        return;
    }
    HandleSpinButtonLongPress();
    SlotMachineSkinLoader::Update(milliseconds);
    UpdateCoinsDisplayed();
    // An auto-spin takes the whole frame: the state step and the line change wait for the next
    // Update.
    if (HandleAutoSpinCondition()) {
        SpinButtonAction();
        return;
    }
    if (isTestMode) {
        // Paid spins run in batches within one Update until the number left is a multiple of 1000,
        // where a row is written and the frame is given back. From 20000000 the first batch ends
        // at 19999000.
        while (testSpinsRemaining > 0) {
            TestModeUpdate();
            if (testSpinsRemaining % 1000 == 0) {
                WriteTestData();
                break;
            }
        }
        return;
    }
    // The after-spin countdowns stand still while another screen covers the machine, so the next
    // free spin does not start behind it.
    if (reelStripSimulator->getIsSettled() && IsMachineTheTopScreen()) {
        UpdateCurrentState();
    }
    const int line = reelStripSimulator->GetCurrentLine();
    // A line change is not reported while the reels spin. Spin resets shownWinLine, so the first
    // line of a new result is reported even if its index equals the last one shown.
    if (line != shownWinLine &&
        (spinCycleState == Idle || spinCycleState == ShowingResult || spinCycleState == FreeSpinResult)) {
        shownWinLine = line;
        OnWinLineChange();
    }
}

void GenericSlotMachine::Draw() {
    if (IsRefused() || slotStateEvaluator == nullptr) {
        return;
    }
    SlotMachineSkinLoader::Draw();
    // During a free spin the line text is left alone, so a text put there by a derived machine's
    // hook is not overwritten on each frame.
    if (!(spinCycleState == Spinning && isFreeSpinMode)) {
        SetLineWinText(GetLineSplitText());
    }
    reelStripSimulator->DrawLines();
    // LineButtonAction starts this countdown, 120 frames by default; a spin ends it at once
    // through the else branch.
    if (spinCycleState != Spinning && selectedLinesCountdown > 0) {
        --selectedLinesCountdown;
        reelStripSimulator->DrawSelectedLines(slotMachineDataManager->GetBetLines());
    } else {
        selectedLinesCountdown = 0;
    }
}

void GenericSlotMachine::HandleTouchAtX(int x, int y) {
    // The point is stored before the refusal check and in all three touch handlers, because
    // HandleSpinButtonLongPress needs the last finger position to end a touch itself.
    lastTouchPoint = {static_cast<float>(x), static_cast<float>(y)};
    if (!IsRefused()) {
        SlotMachineSkinLoader::HandleTouchAtX(x, y);
    }
}

void GenericSlotMachine::HandleTouchMoveAtX(int x, int y) {
    lastTouchPoint = {static_cast<float>(x), static_cast<float>(y)};
    if (!IsRefused()) {
        SlotMachineSkinLoader::HandleTouchMoveAtX(x, y);
    }
}

void GenericSlotMachine::HandleTouchEndAtX(int x, int y) {
    lastTouchPoint = {static_cast<float>(x), static_cast<float>(y)};
    if (!IsRefused()) {
        SlotMachineSkinLoader::HandleTouchEndAtX(x, y);
    }
}

bool GenericSlotMachine::IsMachineTheTopScreen() {
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    return stack != nullptr && stack->GetTopScreen() == this;
}

// ---- The spin road ----

void GenericSlotMachine::Spin() {
    if (IsRefused() || slotStateEvaluator == nullptr) {
        return;
    }
    SlotMachineDataManager* data = slotMachineDataManager;
    // The cast widens the product to 64 bits: lines times bet per line is not computed in int,
    // where a large bet could overflow.
    const std::int64_t charge = static_cast<std::int64_t>(data->GetBetLines()) * data->GetBetAmountPerLine();
    if (isTestMode && !isFreeSpinMode) {
        testCoinsSpent += charge;
    }
    // A free spin is recognised by the number still left, so UpdateCurrentState must call Spin
    // before it counts that spin off.
    if (freeSpinsRemaining == 0) {
        userCoins -= charge;
        // The charge is given back and the state stays Idle. Auto-spin has to go off here, or
        // Update would try the same unaffordable spin again on the next frame.
        if (userCoins < 0 && !isTestMode) {
            userCoins += charge;
            HandleOutOfCoinsFlow();
            isAutoSpinOn = false;
            return;
        }
        // A simulation goes on with an empty balance; its costs are kept in testCoinsSpent
        // instead.
        if (userCoins < 0) {
            userCoins = 0;
        }
        UpdateUserCoinBalance();
        UpdateCoinCounterRate();
    }
    setTouchState(false);
    spinCycleState = Spinning;
    if (!isTestMode) {
        // Listening starts before StartSpin below, so the completion notice cannot be missed.
        ObserveSpinCompleted(true);
    }
    PreSpinGeneration();
    const int mode = isFreeSpinMode ? SpinGenerator::FreeSpinMode : SpinGenerator::NormalSpin;
    if (const ReelStrips* strips = data->GetPlainReelStrips(SlotEngineConstants::numCols)) {
        SpinGenerator::GenerateSpin(*strips, mode, spinResultGrid);
    } else {
        SpinGenerator::GenerateSpin(data->getReelValues(), mode, spinResultGrid);
    }
    if (!isTestMode) {
        // The stops are logged as drawn, before the hooks and the assist below can change the
        // grid.
        SaveSpinData();
    }
    isSpinRigged = false;
    // The loop makes a second pass only if ModifySpinResult has rigged the reels, since the new
    // stops need a new evaluation. isSpinRigged then ends it. ModifySpinResult stands last in the
    // condition because it changes the records: it must not run in test mode, for a free spin or
    // on the second pass.
    do {
        PostSpinGeneration();
        PreEvaluation();
        // A retain count of 1 means that nobody else holds the old result, so overwriting it
        // cannot change an object still in use elsewhere.
        if (isTestMode && lastSpinResult != nullptr && lastSpinResult->retainCount() == 1) {
            // Test mode shows no result: the machine's own is evaluated into again.
            slotStateEvaluator->EvaluateStateInto(spinResultGrid, data->GetBetLines(),
                                                  data->GetBetAmountPerLine(), *lastSpinResult);
        } else {
            if (lastSpinResult != nullptr) {
                lastSpinResult->release();
            }
            lastSpinResult = slotStateEvaluator->EvaluateState(spinResultGrid, data->GetBetLines(),
                                                               data->GetBetAmountPerLine());
        }
        PostEvaluation();
    } while (!isTestMode && !isFreeSpinMode && !isSpinRigged && isRigActive && ModifySpinResult());
    const std::int64_t win = lastSpinResult->totalWin;
    // The win is recorded after the loop, so a rigged spin counts with its final win and not with
    // the one it replaced.
    records.Add(SpinRecordStore::kCoinsWon, win);
    if (isTestMode) {
        if (win != 0) {
            testCoinsWon += win;
            // A win below the total bet still loses coins: 20 won on a bet of 50 counts as a
            // disguised loss.
            if (win < data->GetTotalBet()) {
                ++testDisguisedLosses;
            }
        }
        HandleTestSpinResult();
        return;
    }
    if (isFreeSpinMode) {
        FreeSpinStartAction();
    } else {
        NormalSpinStartAction();
    }
    // The same line index may now belong to another result, so the index alone no longer proves
    // the cached text right.
    lineSplitLine = kStaleLineText;
    reelStripSimulator->StartSpin(spinResultGrid, lastSpinResult);
    shownWinLine = SlotSentinels::kNoWinLine;
}

void GenericSlotMachine::RigSpinResult(float target, int numSpins, int frequency) {
    // ModifySpinResult takes a remainder by the frequency, so 0 must not get through.
    if (frequency < 1) {
        engine::log(engine::LogPriority::Warn, kTag, "assist frequency %d is below 1: the assist stays off",
                    frequency);
        isRigActive = false;
        return;
    }
    isRigActive = true;
    // The target is a percentage, as in 95.0, because ModifySpinResult compares it with won /
    // spent * 100. The spin limit is compared with the recorded spin count, so spins recorded
    // earlier use it up too.
    targetRTP = target;
    rigSpinLimit = numSpins;
    rigFrequency = frequency;
}

// Counts the spin and its bet, then decides whether to rig it. With frequency 5, count 10, 1000
// spent and 800 won, the rate is 80; a target of 95 rigs the spin unless it already has a bonus or
// free spins. Count 0 passes the frequency test as well, so the first spin can be rigged.
bool GenericSlotMachine::ModifySpinResult() {
    const std::int64_t n = records.Get(SpinRecordStore::kSpinCount);
    records.Set(SpinRecordStore::kSpinCount, n + 1);
    const std::int64_t spent =
        records.Get(SpinRecordStore::kCoinsSpent) + slotMachineDataManager->GetTotalBet();
    // This spin's win is not in the records yet, as Spin adds it after the loop; it is added here
    // for the comparison but not stored.
    const std::int64_t won = records.Get(SpinRecordStore::kCoinsWon) + lastSpinResult->totalWin;
    const float rtp = spent != 0 ? static_cast<float>(won) / static_cast<float>(spent) * 100.0f : 0.0f;
    records.Set(SpinRecordStore::kCoinsSpent, spent);
    if (rigSpinLimit <= n || rigFrequency < 1) {
        isRigActive = false;
        return false;
    }
    if (n % rigFrequency == 0 && targetRTP > rtp && !lastSpinResult->hasBonus &&
        !lastSpinResult->hasFreeSpins) {
        isSpinRigged = true;
        GenerateRiggedReels();
        return true;
    }
    return false;
}

void GenericSlotMachine::SpinCompleted() {
    ObserveSpinCompleted(false);
    // LoadContent and UnloadContent drop the result, and ShowSpinResult reads it without a check.
    if (lastSpinResult == nullptr) {
        return;
    }
    // Free-spin music plays on between the spins; UpdateCurrentState stops it when the last one is
    // over.
    if (!isFreeSpinMode) {
        StopBackgroundMusic();
    }
    ShowSpinResult(FreeSpinWinShown::Total);
}

void GenericSlotMachine::ShowSpinResult(FreeSpinWinShown freeSpinWinShown) {
    const std::int64_t win = lastSpinResult->totalWin;
    if (win > 0 && !isFreeSpinMode) {
        DisplayWinningLines();
        slotMachineDataManager->SetWinningAmount(win);
        UpdateWinAmount();
    } else if (win > 0) {
        // Only wins made in free-spin mode enter this sum. The spin that awards the free spins is
        // still a normal one here, as the mode is switched on further down.
        freeSpinWinnings += win;
        FreeSpinDisplayWinningLines();
        slotMachineDataManager->SetWinningAmount(
            freeSpinWinShown == FreeSpinWinShown::Total ? freeSpinWinnings : win);
        UpdateWinAmount();
    } else if (isFreeSpinMode) {
        // Without a win there are no lines to show, so the ShowingResult step is skipped and its
        // completion hook is called here instead.
        spinCycleState = FreeSpinResult;
        OnFreeSpinCompletion();
        stateCountdown = noWinDisplayFrames;
    } else {
        spinCycleState = ShowingResult;
        stateCountdown = noWinDisplayFrames;
        HandleSpinButtonTextureChanges();
        slotMachineDataManager->SetWinningAmount(0);
        UpdateWinAmount();
    }
    // The balance gets the win at once; the shown number catches up through coinCounterStep.
    userCoins += win;
    if (lastSpinResult->hasBonus && !lastSpinResult->hasFreeSpins) {
        DoBonusAction();
    }
    // The rate is set after DoBonusAction, so coins that the hook adds to userCoins are counted up
    // as well.
    UpdateCoinCounterRate();
    if (lastSpinResult->hasFreeSpins) {
        // Awards add up: with 3 free spins left, 5 more make 8.
        freeSpinsRemaining += lastSpinResult->freeSpinCount;
        freeSpinsAwarded += lastSpinResult->freeSpinCount;
        isFreeSpinMode = true;
    } else if (freeSpinsRemaining == 0) {
        setTouchState(true);
    }
}

void GenericSlotMachine::UpdateCurrentState() {
    switch (spinCycleState) {
        case ShowingResult:
            if (--stateCountdown > 0) {
                return;
            }
            if (isFreeSpinMode) {
                spinCycleState = FreeSpinResult;
                OnFreeSpinCompletion();
            } else if (isAutoSpinOn && !reelStripSimulator->IsCycleComplete()) {
                return;
            } else {
                OnSpinCompletion();
                spinCycleState = Idle;
                HandleSpinButtonTextureChanges();
            }
            return;
        case FreeSpinResult:
            if (--stateCountdown > 0) {
                return;
            }
            if (freeSpinsRemaining > 0) {
                // With 1 free spin left, Spin sees 1 and charges nothing, then the count drops to
                // 0. The other order would charge for the last free spin.
                Spin();
                --freeSpinsRemaining;
            } else {
                isFreeSpinMode = false;
                StopBackgroundMusic();
                freeSpinWinnings = 0;
                spinCycleState = Idle;
                setTouchState(true);
                freeSpinsAwarded = 0;
            }
            return;
        default:
            return;
    }
}

void GenericSlotMachine::DisplayWinningLines() {
    spinCycleState = ShowingResult;
    stateCountdown = SlotEngineConstants::winAnimDuration;
}

void GenericSlotMachine::FreeSpinDisplayWinningLines() {
    spinCycleState = ShowingResult;
    stateCountdown = SlotEngineConstants::winAnimDuration;
}

void GenericSlotMachine::onReelStop(engine::Object* reel) {
    auto* box = dynamic_cast<lumora::BoxedNumber<int>*>(reel);
    // A null or a box of another type is reported as reel 0.
    ReelStopAction(box != nullptr ? box->getValue() : 0);
}

// ---- Coins and texts ----

void GenericSlotMachine::UpdateCoinCounterRate() {
    const std::int64_t difference = userCoins - coinsDisplayed;
    // The step spreads the difference over coinCountSeconds at 60 frames a second: 900 coins in 3
    // seconds make 900 / 180 = 5 a frame. A difference of 100 gives 0 and is raised to 1 below, or
    // the counter would never move. coinCountSeconds is a divisor and must not be 0.
    coinCounterStep = difference / (static_cast<std::int64_t>(coinCountSeconds) * 60);
    if (difference != 0 && coinCounterStep == 0) {
        coinCounterStep = difference > 0 ? 1 : -1;
    }
}

void GenericSlotMachine::UpdateCoinsDisplayed() {
    coinsDisplayed += coinCounterStep;
    // The step seldom divides the difference evenly, so an overshoot is cut back: 98 plus 5 with a
    // balance of 100 shows 100 and stops.
    if ((coinCounterStep > 0 && coinsDisplayed > userCoins) ||
        (coinCounterStep < 0 && coinsDisplayed < userCoins)) {
        coinsDisplayed = userCoins;
        coinCounterStep = 0;
    }
}

void GenericSlotMachine::UpdateWinAmount() {
    if (winField == nullptr) {
        return;
    }
    char text[48];
    const std::int64_t amount = slotMachineDataManager->GetWinningAmount();
    // A win has priority over the auto-spin texts, but only while the reels do not spin.
    if (amount > 0 && !reelStripSimulator->getIsSpinning()) {
        std::snprintf(text, sizeof text, "Spin Pays %lld", static_cast<long long>(amount));
    } else if (autoSpinCount > 0) {
        // SpinButtonAction has already counted the running spin off, so 1 is added: with 4 left
        // after it, the text is "5 Spins".
        std::snprintf(text, sizeof text, "%d Spins", autoSpinCount + 1);
    } else if (autoSpinCount == 0) {
        std::snprintf(text, sizeof text, "Last Spin");
    } else {
        std::snprintf(text, sizeof text, "Good Luck!");
    }
    winField->setText(text);
}

const std::string& GenericSlotMachine::GetLineSplitText() {
    const int line = reelStripSimulator->GetCurrentLine();
    if (line == lineSplitLine) {
        return lineSplitText;
    }
    lineSplitLine = line;
    lineSplitText.clear();
    // The reel display shows the lines of the last result, in the result's order.
    if (lastSpinResult == nullptr || line < 0 || line >= lastSpinResult->numWinningLines) {
        return lineSplitText;
    }
    const WinningLine& shown = lastSpinResult->winningLines[line];
    // Both factors count: a line multiplier of 2 and a symbol multiplier of 3 print as 6. A
    // product below 1 leaves the text empty. lineId counts from 0 and is printed from 1.
    const long long multiplier = static_cast<long long>(shown.lineMultiplier) * shown.symbolMultiplier;
    const long long pay = static_cast<long long>(shown.win);
    char text[96];
    if (multiplier == 1) {
        std::snprintf(text, sizeof text, "Line %d, pays %lld", shown.lineId + 1, pay);
        lineSplitText = text;
    } else if (multiplier >= 2) {
        std::snprintf(text, sizeof text, "Line %d with a multiplier of %lld, pays %lld", shown.lineId + 1,
                      multiplier, pay);
        lineSplitText = text;
    }
    return lineSplitText;
}

// ---- Buttons ----

void GenericSlotMachine::BetUpButtonAction() {
    // Spin locks touch, and this check in the bet and line buttons keeps the bet from changing
    // between the charge and the result.
    if (isFreeSpinMode || !touchState) {
        return;
    }
    slotMachineDataManager->IncrementBetAmount();
    UpdateBetValues();
}

void GenericSlotMachine::BetDownButtonAction() {
    if (isFreeSpinMode || !touchState) {
        return;
    }
    slotMachineDataManager->DecrementBetAmount();
    UpdateBetValues();
}

void GenericSlotMachine::BetButtonAction() {
    if (isFreeSpinMode || !touchState) {
        return;
    }
    slotMachineDataManager->SetBetAmountPerLine();
    UpdateBetValues();
}

void GenericSlotMachine::LineButtonAction() {
    if (isFreeSpinMode || !touchState) {
        return;
    }
    slotMachineDataManager->SetBetLines();
    UpdateBetValues();
    selectedLinesCountdown = selectedLinesDisplayFrames;
}

void GenericSlotMachine::BetMaxButtonAction() {
    if (isFreeSpinMode || !touchState) {
        return;
    }
    slotMachineDataManager->SetMaxBetForCurrentBetAmount();
    UpdateBetValues();
    // Outside Idle this call asks for a quick stop instead of spinning, and the raised bet then
    // applies to the next spin.
    SpinButtonAction();
}

void GenericSlotMachine::MaxLineButtonAction() {
    BetMaxButtonAction();
}

void GenericSlotMachine::SpinButtonAction() {
    // A long press only arms auto-spin; it is switched on here, at the next press handled in Idle.
    // The count starts at -1 and falls further with each spin, so it never meets the 0 that ends a
    // counted run.
    if (isAutoSpinArmed && spinCycleState == Idle) {
        isAutoSpinArmed = false;
        isAutoSpinOn = true;
        autoSpinCount = -1;
    }
    if (spinCycleState != Idle || isTestMode) {
        reelStripSimulator->QuickStopRequested();
        return;
    }
    Spin();
    --autoSpinCount;
    if (autoSpinCount == 0) {
        isAutoSpinOn = false;
    } else if (autoSpinCount > 0) {
        UpdateWinAmount();
    }
}

void GenericSlotMachine::HandleSpinButtonLongPress() {
    SlotsButton* button = getSpinButton();
    if (button == nullptr) {
        return;
    }
    if (button->getCurrentState() != ButtonHeld) {
        spinButtonHeldFrames = 0;
        return;
    }
    // Holding the button ends a running auto-spin from the first held frame, well before the press
    // is long enough to arm a new one.
    isAutoSpinOn = false;
    autoSpinCount = -1;
    // held is the count before the increment, so with a limit of 60 the press counts as long on
    // its 62nd held frame.
    const std::int32_t held = spinButtonHeldFrames++;
    if (held > longPressFrames) {
        isAutoSpinArmed = true;
        button->HandleTouchEndAtX(static_cast<int>(lastTouchPoint.x), static_cast<int>(lastTouchPoint.y));
    }
}

bool GenericSlotMachine::HandleAutoSpinCondition() {
    return !isTestMode && isAutoSpinOn && spinCycleState == Idle && IsMachineTheTopScreen();
}

// ---- Reels ----

void GenericSlotMachine::SetCustomEvaluator(SlotStateEvaluator* evaluator) {
    // Passing null leaves the machine without an evaluator, and Update, Draw and Spin then return
    // at once.
    if (slotStateEvaluator != nullptr) {
        slotStateEvaluator->release();
    }
    slotStateEvaluator = evaluator;
}

void GenericSlotMachine::SetCustomReelStripTweener(ReelStripSimulator* simulator) {
    if (simulator == nullptr || simulator == reelStripSimulator) {
        return;
    }
    if (reelStripSimulator != nullptr) {
        // The drawing list may hold the old display where the skin's "Machine Holder" stood.
        const std::size_t index = getIndexOfDisplayChild(reelStripSimulator);
        if (index != kNotAChild) {
            simulator->retain();  // the drawing list's reference
            addDisplayChild(simulator);
            // The new display takes the old one's index before the old one is removed, so it is
            // drawn at the same depth among the other children.
            setIndex(index, simulator);
            removeDisplayChild(reelStripSimulator);
        }
        reelStripSimulator->release();
    }
    reelStripSimulator = simulator;
    SlotMachineUtils::GetInstance()->setCurrentReelStripSimulator(simulator);
}

void GenericSlotMachine::ReplaceReel(int reel, engine::Array* strip) {
    reelStripSimulator->ReplaceReel(reel, strip);
    slotMachineDataManager->ReplaceReelValues(reel, strip);
}

void GenericSlotMachine::ReplaceAllReels(engine::Dictionary* reels) {
    if (reels == nullptr) {
        return;
    }
    for (int i = 0; i < SlotEngineConstants::numCols; ++i) {
        char key[24];
        // Keys count from 1 and reels from 0: "reel_1" replaces reel 0. A reel whose key is
        // missing or holds no array keeps its strip.
        std::snprintf(key, sizeof key, "reel_%d", i + 1);
        if (auto* strip = dynamic_cast<engine::Array*>(reels->objectForKey(key))) {
            ReplaceReel(i, strip);
        }
    }
}

// ---- Spin history and test mode ----

void GenericSlotMachine::WriteDataToHistoryFile(const std::string& text) {
    GameLogFile::WriteEntry(text);
}

void GenericSlotMachine::SaveSpinData() {
    if (isTestMode) {
        return;
    }
    std::string text;
    const int columns = SlotEngineConstants::numCols;
    const int cells = columns * SlotEngineConstants::numRows;
    char id[16];
    for (int cell = 0; cell < cells && static_cast<std::size_t>(cell) < spinResultGrid->count(); ++cell) {
        // The grid is stored row by row, so a line starts at each multiple of the column count:
        // with 5 columns, at cells 0, 5 and 10. A cell without an int box is logged as -1.
        if (cell % columns == 0) {
            text += '\n';
        }
        auto* box = dynamic_cast<lumora::BoxedNumber<int>*>(spinResultGrid->objectAt(cell));
        std::snprintf(id, sizeof id, "%d, ", box != nullptr ? box->getValue() : -1);
        text += id;
    }
    WriteDataToHistoryFile(text);
}

void GenericSlotMachine::TestModeUpdate() {
    // Free spins are used up first and do not lower testSpinsRemaining, which counts paid spins
    // alone.
    if (freeSpinsRemaining > 0) {
        isFreeSpinMode = true;
        --freeSpinsRemaining;
    } else {
        --testSpinsRemaining;
        if (testSpinsRemaining > 0) {
            isFreeSpinMode = false;
        }
    }
    if (testSpinsRemaining < 0) {
        testSpinsRemaining = 0;
        return;
    }
    Spin();
}

void GenericSlotMachine::HandleTestSpinResult() {
    freeSpinsRemaining += lastSpinResult->freeSpinCount;
    if (lastSpinResult->hasFreeSpins) {
        testFreeSpinBonus += lastSpinResult->freeSpinPayout;
    }
    if (lastSpinResult->hasBonus) {
        ++testBonusGamesWon;
        // The bonus game is not played in a simulation; a fixed payout of bet per line times
        // bonusPayoutFactor stands in for it. Spin has already added the line win to testCoinsWon,
        // so only this payout is added.
        const std::int64_t payout = static_cast<std::int64_t>(slotMachineDataManager->GetBetAmountPerLine()) *
                                    SlotEngineConstants::bonusPayoutFactor;
        testCoinsWon += payout;
        testBonusPayout += payout;
    }
    if (isFreeSpinMode) {
        testFreeSpinPayout += lastSpinResult->totalWin;
    }
    testFreeSpinsWon += lastSpinResult->freeSpinCount;
}

void GenericSlotMachine::CreateTestDataFile() {
    lumora::LMRFileSaverAdapter::SaveFileContentToDocuments(testDataFileName, kTestDataHeader);
}

void GenericSlotMachine::WriteTestData() {
    const std::int64_t spent = testCoinsSpent;
    const auto percent = [spent](std::int64_t numerator) { return percentOf(numerator, spent); };
    char row[512];
    std::snprintf(
        row, sizeof row,
        "%lld, %lld, %lld, %f, %f, %lld, %lld, %f, %lld, %f, %f, %lld, %lld, %f, %lld, %lld, %lld\n",
        static_cast<long long>(testSpinTotal - testSpinsRemaining), static_cast<long long>(testCoinsSpent),
        static_cast<long long>(testCoinsWon), percent(testCoinsWon),
        percent(testCoinsWon - testFreeSpinPayout - testFreeSpinBonus - testBonusPayout),
        static_cast<long long>(testFreeSpinsWon), static_cast<long long>(testFreeSpinPayout),
        percent(testFreeSpinPayout), static_cast<long long>(testFreeSpinBonus), percent(testFreeSpinBonus),
        percent(testFreeSpinPayout + testFreeSpinBonus), static_cast<long long>(testBonusGamesWon),
        static_cast<long long>(testBonusPayout), percent(testBonusPayout),
        static_cast<long long>(testNormalSpins), static_cast<long long>(testZeroWinSpins),
        static_cast<long long>(testDisguisedLosses));
    lumora::LMRFileSaverAdapter::AppendContentToFileInDocuments(testDataFileName, row);
}

}  // namespace kestrane
