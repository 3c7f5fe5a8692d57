/*
 * Runs the behaviour shared by the game's slot machines, laying coins, popups, sounds and outcome
 * steering over the generic spin engine. A spin credits an unpaid earlier win, notes the balance
 * and hands over to the base class; PostSpinGeneration may rewrite the drawn grid, the reel stops
 * react to its symbols, and the completion steps pay the win and open queued popups one after
 * another. Several of these paths can pay a result, and winningsCredited lets the first of them do
 * it. Crediting must therefore come before lastSpinResult is replaced or unloaded.
 */
#include "game/machines/GenericGlimmerhallMachine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/analytics/AnalyticManager.h"
#include "game/machines/CustomEvaluator.h"
#include "game/machines/CustomLine.h"
#include "game/machines/CustomReelTweener.h"
#include "game/machines/PayTableScreen.h"
#include "game/machines/popups/BigWinPopUp.h"
#include "game/machines/popups/YouWonPopUp.h"
#include "game/offers/NPSPopUp.h"
#include "game/offers/OutOfCoinsScreen.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/popups/DefaultBetUIPopUp.h"
#include "game/shell/popups/RateUsScreen.h"
#include "game/shell/popups/TutorialScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/gamedata/sheets/SuperChargedReelsVO.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/MiscAdapter.h"
#include "studio/services/userdata/KEUserDataManager.h"
#include "studio/slots/ReelStrips.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotMachineDataManager.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotsButton.h"
#include "studio/slots/SpinGenerator.h"

namespace oxb {

namespace {
constexpr const char* kTag = "GenericGlimmerhallMachine";
constexpr const char* kButtonSound = "button_click.wav";
constexpr const char* kSmallFont = "AdobeClean-BoldSemiCn_12";
constexpr const char* kLargeFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kFieldFont = "AdobeClean-BoldSemiCn";
constexpr float kFieldFontSize = 12.0f;
constexpr float kLineWinScale = 0.83f;
constexpr float kDownLayer = 0.7f;
constexpr float kWinLineSpeed = 0.4f;
constexpr int kTutorialStep = 3;
// The reel whose stop adds the spin's experience: the fifth, whatever the reel count.
constexpr int kExperienceReel = 4;
constexpr const char* kGoodLuck = "Good Luck! ";
constexpr const char* kLineWin = " Line Win";

// Achievements of the bonus machines' sixth landing of symbols 0 to 4.
constexpr const char* kSymbolAchievements[GenericGlimmerhallMachine::kBonusSymbolKinds] = {
    "ach_001", "ach_002", "ach_003", "ach_004", "ach_000"};

enum class GameElement {
    Button,
    SpinButton,
    WinField,
    LastWinField,
    MessageField,
    LineField,
    LineWinField,
    BetAmountField,
    BetPerLineField,
    WinLineDisplay,
    Picture,
};

// Ties a type name in the skin data to the way LoadGameElement builds it. The action is set for
// the two button kinds and null for the rest, so it may be used just for a button.
struct GameElementType {
    const char* name;
    GameElement kind;
    void (kestrane::SlotMachineSkinLoader::*action)();
};

constexpr GameElementType kGameElementTypes[] = {
    {"Bet Up Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::BetUpButtonAction},
    {"Bet Down Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::BetDownButtonAction},
    {"Bet Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::BetButtonAction},
    {"Max Line Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::MaxLineButtonAction},
    {"Line Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::LineButtonAction},
    {"Bet Max Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::BetMaxButtonAction},
    {"Pay Table Button", GameElement::Button, &kestrane::SlotMachineSkinLoader::PayTableButtonAction},
    {"Spin Button", GameElement::SpinButton, &kestrane::SlotMachineSkinLoader::SpinButtonAction},
    {"Win Field", GameElement::WinField, nullptr},
    {"Last Win Field", GameElement::LastWinField, nullptr},
    {"Message Field", GameElement::MessageField, nullptr},
    {"Line Field", GameElement::LineField, nullptr},
    {"Line Win Field", GameElement::LineWinField, nullptr},
    {"Bet Amount Field", GameElement::BetAmountField, nullptr},
    {"Bet Per Line Field", GameElement::BetPerLineField, nullptr},
    {"Win Line Display", GameElement::WinLineDisplay, nullptr},
};

// Null is a normal answer: LoadGameElement treats a name outside the table as a plain picture.
const GameElementType* findGameElement(const std::string& name) {
    for (const GameElementType& type : kGameElementTypes) {
        if (name == type.name) {
            return &type;
        }
    }
    return nullptr;
}

// A skin need not define each text field, and the labels are null after an unload or a refusal, so
// writing to an absent one does nothing.
void setLabelText(lumora::LMRBMFontLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

User* user() {
    return User::GetInstance();
}

void keepScreenAwake(bool awake) {
    kestrane::KEGenericUtils::GetInstance()->SetAutomaticSleepModeDisable(awake);
}

// Accepts both forms in which an id can arrive, a boxed number or a text. Another kind of object,
// or null, gives -1.
int cellId(const engine::Object* cell) {
    if (const auto* box = dynamic_cast<const lumora::BoxedNumber<int>*>(cell)) {
        return box->getValue();
    }
    const auto* text = dynamic_cast<const engine::String*>(cell);
    return text != nullptr ? text->intValue() : -1;
}

// A cell beyond the grid is ignored, so a write never makes the grid grow.
void setCell(engine::Array* grid, std::size_t cell, int id) {
    if (cell < grid->count()) {
        grid->replaceObjectAt(cell, kestrane::SpinGenerator::Cell(id));
    }
}

// A steering row's id: a whole number of the game's 32 symbol ids, or -1.
int riggedId(const engine::Object* entry) {
    const auto* text = dynamic_cast<const engine::String*>(entry);
    if (text == nullptr || text->text().empty()) {
        return -1;
    }
    // strtol reports overflow through errno alone and doesn't clear it on success, so it is
    // cleared here to keep an older error from rejecting a good id. The whole text must be used up
    // as well: "31" gives 31, while "32" is out of range and "12x" stops at the x, and both give
    // -1.
    errno = 0;
    char* end = nullptr;
    const long id = std::strtol(text->text().c_str(), &end, 10);
    return errno == 0 && *end == '\0' && id >= 0 && id < 32 ? static_cast<int>(id) : -1;
}

// The mode word that leaves steering to the session state: none set, or the server's "null".
bool noModeWord(const std::string& word) {
    return word.empty() || word == "null";
}

// Starts one reel's column at the first place of its strip holding the symbol (the strip's last
// place when none does); strips are circular, so a place near the end goes on at the start.
void startColumnAt(engine::Array* grid, const engine::Dictionary* strips, int reel, int symbol) {
    using namespace kestrane::SlotEngineConstants;
    const auto* strip =
        strips != nullptr ? dynamic_cast<const engine::Array*>(strips->objectForKey(kestrane::ReelKey(reel)))
                          : nullptr;
    // Without a usable strip the column keeps the symbols that were drawn for it.
    if (strip == nullptr || strip->count() == 0 || reel >= numCols) {
        return;
    }
    const std::size_t length = strip->count();
    std::size_t start = length - 1;
    for (std::size_t place = 0; place < length; ++place) {
        if (cellId(strip->objectAt(place)) == symbol) {
            start = place;
            break;
        }
    }
    // Cells are stored row by row. With 5 columns, reel 3 fills cells 3, 8 and 13 for the first
    // three rows; on a strip of 30 places with the symbol at place 29, those cells take places 29,
    // 0 and 1.
    for (int row = 0; row < numRows; ++row) {
        setCell(grid, static_cast<std::size_t>(row * numCols + reel),
                cellId(strip->objectAt((start + static_cast<std::size_t>(row)) % length)));
    }
}
}  // namespace

GenericGlimmerhallMachine::GenericGlimmerhallMachine(const std::string& machineName)
    : GenericSlotMachine(machineName) {}

// Null when the simulator in use is absent or of another class, so callers have to check the
// result as Draw does.
CustomReelTweener* GenericGlimmerhallMachine::GetCustomReelTweener() const {
    return dynamic_cast<CustomReelTweener*>(reelStripSimulator);
}

void GenericGlimmerhallMachine::Play(const std::string& sound) {
    PlaySoundEffectSimple(sound, false);
}

// ---- Life cycle ----

void GenericGlimmerhallMachine::LoadCustomReelTweener() {
    // Installed before the line animation, because LoadCustomLineAnimation sets that animation on
    // reelStripSimulator.
    SetCustomReelStripTweener(new CustomReelTweener(getSkinFolder()));
}

void GenericGlimmerhallMachine::LoadCustomLineAnimation() {
    auto* line = new CustomLine();
    line->UseElementColour();
    reelStripSimulator->SetCustomLineAnimation(line);
    // Gives up the creator's reference; from here the line animation lives by the reference the
    // simulator holds.
    line->release();
}

void GenericGlimmerhallMachine::LoadContent() {
    // The counters below restart with each load, while coinsSpent and coinsWon are read back from
    // the stored settings. The ratio ApplyNewPlayerAssist tests therefore spans sessions and not
    // just this visit.
    skipLevelUpPopup = false;
    autoSpinsPlayed = 0;
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    coinsSpent = settings->getLong(kCoinsSpentKey, 0);
    coinsWon = settings->getLong(kCoinsWonKey, 0);
    std::fill(std::begin(bonusSymbolHitCounts), std::end(bonusSymbolHitCounts), 0);
    fireBonusSymbolsLanded = iceBonusSymbolsLanded = 0;
    LoadCustomReelTweener();
    tutorialShown = false;
    LoadCustomLineAnimation();
    userCoins = user()->getCoins();
    // Bounds, both included, of the symbol ids that ReelStopAction considers for experience and
    // for the bonus machines' achievement counts.
    xpSymbolFirst = 0;
    xpSymbolLast = 4;
    HUD::GetInstance()->SetCurrentScreen(ScreenMachine);
    GenericSlotMachine::LoadContent();
    // A refused machine skips the rest of the setup, including the custom evaluator and the
    // activity logging. Update tests the same condition and does nothing for it.
    if (IsRefused()) {
        // The skin loader tore its elements down with the refusal.
        winLabel = lastWinLabel = messageLabel = lineWinLabel = nullptr;
        winLineDisplay = nullptr;
        return;
    }
    char sound[48];
    // Sound files are numbered one above the type's value, so a type with value 0 plays
    // stage_selection_1.wav.
    std::snprintf(sound, sizeof sound, "stage_selection_%d.wav",
                  static_cast<int>(GameUtils::GetInstance()->getCurrentMachineType()) + 1);
    Play(sound);
    // These engine values are shared and not held per machine, so they have to be set again at
    // each load. HandleCheats reads the free-spin minimum when it places its scatter symbols.
    kestrane::SlotEngineConstants::minSymbolsForFreespin = 4;
    kestrane::SlotEngineConstants::numSymbolsForBonus = 4;
    // The game's bonuses are played (and simulated) for real: no stand-in pay for a bonus result.
    kestrane::SlotEngineConstants::bonusPayoutFactor = 0;
    kestrane::SlotEngineConstants::winAnimDuration = 70;
    lumora::LMRLoadingScreen::GetInstance()->delegate = nullptr;
    UpdatePossibleBetAmounts();
    user()->SetSessionActivity();
    // Free-spin mode logs no activity start here and no end in UnloadContent. The two tests must
    // stay alike or the starts and ends would no longer pair up.
    if (!isFreeSpinMode) {
        AnalyticManager::GetInstance()->LogActivityStart(getSlotMachineName());
    }
    addDisplayChild(kestrane::MiscAdapter::GetInstance()->GetVersionLabel());
    SetCustomEvaluator(new CustomEvaluator());
    isRigRunning = false;
    rigNumSpins = 0;
    winningsCredited = false;
    isCountingWin = false;
    winCountStep = winCountShown = 0;
    // No real count is -1, so the first call of ShowCountedWin sees a change and writes its texts,
    // even for a count of 0.
    countedTextShown_ = -1;
}

void GenericGlimmerhallMachine::UnloadContent() {
    // A result not yet credited reaches the record before the machine goes.
    CreditPendingWinnings();
    if (!isFreeSpinMode) {
        AnalyticManager::GetInstance()->LogActivityEnd(getSlotMachineName());
    }
    GenericSlotMachine::UnloadContent();
    engine::AudioEngine::instance().stopAllEffects();
    engine::AudioEngine::instance().stopBackgroundMusic();
    spinButtonAnimationPath.clear();
    // The labels are borrowed pointers to display objects. Clearing them makes later text updates
    // do nothing instead of reaching objects the unload has dropped.
    winLabel = lastWinLabel = messageLabel = lineWinLabel = nullptr;
    winLineDisplay = nullptr;
}

// ---- Bets ----

void GenericGlimmerhallMachine::UpdatePossibleBetAmounts() {
    // Rebuilds the bet choices from the current balance. The list goes in first, then the default
    // bet and the line count are forced, and UpdateBetValues comes last so that it works from the
    // new values.
    GameData* data = GameData::GetInstance();
    const long long balance = user()->getCoins();
    std::vector<std::int32_t> bets;
    if (const engine::Array* list = data->GetBetAmountsforBalance(balance)) {
        for (const engine::Object* entry : *list) {
            const auto* text = dynamic_cast<const engine::String*>(entry);
            // An entry that is not text still takes a place, as 0, so the positions in the list
            // don't shift. Without a list the bet data receives a count of zero.
            bets.push_back(text != nullptr ? text->intValue() : 0);
        }
    }
    // The bet data holds at most 30 options and keeps the first of a longer list.
    slotMachineDataManager->SetBetValues(bets.data(), static_cast<int>(bets.size()));
    const int defaultBet = data->GetDefaultBetAmount(balance);
    slotMachineDataManager->ForceSetCurrentBet(defaultBet);
    slotMachineDataManager->ForceSetCurrentBetLines(kLinesPlayed);
    UpdateBetValues();
    engine::log(engine::LogPriority::Debug, kTag, "%d", defaultBet);
}

// ---- Frame step and drawing ----

void GenericGlimmerhallMachine::Update(std::int64_t milliseconds) {
    if (IsRefused()) {
        return;  // it leaves the stack at the next step
    }
    GameUtils* state = GameUtils::GetInstance();
    // The tutorial also marks the default-bet popup as shown, which keeps the branch below from
    // opening that popup as well. Its callback is Spin, and the first-user mode is set right after
    // the tutorial is added so that it is in place when that spin comes.
    if (state->getTutorialActive() && !tutorialShown) {
        state->setDefaultBetPopupShown(true);
        tutorialShown = true;
        auto* tutorial = new TutorialScreen(kTutorialStep);
        tutorial->SetCallbackTargetAndFunction(this, &GenericGlimmerhallMachine::Spin);
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(tutorial);
        SetRigMode(kFirstUserMode, GameUtils::RigFirstUser);
    } else if (!kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive &&
               !state->getDefaultBetPopupShown()) {
        state->setDefaultBetPopupShown(true);
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
            new DefaultBetUIPopUp(static_cast<int>(slotMachineDataManager->GetTotalBet())));
    }
    if (isTestMode && winLabel != nullptr) {
        char text[96];
        // The ratio is coins won over coins spent: 950 won on 1,000 spent shows 0.95. The spin
        // count is in whole thousands, so 1,000,000 planned spins with 250,000 remaining show as
        // 750 k.
        const float rtp = static_cast<float>(testCoinsWon) / static_cast<float>(testCoinsSpent);
        std::snprintf(text, sizeof text, "Spins: %lld k RTP: %f",
                      static_cast<long long>((testSpinTotal - testSpinsRemaining) / 1000),
                      static_cast<double>(rtp));
        winLabel->SetText(text);
    }
    // The base step runs before the tests below, so the HUD and the buttons follow the spin state
    // reached in this frame and not the one before.
    GenericSlotMachine::Update(milliseconds);
    HUD* hud = HUD::GetInstance();
    hud->Update();
    StepWinCounter();
    // Returning here also leaves the message field alone, which is why the good-luck text stays up
    // while the reels turn. Outside spinning and free spins the last line of this method clears it
    // in each frame.
    if (spinCycleState == kestrane::Spinning || isFreeSpinMode) {
        hud->DisableHUD(true);
        DisableAllButtonsExceptSpin();
        return;
    }
    // During auto spin or while a result is shown, the HUD and buttons are neither enabled nor
    // disabled. They keep the locked look of the spin, so they don't flicker between two automatic
    // spins.
    if (!isAutoSpinOn && spinCycleState != kestrane::ShowingResult) {
        hud->DisableHUD(false);
        EnableAllButtonsExceptSpin();
    }
    setLabelText(messageLabel, "");
}

void GenericGlimmerhallMachine::Draw() {
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    const CustomReelTweener* reels = GetCustomReelTweener();
    // The camera offset is meant for the machine alone. Both values are saved and put back before
    // PostMachineDraw and the HUD, which would otherwise be drawn shifted; without a custom
    // tweener the offset is zero.
    const engine::Point offset = reels != nullptr ? reels->GetOrientationValues() : engine::Point{};
    const float cameraX = settings->getCameraX();
    const float cameraY = settings->getCameraY();
    settings->setCameraX(offset.x);
    settings->setCameraY(offset.y);
    GenericSlotMachine::Draw();
    settings->setCameraX(cameraX);
    settings->setCameraY(cameraY);
    PostMachineDraw();
    HUD::GetInstance()->Draw();
}

// ---- Touches and buttons ----

void GenericGlimmerhallMachine::HandleTouchAtX(int x, int y) {
    HUD::GetInstance()->HandleTouchStart(x, y);
    GenericSlotMachine::HandleTouchAtX(x, y);
    // The start point is kept for the swipe test in HandleTouchEndAtX. The state is read after the
    // base class has handled the touch.
    if (spinCycleState == kestrane::Idle && !isTestMode) {
        touchStartPoint = {static_cast<float>(x), static_cast<float>(y)};
    }
}

void GenericGlimmerhallMachine::HandleTouchMoveAtX(int x, int y) {
    HUD::GetInstance()->HandleTouchMove(x, y);
    GenericSlotMachine::HandleTouchMoveAtX(x, y);
}

void GenericGlimmerhallMachine::HandleTouchEndAtX(int x, int y) {
    HUD::GetInstance()->HandleTouchEnd(x, y);
    GenericSlotMachine::HandleTouchEndAtX(x, y);
    // A vertical swipe of at least 100 points spins the idle machine.
    if (spinCycleState == kestrane::Idle && !isTestMode &&
        std::fabs(touchStartPoint.x - static_cast<float>(x)) < static_cast<float>(kSwipeMaxDrift) &&
        touchStartPoint.y - static_cast<float>(y) >= static_cast<float>(kSwipeMinRise)) {
        SpinButtonAction();
    }
}

void GenericGlimmerhallMachine::HandleBackButton() {
    HUD::GetInstance()->OnBackButtonClick();
}

void GenericGlimmerhallMachine::BetButtonAction() {
    // The bet may not change while free spins or auto spins are running on it, nor while touches
    // are switched off.
    if (isFreeSpinMode || !touchState || isAutoSpinOn) {
        return;
    }
    slotMachineDataManager->SetBetAmountPerLine();
    UpdateBetValues();
    reelStripSimulator->StopDisplayingAnimations();
    AnalyticManager::GetInstance()->TrackBetButtonTap(getSlotMachineName());
}

void GenericGlimmerhallMachine::LineButtonAction() {
    if (isFreeSpinMode || !touchState || isAutoSpinOn) {
        return;
    }
    slotMachineDataManager->SetBetLines();
    UpdateBetValues();
    // Restarts the countdown that shows the selected lines. The win animations are stopped next so
    // that the old result's lines don't mix with the selection.
    selectedLinesCountdown = selectedLinesDisplayFrames;
    reelStripSimulator->StopDisplayingAnimations();
    AnalyticManager::GetInstance()->TrackLinesButtonTap(getSlotMachineName());
}

void GenericGlimmerhallMachine::BetMaxButtonAction() {
    UpdatePossibleBetAmounts();
    if (isFreeSpinMode || !touchState || isAutoSpinOn) {
        return;
    }
    // The options were rebuilt from the current balance at the top of this method, so the maximum
    // taken here belongs to that balance and not to the one at load time.
    slotMachineDataManager->SetMaxBetForCurrentBetAmount();
    slotMachineDataManager->SetMaxBetAmount();
    UpdateBetValues();
    AnalyticManager::GetInstance()->TrackBetMaxButtonTap(getSlotMachineName());
}

void GenericGlimmerhallMachine::PayTableButtonAction() {
    AnalyticManager::GetInstance()->TrackPayTableButtonTap(getSlotMachineName());
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new PayTableScreen(getSlotMachineName()));
}

void GenericGlimmerhallMachine::SpinButtonAction() {
    // Has to be tested before the base action, which may start the spin and leave the idle state.
    // The count restarts here and takes in this spin at the end of the method, once isAutoSpinOn
    // is up to date.
    if (isAutoSpinArmed && spinCycleState == kestrane::Idle) {
        AnalyticManager::GetInstance()->TrackAutoSpinStarted(getSlotMachineName());
        autoSpinsPlayed = 0;
    }
    setLabelText(lastWinLabel, "");
    GenericSlotMachine::SpinButtonAction();
    HandleSpinButtonTextureChanges();
    AnalyticManager::GetInstance()->TrackSpinButtonTap(getSlotMachineName());
    if (isAutoSpinOn) {
        ++autoSpinsPlayed;
    }
}

void GenericGlimmerhallMachine::HandleSpinButtonLongPress() {
    const bool wasOn = isAutoSpinOn;
    GenericSlotMachine::HandleSpinButtonLongPress();
    // Comparing the flag before and after the base call picks out the press that ended auto spin.
    // The other two tests limit the report to a run with a count of -1 that is stopped while the
    // reels are turning.
    if (wasOn && !isAutoSpinOn && autoSpinCount == -1 && spinCycleState == kestrane::Spinning) {
        AnalyticManager::GetInstance()->TrackAutoSpinStopped(getSlotMachineName(), autoSpinsPlayed);
        autoSpinsPlayed = 0;
    }
}

void GenericGlimmerhallMachine::SetSpinButtonLook(const char* suffix, int frame,
                                                  kestrane::ButtonStates state) {
    kestrane::SlotsButton* button = getSpinButton();
    if (button == nullptr) {
        return;
    }
    // The animation name is the folder found by LoadGameElement plus the suffix. The frame is set
    // after the animation is started so that the frame chosen here is the one on show.
    button->PlayAnimationWithName(spinButtonAnimationPath + suffix, 0.0f);
    button->SetFrame(frame);
    button->setCurrentState(state);
}

void GenericGlimmerhallMachine::HandleSpinButtonTextureChanges() {
    // The order of the tests matters. Auto and free spins come first because they also pass
    // through the spinning state, where they must keep their own look. A spin that can still be
    // stopped shows the stop button, and after a quick stop the button is disabled. In the other
    // states, such as showing a result or popups, the last look stays.
    if (isAutoSpinOn || isFreeSpinMode) {
        SetSpinButtonLook("/AutoSpinButton", 1, kestrane::ButtonEnabled);
        keepScreenAwake(true);
    } else if (spinCycleState == kestrane::Spinning && !reelStripSimulator->getIsQuickStop()) {
        SetSpinButtonLook("/StopButton", 0, kestrane::ButtonEnabled);
    } else if (spinCycleState == kestrane::Spinning) {
        SetSpinButtonLook("/spin_button", 0, kestrane::ButtonDisabled);
    } else if (spinCycleState == kestrane::Idle) {
        SetSpinButtonLook("/spin_button", 0, kestrane::ButtonEnabled);
        keepScreenAwake(false);
    }
}

// Gives the button its idle look whatever the spin state is, without the tests of
// HandleSpinButtonTextureChanges.
void GenericGlimmerhallMachine::HandleWildButtonChange() {
    SetSpinButtonLook("/spin_button", 0, kestrane::ButtonEnabled);
    keepScreenAwake(false);
}

void GenericGlimmerhallMachine::SetButtonsExceptSpin(kestrane::ButtonStates state) {
    engine::Array* buttons = getInteractiveObjects();
    if (buttons == nullptr) {
        return;
    }
    const kestrane::SlotsButton* spin = getSpinButton();
    for (engine::Object* entry : *buttons) {
        // The cast is unchecked, so the list of interactive objects must hold nothing but
        // SlotsButton objects. LoadGameElement keeps to this by adding just the buttons it makes.
        auto* button = static_cast<kestrane::SlotsButton*>(entry);
        // A button under a touch keeps its held look until the touch ends.
        if (button == spin || button->getCurrentState() == state ||
            (state == kestrane::ButtonEnabled && button->IsTouched())) {
            continue;
        }
        button->setCurrentState(state);
    }
}

void GenericGlimmerhallMachine::EnableAllButtonsExceptSpin() {
    SetButtonsExceptSpin(kestrane::ButtonEnabled);
}

void GenericGlimmerhallMachine::DisableAllButtonsExceptSpin() {
    SetButtonsExceptSpin(kestrane::ButtonDisabled);
}

// ---- The spin and its coins ----

void GenericGlimmerhallMachine::UpdateUserCoinBalance() {
    User* record = user();
    // The charge is the gap between the record and the machine's own balance. With 10,000 in the
    // record and 9,800 in userCoins it is 200, and adding -200 brings the record down to 9,800.
    const std::int64_t charge = record->getCoins() - userCoins;
    // A test-mode spin charges nothing, so it reports no coins spent.
    if (record->getCoins() != userCoins && !isTestMode) {
        AnalyticManager::GetInstance()->LogSink("spin", charge);
    }
    record->setTotalSpin(record->getTotalSpin() + 1);
    if (!isTestMode) {
        record->SetSpinValues();
        record->AddCoins(-charge);
    }
}

void GenericGlimmerhallMachine::Spin() {
    // The earlier win must be in the record before the balance is copied on the next line.
    // Otherwise userCoins would start too low, and the charge worked out from it would take that
    // win away again.
    CreditPendingWinnings();
    userCoins = user()->getCoins();
    GenericSlotMachine::Spin();
    if (!isTestMode) {
        setLabelText(winLabel, "");
        setLabelText(messageLabel, kGoodLuck);
        // The bonus hit sounds are numbered within one spin, so both counts go back to zero before
        // the reels begin to stop.
        fireBonusSymbolsLanded = iceBonusSymbolsLanded = 0;
    }
    // Comes after the base spin, so the count it compares includes what the base class has
    // recorded by then.
    EndSteeringWhenDone();
}

void GenericGlimmerhallMachine::SpinCompleted() {
    // The engine's step except that the music plays on and a free spin shows its own win.
    ObserveSpinCompleted(false);
    // Without a result there is nothing to show, credit or steer by, so the remaining steps are
    // skipped.
    if (lastSpinResult == nullptr) {
        return;
    }
    if (lastSpinResult->totalWin <= 0) {
        winningsCredited = true;  // nothing to credit
    }
    ShowSpinResult(FreeSpinWinShown::ThisSpin);
    SteerAfterResult();
}

// Picks the sound and the kind of popup from the win as a multiple of the total bet. At a bet of
// 100, a win of 2,500 gives 2,500 / 25 = 100 and takes the first row; 2,499 gives 99 there but 124
// in the row for 20; 799 falls below the last row and gets no sound. Dividing the win, rather than
// multiplying the bet, can't overflow.
GenericGlimmerhallMachine::Celebration GenericGlimmerhallMachine::CelebrationFor(std::int64_t win,
                                                                                 std::int64_t totalBet) {
    // Whole multiples in 64 bits: a float misjudges wins beyond 2^24 coins.
    static constexpr struct {
        std::int64_t multiple;
        bool bigWin;
        const char* sound;
    } kTable[] = {{25, true, "2a_big_mix.wav"}, {20, true, "1a_big_mix.wav"}, {18, false, "1a_mix_b.wav"},
                  {16, false, "1a_mix_c.wav"},  {14, false, "2a_mix_a.wav"},  {12, false, "2a_mix_b.wav"},
                  {10, false, "2a_mix_c.wav"},  {8, false, "1a_mix_a.wav"}};
    if (win > 0 && totalBet > 0) {
        // The first matching row wins, so the rows have to run from the highest multiple down.
        // With a low row on top, each larger win would stop there.
        for (const auto& row : kTable) {
            if (win / row.multiple >= totalBet) {
                return {row.bigWin, row.sound};
            }
        }
    }
    return {false, ""};
}

void GenericGlimmerhallMachine::OnSpinCompletion() {
    // Credits first, so the balance already holds the win when the base step, the settings and the
    // popups follow.
    CreditPendingWinnings();
    GenericSlotMachine::OnSpinCompletion();
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    // What other parts queued before this result waits behind the result's own popups.
    engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
    const std::size_t earlier = queue->count();
    const std::int64_t win = lastSpinResult != nullptr ? lastSpinResult->totalWin : 0;
    if (win == 0) {
        setLabelText(lastWinLabel, "");
    }
    const Celebration celebration = CelebrationFor(win, slotMachineDataManager->GetTotalBet());
    // An empty sound means the win reached no row of the table, and then neither popup is queued.
    if (celebration.bigWin) {
        AddBigWinPopUp(celebration.sound);
    } else if (*celebration.sound != '\0') {
        AddYouWonPopup(celebration.sound);
    }
    if (!skipLevelUpPopup) {
        HUD::GetInstance()->AddLevelUpPopUp();
    }
    // Moves each earlier popup from the front to the back, once. With A and B waiting and W and L
    // added, the queue goes from A B W L to B W L A and then W L A B, so both groups keep their
    // own order. When nothing was added the loop doesn't run.
    for (std::size_t i = 0; i < earlier && queue->count() > earlier; ++i) {
        engine::Object* waiting = queue->objectAt(0);
        // The queue may hold the last reference, and removing the popup would then destroy it
        // before it is added again.
        waiting->retain();
        queue->removeObjectAt(0);
        queue->addObject(waiting);
        waiting->release();
    }
    DisplayPopUps();
}

void GenericGlimmerhallMachine::OnFreeSpinCompletion() {
    CreditPendingWinnings();
    GenericSlotMachine::OnFreeSpinCompletion();
    if (User* record = user()) {
        record->setTotalFreeSpins(record->getTotalFreeSpins() + 1);
    }
    // Goes on through the ordinary completion, so a free spin gets the same popups. The credit at
    // its start does nothing for a result already credited above.
    OnSpinCompletion();
}

void GenericGlimmerhallMachine::AddBigWinPopUp(const std::string& sound) {
    const std::int64_t win = lastSpinResult != nullptr ? lastSpinResult->totalWin : 0;
    AnalyticManager::GetInstance()->TrackBigWinAwarded(getSlotMachineName(), win);
    kestrane::MiscAdapter::GetInstance()->VibrateDevice();
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    if (!settings->getBool(kRateUsShownKey, false)) {
        // The prompt comes due at every fifth big win until it has been answered.
        int count = settings->getInt(kBigWinCountKey);
        // Starting from 0, the stored count goes 1, 2, 3, 4 over four big wins. The fifth finds 4,
        // sets it back to 0 and marks the prompt as due.
        if (count <= 3) {
            ++count;
        } else {
            count = 0;
            settings->setBool(true, kRateUsActiveKey);
        }
        settings->setInt(count, kBigWinCountKey);
    }
    engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
    auto* popup = new BigWinPopUp(win, sound, !isFreeSpinMode);
    queue->addObject(popup);
    popup->release();
    // The prompt is queued behind the big win popup, and the mark is cleared at once so that the
    // next big win doesn't queue it again.
    if (settings->getBool(kRateUsActiveKey, false)) {
        auto* prompt = new RateUsScreen();
        queue->addObject(prompt);
        prompt->release();
        settings->setBool(false, kRateUsActiveKey);
    }
}

void GenericGlimmerhallMachine::AddYouWonPopup(const std::string& sound) {
    const std::int64_t win = lastSpinResult != nullptr ? lastSpinResult->totalWin : 0;
    AnalyticManager::GetInstance()->TrackSuperWinAwarded(getSlotMachineName(), win);
    kestrane::MiscAdapter::GetInstance()->VibrateDevice();
    // Shares the queue with the big win popup, but a result gets one or the other because
    // OnSpinCompletion chooses between them.
    auto* popup = new YouWonPopUp(win, sound, YouWonPlain, false);
    GameUtils::GetInstance()->getPopupQueue()->addObject(popup);
    popup->release();
}

void GenericGlimmerhallMachine::DisplayPopUps() {
    engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
    if (queue == nullptr || queue->count() == 0) {
        return;
    }
    // Opens a single popup and leaves the rest queued; OnPopUpDismissed calls back here for the
    // next. The separate state keeps the machine from counting as idle meanwhile, so a swipe can't
    // start a spin.
    spinCycleState = ShowingPopups;
    // The cast is unchecked, so whatever is put in the popup queue has to be a game screen.
    auto* screen = static_cast<lumora::LMRGameScreen*>(queue->objectAt(0));
    screen->retain();  // the screen stack takes this reference over
    queue->removeObjectAt(0);
    // The callback that carries the queue on belongs to PopUp. A screen of another class opens
    // without it and doesn't report back here.
    if (auto* popup = dynamic_cast<PopUp*>(screen)) {
        popup->SetCallbackTargetAndFunction(this, &GenericGlimmerhallMachine::OnPopUpDismissed);
    }
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(screen);
}

void GenericGlimmerhallMachine::OnPopUpDismissed() {
    engine::Array* queue = GameUtils::GetInstance()->getPopupQueue();
    if (queue != nullptr && queue->count() > 0) {
        DisplayPopUps();
        return;
    }
    // Reached when the queue is empty. Free-spin mode goes back to its result state so that the
    // run can continue, while normal play becomes idle and the spin button is given the matching
    // look.
    if (isFreeSpinMode) {
        spinCycleState = kestrane::FreeSpinResult;
    } else {
        spinCycleState = kestrane::Idle;
        HandleSpinButtonTextureChanges();
    }
    // A waiting free-spin run goes on with its next spin in the next frame.
    stateCountdown = 0;
}

void GenericGlimmerhallMachine::HandleOutOfCoinsFlow() {
    setLabelText(messageLabel, "Out Of Coins");
    engine::log(engine::LogPriority::Debug, kTag, "Net user balance : %lld",
                static_cast<long long>(userCoins));
    const kestrane::SlotMachineDataManager* data = slotMachineDataManager;
    // The product of the first bet option and the last line option. With 10 and 20 it is 200: a
    // balance of 150 stays "Out Of Coins" and 500 becomes "Low on Coins". An empty option list
    // gives 0, so a positive balance then counts as low.
    const std::int64_t low =
        data->betAmountOptions.empty() || data->betLineOptions.empty()
            ? 0
            : static_cast<std::int64_t>(data->betAmountOptions.front()) * data->betLineOptions.back();
    OOCScreenType type = OutOfCoinsOffer;
    if (low < userCoins) {
        setLabelText(messageLabel, "Low on Coins");
        type = LowOnCoinsOffer;
    }
    const User* record = user();
    const int purchases = record != nullptr ? record->getMonetizationCount() : 0;
    lumora::LMRScreenManager* screens = lumora::EngineUtils::GetInstance()->screenManager;
    const kestrane::LTEMEventVO* event = GameUtils::GetInstance()->currentLTEvent;
    // Each branch leaves the method, so one screen opens at most. The event offer goes to players
    // without purchases, the purchase screen to those with some when the game data asks for it,
    // and the remaining cases get the out-of-coins screen.
    if (purchases <= 0 && event != nullptr && event->getInAppOfferVO() != nullptr &&
        event->getInAppOfferVO()->GetOfferType() == 1) {
        auto* offer = new NPSPopUp();
        offer->SetCallbackTargetAndFunction(this, &GenericGlimmerhallMachine::OnNPSPopupDismissed);
        screens->AddScreen(offer);
        return;
    }
    if (purchases > 0 && GameData::GetInstance()->ShouldShowOOCPurchaseCartSpender()) {
        screens->AddScreen(new PurchaseScreen(CoinsPanel, ""));
        return;
    }
    screens->AddScreen(new OutOfCoinsScreen(type));
}

// Called from the start of a spin, both completions and the unload, because play can move on
// before a win line has been shown. The flag makes repeated calls harmless, and test mode leaves
// before touching the balance.
void GenericGlimmerhallMachine::CreditPendingWinnings() {
    if (winningsCredited || lastSpinResult == nullptr || isTestMode) {
        return;
    }
    if (lastSpinResult->totalWin > 0) {
        // Before its result step the bet data still holds the previous spin's amount.
        slotMachineDataManager->SetWinningAmount(lastSpinResult->totalWin);
        DisplayWinnings();
    }
    winningsCredited = true;
}

// ---- Reel stops ----

void GenericGlimmerhallMachine::ReelStopAction(int reel) {
    using namespace kestrane::SlotEngineConstants;
    Play("reel_stop_click.wav");
    // The column test comes first so that the last reel doesn't ask about a reel beyond the grid.
    // A quick stop plays no anticipation sound.
    if (reel < numCols - 1 && reelStripSimulator->IsReelAnticipated(reel + 1) &&
        !reelStripSimulator->getIsQuickStop()) {
        Play("anticipation.wav");
    }
    const bool bonusMachine = kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive;
    const GameUtils::elementType element = GameUtils::GetInstance()->getCurrentElementType();
    char sound[64];
    for (int r = 0; r < numRows; ++r) {
        // Row by row index: with 5 columns, row 2 of reel 3 is cell 13. A cell beyond the grid or
        // without a boxed number becomes -1, which lies below xpSymbolFirst and earns nothing.
        const std::size_t cell = static_cast<std::size_t>(r * numCols + reel);
        const auto* box = cell < spinResultGrid->count()
                              ? dynamic_cast<const lumora::BoxedNumber<int>*>(spinResultGrid->objectAt(cell))
                              : nullptr;
        const int id = box != nullptr ? box->getValue() : -1;
        if (id == symWild || id == GameUtils::_symIceBonus || id == GameUtils::_symFireBonus) {
            reelStripSimulator->SetTargetSymbol(id, reel, r, 1.5f, 0.01f);
            if (id == GameUtils::_symFireBonus) {
                // The count goes up before it is used, so the first fire bonus symbol of a spin
                // plays file 1 and the second file 2. Ice symbols are counted apart in the same
                // way.
                std::snprintf(sound, sizeof sound, "fire_bonus_symbol_hit_%d.wav", ++fireBonusSymbolsLanded);
                Play(sound);
            } else if (id == GameUtils::_symIceBonus) {
                std::snprintf(sound, sizeof sound, "ice_bonus_symbol_hit_%d.wav", ++iceBonusSymbolsLanded);
                Play(sound);
            } else if (reel == 3) {
                Play("bear_symbol_hit.wav");
            } else if (reel == 1) {
                Play("bird_symbol_hit_n_randomwild_bird_crash.wav");
            }
            // Wild and bonus symbols are finished here and never reach the experience rules below.
            continue;
        }
        if (id < xpSymbolFirst || id > xpSymbolLast) {
            continue;
        }
        // On ordinary machines the player's element decides: fire counts symbols 0, 1 and 3, and
        // ice counts 0, 2 and 4. A bonus machine counts the whole range whatever the element.
        const bool counts = bonusMachine ||
                            (element == GameUtils::ElementFire && (id == 0 || id == 1 || id == 3)) ||
                            (element == GameUtils::ElementIce && (id == 0 || id == 2 || id == 4));
        if (!counts) {
            continue;
        }
        if (bonusMachine) {
            // Testing for exactly 6 unlocks the achievement once per load; the count then runs
            // past 6 without repeating it. Cells are counted one by one, so several in the same
            // reel each add to it.
            if (id >= 0 && id < kBonusSymbolKinds && ++bonusSymbolHitCounts[id] == 6) {
                user()->SetAchievementUnlock(kSymbolAchievements[id]);
            }
            continue;
        }
        // The symbol's place on screen is passed along, so the HUD knows where the hit happened.
        const engine::Point at = reelStripSimulator->GetPositionOfSymbol(r * numCols + reel);
        HUD::GetInstance()->OnHitXPIncrimentSymbol(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    if (reel == kExperienceReel) {
        // The longest run equals the number of columns when a win reaches across the whole grid.
        // It is tested at this one reel so that the unlock is asked for once per spin.
        if (lastSpinResult != nullptr && lastSpinResult->longestWinRun == numCols) {
            user()->SetAchievementUnlock("ach_022");
        }
        // Free spins add no experience for the bet.
        if (!isFreeSpinMode) {
            HUD::GetInstance()->XPIncrimentOnSpin(static_cast<int>(slotMachineDataManager->GetTotalBet()));
            HUD::GetInstance()->CalculateProgressFactors();
        }
    }
}

// ---- Outcome steering ----

void GenericGlimmerhallMachine::PostSpinGeneration() {
    // Simulated spins stay out of steering and out of the stored totals. In normal play the cheat
    // goes first and the assist second, so where both write to reel 1 the assist's symbols remain.
    if (isTestMode) {
        return;
    }
    HandleCheats();
    ApplyNewPlayerAssist();
    // Every evaluation pass counts, free spins and a rigged spin's second pass included.
    coinsSpent += slotMachineDataManager->GetTotalBet();
    lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(coinsSpent), kCoinsSpentKey);
}

// Replaces the symbols of reel 1 on the creation machine when the recorded total of spins is 0, 6,
// 12, 18 or 24 and the player's return so far is below 1.2. For example, 1,100 won on 1,000 spent
// is 1.1 and goes on, while 1,300 won is 1.3 and leaves the grid as drawn.
void GenericGlimmerhallMachine::ApplyNewPlayerAssist() {
    using namespace kestrane::SlotEngineConstants;
    const long long totalSpin = user()->getTotalSpin();
    if (totalSpin > 29 || totalSpin % 6 != 0 ||
        GameUtils::GetInstance()->getCurrentMachineType() != GameUtils::TypeCreation) {
        return;
    }
    // The sequence serves four rows at four offsets; a taller grid would read past it.
    constexpr int kSequenceLength = static_cast<int>(sizeof kAssistSequence / sizeof kAssistSequence[0]);
    // The highest index read is the last row plus the largest offset, 2 * (numRows - 1). For four
    // rows that is 3 + 3 = 6. At least two columns are needed because the loop writes to the
    // second one.
    if (numRows < 1 || 2 * (numRows - 1) >= kSequenceLength || numCols < 2) {
        return;
    }
    // Nothing spent yet would mean a division by zero, so the assist waits until an earlier spin
    // has been added to coinsSpent.
    if (coinsSpent == 0 || !(static_cast<float>(coinsWon) / static_cast<float>(coinsSpent) < 1.2f)) {
        return;
    }
    const int offset = engine::Random::rand().next() % numRows;
    const std::size_t cells = spinResultGrid->count();
    // Starts at cell 1 and steps by one row, so with 5 columns it visits cells 1, 6, 11 and 16.
    // Dividing the cell by 5 gives rows 0 to 3, and with an offset of 2 those rows take sequence
    // entries 2 to 5.
    for (std::size_t cell = 1; cell < cells; cell += static_cast<std::size_t>(numCols)) {
        setCell(spinResultGrid, cell, kAssistSequence[static_cast<int>(cell) / numCols + offset]);
    }
}

void GenericGlimmerhallMachine::HandleCheats() {
    using namespace kestrane::SlotEngineConstants;
    GameUtils* state = GameUtils::GetInstance();
    const GameUtils::cheatTypes cheat = state->getCurrentCheatType();
    // Cleared before it is applied, so a cheat is used up by one result even on a machine type
    // where it has no effect.
    state->setCurrentCheatType(GameUtils::CheatNone);
    const int type = static_cast<int>(state->getCurrentMachineType());
    const engine::Dictionary* strips = slotMachineDataManager->getReelValues();
    constexpr int kFireReel = 1;
    constexpr int kIceReel = 3;
    switch (cheat) {
        case GameUtils::CheatFireWild:
            startColumnAt(spinResultGrid, strips, kFireReel, symWild);
            break;
        case GameUtils::CheatIceWild:
            // The tests with >= rely on the order of the values in machineTypes. Reordering that
            // enum would change which machines accept a cheat.
            if (type >= GameUtils::TypeCooldown) {
                startColumnAt(spinResultGrid, strips, kIceReel, symWild);
            }
            break;
        case GameUtils::CheatBothWilds:
            if (type >= GameUtils::TypeCooldown) {
                startColumnAt(spinResultGrid, strips, kFireReel, symWild);
                startColumnAt(spinResultGrid, strips, kIceReel, symWild);
            }
            break;
        case GameUtils::CheatFireBonus:
        case GameUtils::CheatIceBonus:
        case GameUtils::CheatJackpotWin: {
            // The fire bonus applies from one type upward, the ice bonus from another, and the
            // jackpot to a single type. The jackpot uses symbol 0, where the bonuses use their own
            // symbols.
            const bool applies = cheat == GameUtils::CheatFireBonus  ? type >= GameUtils::TypeRuvirozuv
                                 : cheat == GameUtils::CheatIceBonus ? type >= GameUtils::TypeIceAge
                                                                     : type == GameUtils::TypeRuvirozuv;
            const int symbol = cheat == GameUtils::CheatFireBonus  ? GameUtils::_symFireBonus
                               : cheat == GameUtils::CheatIceBonus ? GameUtils::_symIceBonus
                                                                   : 0;
            // Each reel is started at the symbol, so it stands in the top row of each column whose
            // strip holds it.
            for (int reel = 0; applies && reel < numCols; ++reel) {
                startColumnAt(spinResultGrid, strips, reel, symbol);
            }
            break;
        }
        case GameUtils::CheatScatterBonus:
            if (type == GameUtils::TypeTransformation) {
                // Fills cells from 0 on, which is the top row from the left. With the minimum of 4
                // that LoadContent sets, cells 0 to 3 are written.
                for (int cell = 0; cell < minSymbolsForFreespin; ++cell) {
                    setCell(spinResultGrid, static_cast<std::size_t>(cell), symFreeSpin);
                }
            }
            break;
        case GameUtils::CheatNone:
            break;
    }
}

void GenericGlimmerhallMachine::GenerateRiggedReels() {
    using namespace kestrane::SlotEngineConstants;
    int grids[kRiggedGridCount][kRiggedGridCells];
    // Each grid starts from the default, so a row that gives fewer ids than there are places keeps
    // valid symbols in the rest.
    for (auto& grid : grids) {
        std::copy(std::begin(kDefaultRiggedGrid), std::end(kDefaultRiggedGrid), std::begin(grid));
    }
    const int type = GameUtils::GetInstance()->getActiveRigType();
    if (type == GameUtils::RigNone) {
        return;
    }
    const kestrane::SuperChargedReelsVO* row =
        GameData::GetInstance()->getRigValues(getSlotMachineName(), type - 1);
    if (row == nullptr || row->rigActive == 0 || row->reelCount <= 0 || row->reelStrips == nullptr ||
        row->reelStrips->count() == 0) {
        return;
    }
    // A count beyond the table or beyond the grids given counts as the smaller.
    const int count =
        std::min({row->reelCount, kRiggedGridCount, static_cast<int>(row->reelStrips->count())});
    bool valid[kRiggedGridCount];
    for (int i = 0; i < count; ++i) {
        // Validity is kept per grid, so one bad id spoils its own grid and not the others. A grid
        // entry that is no array gives no ids and stays the valid default, while ids past the last
        // place are ignored.
        valid[i] = true;
        const auto* ids =
            dynamic_cast<const engine::Array*>(row->reelStrips->objectAt(static_cast<std::size_t>(i)));
        const std::size_t given = ids != nullptr ? std::min<std::size_t>(ids->count(), kRiggedGridCells) : 0;
        for (std::size_t place = 0; place < given; ++place) {
            const int id = riggedId(ids->objectAt(place));
            valid[i] = valid[i] && id >= 0;
            grids[i][place] = id;
        }
    }
    // The draw covers bad grids as well. With three grids of which one is bad, a draw that lands
    // on the bad one keeps the reels already generated instead of drawing again.
    const int chosen = engine::Random::rand().next() % count;
    if (!valid[chosen]) {
        engine::log(engine::LogPriority::Warn, kTag,
                    "rigged grid %d holds an id that is no symbol: kept the drawn grid", chosen);
        return;
    }
    // The limit is the smallest of the grid, the rows times columns in use and the table, so
    // neither side is read or written past its end.
    const std::size_t cells = std::min({spinResultGrid->count(), static_cast<std::size_t>(numRows * numCols),
                                        static_cast<std::size_t>(kRiggedGridCells)});
    for (std::size_t cell = 0; cell < cells; ++cell) {
        setCell(spinResultGrid, cell, grids[chosen][cell]);
    }
}

// Stores the mode both as the word in the player record and as the type in the session state. The
// number of spins is set before the two saves so that the saved record holds the mode and its
// spins together.
void GenericGlimmerhallMachine::SetRigMode(const char* word, int rigType) {
    User* record = user();
    record->setRigModeActive(word);
    GameUtils::GetInstance()->setActiveRigType(static_cast<GameUtils::riggingType>(rigType));
    // Without a row for this machine the steered spins stay as they were.
    if (const kestrane::SuperChargedReelsVO* row =
            GameData::GetInstance()->getRigValues(getSlotMachineName(), rigType - 1)) {
        record->setRiggedSpinsLeft(row->numSpins);
    }
    record->SaveUserDataToLocal();
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
}

void GenericGlimmerhallMachine::StartRig() {
    const int type = GameUtils::GetInstance()->getActiveRigType();
    if (type == GameUtils::RigNone) {
        return;
    }
    const kestrane::SuperChargedReelsVO* row =
        GameData::GetInstance()->getRigValues(getSlotMachineName(), type - 1);
    // Leaving here keeps isRigRunning false, so SteerAfterResult tries again after a later result.
    if (row == nullptr || row->rigActive == 0) {
        return;
    }
    User* record = user();
    kestrane::SpinRecordStore& records = Records();
    const int left = record->getRiggedSpinsLeft();
    if (left == 0) {
        records.Set(kestrane::SpinRecordStore::kSpinCount, 0);
        records.Set(kestrane::SpinRecordStore::kCoinsSpent, 0);
        records.Set(kestrane::SpinRecordStore::kCoinsWon, 0);
    }
    engine::log(engine::LogPriority::Debug, kTag, "spins : %d, left : %d, numspins:%d",
                static_cast<int>(records.Get(kestrane::SpinRecordStore::kSpinCount)), left, row->numSpins);
    // Turns the spins left into spins done, so an interrupted run goes on where it stopped. With
    // 20 in the row and 8 left, the count resumes at 12.
    const int spins = row->numSpins - left;
    engine::log(engine::LogPriority::Debug, kTag, "spins2 : %d", spins);
    records.Set(kestrane::SpinRecordStore::kSpinCount, spins);
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    // Kept in the machine because SteerAfterResult and EndSteeringWhenDone measure the running
    // count against it.
    rigNumSpins = row->numSpins;
    RigSpinResult(static_cast<float>(row->targetRTP), row->numSpins, row->frequency);
    record->SaveRigValues();
    // Set once the run is prepared. From then on SteerAfterResult no longer starts a run but
    // updates the spins left after each result.
    isRigRunning = true;
}

void GenericGlimmerhallMachine::SteerAfterResult() {
    User* record = user();
    if (noModeWord(record->getRigModeActive())) {
        const double elapsed = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime() -
                               record->getLastPurchasedTime();
        const long long bought = record->getLastPurchasedCoins();
        if (static_cast<double>(GameData::GetInstance()->GetRiggedUserPurchaseLossTimeLimit()) > elapsed &&
            record->getCoins() - record->getCoinBalanceAtPurchaseTime() > bought / 2 && bought != 0) {
            SetRigMode(kOnLossMode, GameUtils::RigOnLoss);
        }
    }
    // The word is read again: a mode set just above waits for a later result.
    if (noModeWord(record->getRigModeActive()) && !isRigRunning) {
        StartRig();
    }
    if (isRigRunning) {
        const std::int64_t counted = Records().Get(kestrane::SpinRecordStore::kSpinCount);
        // Never goes below zero: with 20 planned, a count of 12 leaves 8 and a count of 21 leaves
        // 0. Saving it after each result is what allows StartRig to resume the run later.
        record->setRiggedSpinsLeft(static_cast<int>(std::max<std::int64_t>(0, rigNumSpins - counted)));
        record->SaveRigValues();
        lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    }
}

void GenericGlimmerhallMachine::EndSteeringWhenDone() {
    const std::int64_t counted = Records().Get(kestrane::SpinRecordStore::kSpinCount);
    // The run ends when the count reaches the planned number: with 20 planned, 19 leaves it on and
    // 20 ends it. Without a running one the method changes nothing.
    if (!isRigRunning || counted < rigNumSpins) {
        return;
    }
    isRigRunning = false;
    // The word and the type are cleared together, because either one left behind would let a later
    // result begin steering again. The three counters go back to zero so that the next run doesn't
    // inherit them.
    user()->setRigModeActive("");
    GameUtils::GetInstance()->setActiveRigType(GameUtils::RigNone);
    kestrane::SpinRecordStore& records = Records();
    records.Set(kestrane::SpinRecordStore::kSpinCount, 0);
    records.Set(kestrane::SpinRecordStore::kCoinsSpent, 0);
    records.Set(kestrane::SpinRecordStore::kCoinsWon, 0);
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    user()->SaveUserDataToLocal();
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
}

// ---- Win lines, credit and counter ----

void GenericGlimmerhallMachine::PreSpinGeneration() {
    // Opens the coming result for crediting. Spin has by then credited the earlier one, so
    // resetting the flag can't pay it twice.
    winningsCredited = false;
    if (winLineDisplay != nullptr) {
        winLineDisplay->SetFrame(0);
    }
}

void GenericGlimmerhallMachine::OnWinLineChange() {
    if (lastSpinResult == nullptr || shownWinLine < 0 || shownWinLine >= lastSpinResult->numWinningLines) {
        return;  // no line on show (the display went back to none)
    }
    Play("payline.wav");
    if (winLineDisplay != nullptr) {
        winLineDisplay->SetFrame(lastSpinResult->winningLines[shownWinLine].lineId + 1);
    }
    // The first line on show pays the whole win. The lines then keep cycling and come through here
    // again, and the flag stops them from paying it once more.
    if (!winningsCredited) {
        DisplayWinnings();
        winningsCredited = true;
    }
}

void GenericGlimmerhallMachine::DisplayWinnings() {
    isCountingWin = true;
    const std::int64_t amount = slotMachineDataManager->GetWinningAmount();
    User* record = user();
    if (record->getHighestPay() < amount) {
        record->setHighestPay(amount);
    }
    if (isTestMode) {
        return;
    }
    Play("win_awarded.wav");
    record->AddCoins(amount);
    if (amount <= 0) {
        return;
    }
    AnalyticManager* analytics = AnalyticManager::GetInstance();
    // Bonus wins are logged under their own source and left out of coinsWon. The return that
    // ApplyNewPlayerAssist looks at is therefore made up of spin wins alone.
    if (kestrane::SlotMachineUtils::GetInstance()->isBonusMachineActive) {
        analytics->LogSource("bonus_round_win", amount, 0);
    } else {
        analytics->LogSource("spin_win", amount, 0);
        coinsWon += amount;
        lumora::LMRUserDefaults::standardUserDefaults()->setLong(static_cast<long>(coinsWon), kCoinsWonKey);
    }
    analytics->TrackWinAwarded(getSlotMachineName(), amount);
}

void GenericGlimmerhallMachine::UpdateWinAmount() {
    setLabelText(winLabel, "");
    // The label has just been emptied, so the remembered number is dropped too. Otherwise a count
    // equal to the last one shown would be taken as already on screen and the label would stay
    // blank.
    countedTextShown_ = -1;
    // Just a new win starts the count again from zero; without one the old figures stay as they
    // are.
    if (slotMachineDataManager->GetWinningAmount() > 0) {
        winCountShown = 0;
        winCountStep = 0;
    }
}

void GenericGlimmerhallMachine::StepWinCounter() {
    if (!isCountingWin) {
        winCountStep = 0;
        return;
    }
    const std::int64_t amount = slotMachineDataManager->GetWinningAmount();
    // The step is worked out once, when it is zero, and then kept. If kWinCountFrames were 50, a
    // win of 1,000 would count up by 20 a frame, and a win of 30 would give 0.6, cut to 0 and
    // raised to 1 so that the counter still moves.
    if (winCountStep == 0) {
        const float difference = static_cast<float>(amount - winCountShown);
        winCountStep = static_cast<std::int64_t>(std::fabs(difference / static_cast<float>(kWinCountFrames)));
        if (winCountStep < 1) {
            winCountStep = 1;
        }
    }
    if (winCountShown < amount) {
        winCountShown += winCountStep;
        // A step that passes the amount is cut back to it and ends the count in the same frame.
        // One that lands on it exactly ends in the next frame, through the branch below.
        if (winCountShown > amount) {
            winCountShown = amount;
            winCountStep = 0;
            isCountingWin = false;
        }
    } else {
        winCountShown = amount;
        winCountStep = 0;
        isCountingWin = false;
    }
    ShowCountedWin();
}

void GenericGlimmerhallMachine::ShowCountedWin() {
    if (winCountShown == countedTextShown_) {
        return;  // the texts already show it
    }
    countedTextShown_ = winCountShown;
    const std::string number = GameUtils::FormatNumberWithComma(winCountShown);
    // Built in a kept string: a counting win changes the text every frame, and a new string of a
    // large amount is past the short-string size.
    countedText_.assign("Spin Pays ");
    countedText_ += number;
    setLabelText(winLabel, countedText_);
    setLabelText(lastWinLabel, number);
}

void GenericGlimmerhallMachine::UpdateMessageField(const std::string& text) {
    // The text goes to the win field and not to messageLabel, so the next counted win replaces it.
    setLabelText(winLabel, text);
}

const std::string& GenericGlimmerhallMachine::GetLineSplitText() {
    const int line = reelStripSimulator->GetCurrentLine();
    // The text is kept for the last pair of line and shown index, so asking again in each frame
    // builds nothing. The returned reference is to the kept string, whose content changes when a
    // call finds another pair.
    if (line == lineSplitLine_ && shownWinLine == lineSplitShown_) {
        return lineSplitText_;
    }
    lineSplitLine_ = line;
    lineSplitShown_ = shownWinLine;
    // The range test protects the lookup of the line's pay below. Without a valid line the text
    // has no amount.
    if (line == kestrane::SlotSentinels::kNoWinLine || shownWinLine == kestrane::SlotSentinels::kNoWinLine ||
        line < 0 || line >= kestrane::SlotLimits::kMaxLines) {
        lineSplitText_ = kLineWin;
    } else {
        // Built in place: the text keeps its storage from line to line as the win lines cycle.
        lineSplitText_.assign(kLineWin);
        lineSplitText_ += ' ';
        lineSplitText_ += GameUtils::FormatNumberWithComma(reelStripSimulator->GetWinLinePay(line));
    }
    return lineSplitText_;
}

void GenericGlimmerhallMachine::SetLineWinText(const std::string& text) {
    if (lineWinLabel != nullptr) {
        lineWinLabel->SetText(text);
    }
}

// ---- Skin elements ----

void GenericGlimmerhallMachine::LoadMachineElements() {
    auto* elements = dynamic_cast<engine::Array*>(getParsedData()->objectForKey("DisplayElements"));
    // Skin data without this list adds no elements here. Entries of the list that are not
    // dictionaries are skipped one by one.
    if (elements == nullptr) {
        return;
    }
    for (engine::Object* entry : *elements) {
        if (auto* element = dynamic_cast<engine::Dictionary*>(entry)) {
            LoadGameElement(element);
        }
    }
}

void GenericGlimmerhallMachine::LoadGameElement(engine::Dictionary* element) {
    const std::string typeName = ElementText(element, "type");
    engine::log(engine::LogPriority::Debug, kTag, "type : %s", typeName.c_str());
    // The base class gets the first look, and an element it takes as part of the reels is finished
    // here.
    if (PlaceReelElement(typeName, element)) {
        return;
    }
    const GameElementType* type = findGameElement(typeName);
    // The type is null for a name outside the table. That is harmless below, because the switch
    // reads its action for the button kinds alone, and those come from the table.
    const GameElement kind = type != nullptr ? type->kind : GameElement::Picture;
    const float width = ElementNumber(element, "width");
    const engine::Point placed = PlacedPoint(ElementNumber(element, "x"), ElementNumber(element, "y"));
    const auto makeLabel = [&](const char* font, int alignment, engine::Point origin) {
        auto* label = new lumora::LMRBMFontLabel(font, width / 2.0f, alignment);
        label->SetOrigin(origin);
        addDisplayChild(label);
        return label;
    };
    const auto makeField = [&]() {
        auto* label = new lumora::LMRTTFLabel(kFieldFont, kFieldFontSize, 1);
        label->SetDimensions({width, ElementNumber(element, "height")});
        label->SetCenter(placed);
        addDisplayChild(label);
        return label;
    };
    // Moves the left-aligned labels a quarter of the width to the left of the placed point. With a
    // width of 200 and a placed x of 300, the text starts at 250.
    const engine::Point leftOrigin{placed.x - width / 4.0f, placed.y};
    lumora::LMRBasicObject* object = nullptr;
    switch (kind) {
        case GameElement::Button:
        case GameElement::SpinButton: {
            auto* button = new kestrane::SlotsButton(this, type->action);
            if (kind == GameElement::SpinButton) {
                const std::string packerId = ElementText(element, "packerId");
                // Drops the last two parts of the path, so "a/b/c" leaves "a". SetSpinButtonLook
                // adds its suffix to what remains, so the looks of the button must lie in that
                // folder.
                spinButtonAnimationPath = WithoutLastPathComponent(WithoutLastPathComponent(packerId));
                engine::log(engine::LogPriority::Debug, kTag, "%s", packerId.c_str());
                engine::log(engine::LogPriority::Debug, kTag, "%s", spinButtonAnimationPath.c_str());
                setSpinButton(button);
            } else {
                // Just the other buttons get the click sound here; the spin button is registered
                // instead, so that the look and state changes can find it.
                button->setButtonSound(kButtonSound);
            }
            AddToIntercativeList(button);
            object = button;
            break;
        }
        // Text fields have no picture: an "isRect" false one has nothing for the common part.
        case GameElement::WinField:
            winLabel = makeLabel(kSmallFont, 0, leftOrigin);
            return;
        case GameElement::LastWinField:
            lastWinLabel = makeLabel(kLargeFont, 1, placed);
            lastWinLabel->SetText("");
            return;
        case GameElement::MessageField:
            messageLabel = makeLabel(kSmallFont, 0, leftOrigin);
            messageLabel->SetText("");
            return;
        case GameElement::LineField:
            lineField = makeField();
            return;
        case GameElement::LineWinField:
            lineWinLabel = makeLabel(kSmallFont, 0, leftOrigin);
            lineWinLabel->SetScalingFactor(kLineWinScale);
            lineWinLabel->SetText(kLineWin);
            return;
        case GameElement::BetAmountField:
            betAmountField = makeField();
            return;
        case GameElement::BetPerLineField:
            betPerLineField = makeField();
            return;
        case GameElement::WinLineDisplay: {
            auto* display = new lumora::LMRBasicObject();
            // Dressed as animated whatever the element says, because its frames are the pictures
            // of the lines. It is then paused at frame 0, so the frame changes through SetFrame
            // and not with time.
            DressElementObject(element, display, true);
            display->SetAnimSpeed(kWinLineSpeed);
            display->SetFrame(0);
            display->Pause();
            addDisplayChild(display);
            winLineDisplay = display;
            return;
        }
        case GameElement::Picture:
            object = new lumora::LMRBasicObject();
            break;
    }
    if (ElementFlag(element, "isRect")) {
        object->release();  // a bare area: a button made for it stays listed, out of reach
        return;
    }
    // Reached by buttons and plain pictures. The text fields and the win line display have
    // returned inside the switch, so object is set here.
    DressElementObject(element, object, ElementFlag(element, "isAnimated"));
    if (typeName == "Background Down Layer") {
        object->SetObjectLayer(kDownLayer);
    }
    object->retain();  // one reference for the button list or nothing, one for the drawing list
    addDisplayChild(object);
    object->release();
}

}  // namespace oxb
