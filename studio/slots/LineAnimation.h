#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"

namespace lumora {
class LMRBasicObject;
}

namespace kestrane {

// The win-line display: shows the winning lines of a result one after another, a coloured box on
// each counted symbol and a coloured line through the rest of the line's cells to the right edge,
// lineAnimDuration frames each, and draws the selected pay lines as a preview. The reel display
// owns one; the game's win lines derive from it. GL thread only.
class LineAnimation : public engine::Object {
public:
    LineAnimation();
    ~LineAnimation() override;

    // Draws the box in the active line's colour centred on the grid cell.
    virtual void DrawSquareBoxForSymbol(int cell);
    virtual int GetActiveLine() const { return activeLine; }
    // The grid cells (one per reel) of the line on show; all -1 when none is.
    virtual const int* GetLineToHighlight() const;
    virtual int GetNumberOfLinesWon() const { return numberOfLinesWon; }
    virtual int GetNumberOfSymbolsInActiveLine() const;
    virtual bool IsCycleComplete() const { return cycleComplete; }
    virtual void StopDisplayingLineAnimations() { isDisplaying = false; }
    // (origin x + w * (cell mod numCols) + w * fx, origin y - h * (cell div numCols) + h * fy).
    virtual engine::Point GetLocationOfSymbolIndex(int cell, float fx, float fy) const;
    // Takes the result's winning lines, each with a new colour, and starts the cycle at the first.
    virtual void DisplayLineAnimationForResult(const ResultData* result);
    // One frame of the cycle.
    virtual void Update();
    // Draws the line on show.
    virtual void Draw();
    // One segment of a line: from -1 is the line's start at the left edge of `to`; from a last-column
    // cell to a first-column one is the line's end at the right edge of `from`. The colour's alpha and
    // the offset do not change the drawing.
    virtual void DrawLineFromPosition(int from, int to, const float colour[4], float offset, bool fromBox);
    // The preview of pay lines 0 ... count - 1, each in its own colour.
    virtual void DrawLines(int count);
    // The box and line frames ("symbols/box", "symbols/SymbolLine") with the texture of the path
    // (taken from the texture cache, not counted); origin is the top-left cell's centre.
    virtual void LoadContent(engine::Point origin, engine::Size cellSize, float boxSize,
                             const std::string& texturePath, int unused);

    // Two design points and a line width as the immediate drawing takes them (window pixels): the
    // wide-phone shift, the HD factor, then the window's resolution factor and letterbox offsets.
    static void MapToWindow(engine::Point& first, engine::Point& second, float& width);

    // A random colour in which one of red, green and blue dominates, from the cosmetic stream.
    static void RandomLineColour(float rgb[3]);

    // Test seam and subclasses: the colour of line n (0 to 49) as red, green, blue.
    const float* GetLineColour(int n) const { return lineColors[n]; }

protected:
    // Pay line i (0 to 49) of the preview, segment by segment, in the colour.
    void DrawPayLine(int i, const float colour[4]);
    // Draws a segment between two window points (whole pixels) with a round end at the second.
    virtual void DrawSegment(engine::Point from, engine::Point to, const float colour[4], float thickness);

    lumora::LMRBasicObject* boxObject;  // owned
    float lineSpriteLength = 0.0f;
    lumora::LMRBasicObject* lineObject;  // owned
    float lineSpriteWidth = 0.0f;
    bool isDisplaying = false;
    std::int32_t grid[SlotLimits::kMaxCells] = {};
    int lineCells[SlotLimits::kMaxLines][SlotLimits::kMaxCols];
    int numberOfLinesWon = 0;
    int lineIds[SlotLimits::kMaxLines];
    int symbolCounts[SlotLimits::kMaxLines] = {};
    int frameCounter = 0;
    int activeLine = SlotSentinels::kNoWinLine;
    std::int64_t totalWin = 0;
    bool cycleComplete = true;
    int boxSize = 0;
    engine::Point origin;
    engine::Size cellSize;
    float lineColors[SlotLimits::kMaxLines][3];
};

}  // namespace kestrane
