#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"

namespace lumora {
class LMRTexture2D;
}

namespace kestrane {

class LineAnimation;
class SlotSymbol;

// A reel callback: a member function of an engine object that takes the reel index boxed.
using ReelStoppedCallback = void (engine::Object::*)(engine::Object*);

// The reel display of a machine screen: holds the reel strips, turns each spin's grid into moving
// strips, moves every reel by its own velocity frame by frame (acceleration, top speed, a stop that
// runs past its resting place and comes back, quick stop, longer spins for anticipation), reports
// each stopped reel and posts "spin_completed" after the last, then shows the result: settled
// symbols, the pulse and win animations of the winning symbols and the cycle of win lines.
// Game reel displays derive from it and replace its virtual operations. GL thread only.
class ReelStripSimulator : public lumora::LMRBasicObject {
public:
    static constexpr const char* kSpinCompleted = "spin_completed";
    // Symbol parts by id: the first part and the lettered ones 'a' to 'z'.
    static constexpr int kMaxSymbolParts = 27;

    // The look of one settled cell.
    struct ReelCell {
        int repeat = 0;  // the part of a tall symbol the cell shows
        float scale = 1.0f;
        float scaleSecondary = 1.0f;
        int target = SlotSentinels::kNoTarget;
        bool isAnimating = false;
        bool isAnimationDone = true;
    };

    // machineFolder is the machine's folder path ending with its separator.
    explicit ReelStripSimulator(const std::string& machineFolder);
    ~ReelStripSimulator() override;

    // Tunables.
    virtual int getMinReelsToBuffer() const { return minReelsToBuffer; }
    virtual void setMinReelsToBuffer(int value) { minReelsToBuffer = value; }
    virtual int getMinReelsToBufferForQuickStop() const { return minReelsToBufferForQuickStop; }
    virtual void setMinReelsToBufferForQuickStop(int value) { minReelsToBufferForQuickStop = value; }
    virtual float getTweenFactorVelocityMax() const { return tweenFactorVelocityMax; }
    virtual void setTweenFactorVelocityMax(float value) { tweenFactorVelocityMax = value; }
    virtual float getTweenFactorStart() const { return tweenFactorStart; }
    virtual void setTweenFactorStart(float value) { tweenFactorStart = value; }
    virtual float getTweenFactorInitialAcceleration() const { return tweenFactorInitialAcceleration; }
    virtual void setTweenFactorInitialAcceleration(float value) { tweenFactorInitialAcceleration = value; }
    virtual float getTweenFactorMaxAcceleration() const { return tweenFactorMaxAcceleration; }
    virtual void setTweenFactorMaxAcceleration(float value) { tweenFactorMaxAcceleration = value; }
    virtual float getTweenFactorMinAcceleration() const { return tweenFactorMinAcceleration; }
    virtual void setTweenFactorMinAcceleration(float value) { tweenFactorMinAcceleration = value; }
    virtual float getTweenFactorAccelerationDelta() const { return tweenFactorAccelerationDelta; }
    virtual void setTweenFactorAccelerationDelta(float value) { tweenFactorAccelerationDelta = value; }
    virtual float getTweenFactorStopPeakDistance() const { return tweenFactorStopPeakDistance; }
    virtual void setTweenFactorStopPeakDistance(float value) { tweenFactorStopPeakDistance = value; }
    virtual float getMinScale() const { return minScale; }
    virtual void setMinScale(float value) { minScale = value; }
    virtual int getReelStripCountOffset() const { return reelStripCountOffset; }
    virtual void setReelStripCountOffset(int value) { reelStripCountOffset = value; }
    virtual float getAnticipationLengthFactor() const { return anticipationLengthFactor; }
    virtual void setAnticipationLengthFactor(float value) { anticipationLengthFactor = value; }
    virtual int getPreAnimationPauseTime() const { return preAnimationPauseTime; }
    virtual void setPreAnimationPauseTime(int value) { preAnimationPauseTime = value; }
    virtual int getPostAnimationPauseTime() const { return postAnimationPauseTime; }
    virtual void setPostAnimationPauseTime(int value) { postAnimationPauseTime = value; }
    virtual std::string getSlotMachineName() const { return slotMachineName; }
    virtual void setSlotMachineName(const std::string& value) { slotMachineName = value; }
    virtual std::string getSymbolFolderPath() const { return symbolFolderPath; }
    virtual void setSymbolFolderPath(const std::string& value) { symbolFolderPath = value; }
    virtual engine::Point getAnchorIcon() const { return anchorIcon; }
    virtual void setAnchorIcon(engine::Point value) { anchorIcon = value; }
    virtual engine::Point getRightIcon() const { return rightIcon; }
    virtual void setRightIcon(engine::Point value) { rightIcon = value; }
    virtual engine::Point getBottomIcon() const { return bottomIcon; }
    virtual void setBottomIcon(engine::Point value) { bottomIcon = value; }
    virtual engine::Dictionary* getParsedData() const { return parsedData; }
    // Holds one reference on the new dictionary and drops the one on the old.
    virtual void setParsedData(engine::Dictionary* value);

    // (anchorX + cellWidth * (cell mod numCols), anchorY - cellHeight * (cell div numCols)).
    virtual engine::Point GetPositionOfSymbol(int cell) const;
    // Marks the reels right of the one where the bonus symbol has shown on numSymbolsForBonus - 1 reels.
    virtual void HandleBonusWinAnticipation();
    virtual void DrawAfterHandlingSymbolAnimation(int reel);
    virtual void ConstructDisplayReels();
    virtual void SetStaticSymbolsToAnimate(int count);
    // The reel's velocity step, its limits scaled by 2 during a quick stop.
    virtual void UpdateTweenVelocityForReel(int reel, bool stopping);
    // One step of the reel's velocity and acceleration, every limit scaled by the factor: speeding
    // up once the reel on its left accelerates, or slowing down towards -vmax while stopping.
    void StepTweenVelocity(int reel, bool stopping, float factor);
    virtual void DrawAnticipationAnimation(int reel);
    virtual void PruneReelStripsForQuickStop();
    // The sprite key of a symbol part: "N_x" for part repeat when the machine has it, else "N".
    virtual std::string GetSymbolKeyForReel(int reel, int symbol, int repeat) const;
    // The sprite GetSymbolKeyForReel names, from the table made at LoadContent; null when missing.
    virtual SlotSymbol* GetSymbolForReel(int reel, int symbol, int repeat) const;
    // Whether the machine has the part "N_a" of the symbol.
    virtual bool IsSymbolRepeated(int symbol) const;
    // Draws the win lines once the last reel's pause is over; the machine calls it every frame.
    virtual void DrawLines();
    // The frame step: the motion while spinning, the result display after.
    virtual void Update();
    // Reads the machine's symbol definition, loads its art and ends in the start state. A machine
    // that cannot be shown (a definition that is missing, broken or has fewer strips than reels)
    // is refused: IsLoaded is false, GetLoadError says why, and nothing is drawn or spun.
    virtual void LoadContent();
    // Gives back exactly what LoadContent and the win animations loaded.
    virtual void UnloadContent();
    virtual void SetSideAnticipationAnimation(const engine::String* name);
    virtual void SetPayTableData();
    virtual void OnSpinStart() {}
    virtual void OnSpinStop() {}

    void Draw() override;

    // Starts a spin on the grid (boxed ints in grid order) and its result.
    void StartSpin(const engine::Array* grid, const ResultData* result);
    void QuickStopRequested();
    void setCallbackFunctionAndObj(ReelStoppedCallback function, engine::Object* target);
    template <typename Target, typename Class>
    void setCallbackFunctionAndObj(void (Class::*function)(engine::Object*), Target* target) {
        setCallbackFunctionAndObj(static_cast<ReelStoppedCallback>(function),
                                  static_cast<engine::Object*>(target));
    }
    void ThrowReelStoppedCallBack(int reel);
    engine::Size GetIconSize() const { return {cellWidth, cellHeight}; }

    void SetStartState();
    void SetStaticSymbols();
    void ResetAnimationStates();
    // The stop of each reel: the first strip position whose window shows the grid's column. A
    // column no window shows keeps the previous stop and lands on the grid's own symbols.
    void FindIndicesOfStopSymbolsInStrip(const int* grid);
    int AddSymbolsFromThePreviousSpinAndSymbolsForPeak(int reel);
    void SetWinSymbolData(const ResultData* result);
    void HandleFreeSpinAnticipation();
    void HandleAnticipationAnimation();
    void DrawAnticipationBox(int reel);
    void DrawSpinAnimation(int reel);
    // The reel's strip becomes the array's ids (engine strings); an empty or too long array is refused.
    void ReplaceReel(int reel, const engine::Array* ids);
    void SetTopBottomAnticipationAnimation(const engine::String* name);
    void StopDisplayingAnimations() { displayAnimations = false; }
    void DisplayAnimations() { displayAnimations = true; }
    void DisplayWinLinesForResult(const ResultData* result);
    // Holds one reference on the given win-line display and uses it from now on.
    void SetCustomLineAnimation(LineAnimation* animation);
    LineAnimation* GetLineAnimation() const { return lineAnimation; }
    bool IsCycleComplete() const;
    int GetCurrentLine() const;
    void DrawSelectedLines(int count);
    void SetTargetSymbol(int target, int reel, int row, float scale, float factor);

    // State a machine and its tests read.
    bool IsLoaded() const { return loaded; }
    const std::string& GetLoadError() const { return loadError; }
    bool getIsSettled() const { return isSettled; }
    bool getIsSpinning() const { return isSpinning; }
    bool getIsStartState() const { return isStartState; }
    bool getAreLinesShown() const { return areLinesShown; }
    bool getIsQuickStop() const { return isQuickStop; }
    bool IsReelStopped(int reel) const { return isStopped[reel]; }
    bool IsReelStopping(int reel) const { return isStopping[reel]; }
    bool IsReelAnticipated(int reel) const { return isAnticipation[reel]; }
    float GetReelOffset(int reel) const { return reelPositions[reel].y; }
    float GetReelX(int reel) const { return reelPositions[reel].x; }
    float GetReelVelocity(int reel) const { return reelVelocity[reel]; }
    int GetStopIndex(int reel) const { return stopIndex[reel]; }
    int GetMovingStripLength(int reel) const { return movingStripLength[reel]; }
    const std::vector<int>& GetMovingStrip(int reel) const { return movingStrips[reel]; }
    const int* GetCurrentGrid() const { return currentGrid; }
    const ReelCell& GetCell(int reel, int row) const { return cells[reel][row]; }
    int GetAboveRepeat(int reel) const { return aboveRepeat[reel]; }
    // The reels' window in design points (y up): every cell of the grid, and what a moving strip may show.
    engine::Rect ReelWindow() const;
    float getAnchorX() const { return anchorX; }
    float getAnchorY() const { return anchorY; }
    bool getHasWinAnimation() const { return hasWinAnimation; }
    lumora::LMRBasicObject* GetReelAnimationObject(int reel) const { return reelAnimationObjects[reel]; }
    std::int64_t GetWinLinePay(int n) const { return winLinePays[n]; }

protected:
    // The folder of the symbol art ("UsedTextures", symbols, win animations), ending with its
    // separator: the machine's own folder here; a family of machines may share one. The symbol
    // definition is always the machine folder's.
    virtual std::string SymbolArtFolder() const { return slotMachineName; }
    // The win-animation sheet folder + "/" + animation, loaded once per LoadContent; its texture.
    lumora::LMRTexture2D* LoadWinAnimationSheet(std::string_view folder, const std::string& animation);
    // The sprite of a symbol part, with a missing one logged once per key and load.
    SlotSymbol* SpriteOrReport(int reel, int symbol, int repeat, int entry);
    void BuildSymbolPartTable();
    // Marks every reel right of one by which the symbol has shown on reelsNeeded - 1 reels.
    void MarkAnticipationAfter(int symbol, int reelsNeeded);
    // The part a cell shows when `run` cells directly above it hold the same symbol: parts in
    // order; past the machine's last part that part shows once more and the parts start again.
    int PartForRun(int symbol, int run) const;
    void RefuseContent(const std::string& reason);
    void ReleaseReelAnimationObjects();
    static int Columns();
    static int Rows();

    int minReelsToBuffer = 25;
    int minReelsToBufferForQuickStop = 5;
    float tweenFactorVelocityMax = 20.0f;
    float tweenFactorStart = 5.0f;
    float tweenFactorInitialAcceleration = 0.0f;
    float tweenFactorMaxAcceleration = 3.0f;
    float tweenFactorMinAcceleration = 0.0f;
    float tweenFactorAccelerationDelta = 0.5f;
    float tweenFactorStopPeakDistance = 40.0f;
    float minScale = 0.9f;
    int reelStripCountOffset = 5;
    float anticipationLengthFactor = 0.8f;
    int preAnimationPauseTime = 10;
    int postAnimationPauseTime = 30;
    std::string slotMachineName;
    std::string symbolFolderPath;
    engine::Point anchorIcon;
    engine::Point rightIcon;
    engine::Point bottomIcon;
    engine::Dictionary* parsedData = nullptr;
    // The pay table SetPayTableData last read from parsedData, for the reel count of then: a bonus
    // machine's table goes in and back for every bonus test mode simulates, copied, not read again.
    std::int32_t keptPayTable[SlotLimits::kPayTableSymbols][SlotLimits::kPayTableColumns] = {};
    const engine::Dictionary* keptPayTableFrom = nullptr;
    int keptPayTableColumns = -1;
    int numWinLines = 0;
    int winLineIds[SlotLimits::kMaxLines] = {};
    std::int64_t winLinePays[SlotLimits::kMaxLines] = {};
    int winLineMultipliers[SlotLimits::kMaxLines] = {};
    int winLineSymbolMultipliers[SlotLimits::kMaxLines] = {};
    int winLineSymbols[SlotLimits::kMaxLines] = {};
    int currentLine = SlotSentinels::kNoWinLine;
    LineAnimation* lineAnimation;  // owned
    engine::Point reelPositions[SlotLimits::kMaxCols];
    int stopIndex[SlotLimits::kMaxCols] = {};
    float reelVelocity[SlotLimits::kMaxCols] = {};
    float reelAcceleration[SlotLimits::kMaxCols] = {};
    bool isStopping[SlotLimits::kMaxCols] = {};
    int reelStrips[SlotLimits::kMaxCols][SlotLimits::kMaxStripLength] = {};
    int stripLength[SlotLimits::kMaxCols] = {};
    int movingStripLength[SlotLimits::kMaxCols] = {};
    bool isStopped[SlotLimits::kMaxCols] = {};
    bool isQuickStop = false;
    int currentGrid[SlotLimits::kMaxCells] = {};
    int previousGrid[SlotLimits::kMaxCells] = {};
    int previousRepeat[SlotLimits::kMaxCells] = {};
    int pauseCounter[SlotLimits::kMaxCols] = {};
    ReelCell cells[SlotLimits::kMaxCols][SlotLimits::kMaxRows];
    // Plain ids rather than boxed numbers: drawing reads every entry every frame.
    std::vector<int> movingStrips[SlotLimits::kMaxCols];
    int aboveRepeat[SlotLimits::kMaxCols] = {};
    int highlightedLineCells[SlotLimits::kMaxCols] = {};
    float pulseAngle = 0.0f;
    int settleCounter = 0;
    bool isSettled = false;
    bool isSpinning = false;
    bool isStartState = false;
    bool areLinesShown = false;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    engine::Object* callbackTarget = nullptr;  // not retained: the machine outlives its reels
    ReelStoppedCallback callbackFunction = nullptr;
    bool hasAnticipationArt = false;
    lumora::LMRBasicObject* sideAnticipation = nullptr;       // owned
    lumora::LMRBasicObject* topBottomAnticipation = nullptr;  // owned
    engine::Dictionary* symbolDictionary;                     // symbol key -> SlotSymbol
    lumora::LMRBasicObject* reelAnimationObjects[SlotLimits::kMaxCols] = {};
    bool hasWinAnimation = false;
    bool displayAnimations = true;
    bool hasTopBottomArt = false;
    bool hasSideArt = false;
    bool isAnticipation[SlotLimits::kMaxCols] = {};
    int spinSoundId = 0;

    // Resolved at LoadContent so that drawing neither formats keys nor looks them up by name.
    SlotSymbol* symbolParts[SlotLimits::kPayTableSymbols][kMaxSymbolParts] = {};
    // A missing sprite is reported once per key and load; the last row stands for ids outside the table.
    bool missingReported[SlotLimits::kPayTableSymbols + 1][kMaxSymbolParts] = {};
    // Columns of the shown grid that no window of their strip shows.
    bool isOffStripColumn[SlotLimits::kMaxCols] = {};
    bool loaded = false;
    std::string loadError;
    // What LoadContent and the win animations loaded, given back by UnloadContent.
    std::vector<std::string> loadedTexturePaths;
    struct WinAnimationSheet {
        std::string folder;
        std::string animation;
        std::string path;
        lumora::LMRTexture2D* texture;
    };
    std::vector<WinAnimationSheet> winAnimationSheets;
};

}  // namespace kestrane
