/*
 * Turns a spin's winning lines into a repeating display. DisplayLineAnimationForResult copies what
 * it needs from the result, Update counts frames and moves activeLine on, and Draw reads that
 * state to place boxes and segments. Segment ends are worked out in design points, mapped to
 * window pixels and then drawn. LoadContent has to run first, as it sets the origin and cell size
 * and drops any wins. The pay-line preview shares the colour table with the wins, so a new result
 * also recolours its first lines.
 */
#include "studio/slots/LineAnimation.h"

#include <algorithm>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"

namespace kestrane {

namespace {

// Both values are in design points and are scaled by MapToWindow: on an HD display the thickness
// becomes 10.
constexpr float kThickness = 5.0f;
constexpr float kIPhone5Shift = 44.0f;

// The mark for no cell is -1 because 0 is a real cell, the top-left one.
void resetCells(int (&cells)[SlotLimits::kMaxLines][SlotLimits::kMaxCols]) {
    std::fill(&cells[0][0], &cells[0][0] + SlotLimits::kMaxLines * SlotLimits::kMaxCols, -1);
}

// The list must be as long as kMaxCols: entries left out would be 0, which is a real cell.
const int* noCells() {
    static int cells[SlotLimits::kMaxCols] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    return cells;
}

// Used as a divisor and as an array bound, hence at least 1 and at most kMaxCols.
int columns() {
    return std::clamp(SlotEngineConstants::numCols, 1, SlotLimits::kMaxCols);
}

}  // namespace

LineAnimation::LineAnimation()
    : boxObject(new lumora::LMRBasicObject()), lineObject(new lumora::LMRBasicObject()) {
    resetCells(lineCells);
    std::fill(lineIds, lineIds + SlotLimits::kMaxLines, -1);
    // Colours are needed from the start, since the preview can be drawn before any result arrives.
    for (auto& colour : lineColors) {
        RandomLineColour(colour);
    }
}

LineAnimation::~LineAnimation() {
    boxObject->release();
    lineObject->release();
}

// Takes four draws from the stream. With a variance of 100, draw is 0 to 99 and a channel starts
// between 155/255 and 254/255; the two that are not dominant are then multiplied by
// componentEmphasis. A variance up to 255 keeps channels from going below 0.
void LineAnimation::RandomLineColour(float rgb[3]) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    // A variance below 1 would divide by zero; it then means no spread.
    const int variance = std::max(SlotEngineConstants::componentVariance, 1);
    for (int i = 0; i < 3; ++i) {
        const int draw =
            static_cast<int>((utils->CosmeticRandom() >> 1) % static_cast<std::uint32_t>(variance));
        rgb[i] = static_cast<float>(draw - variance + 255) / 255.0f;
    }
    const int dominant = static_cast<int>((utils->CosmeticRandom() >> 1) % 3u);
    for (int i = 0; i < 3; ++i) {
        if (i != dominant) {
            rgb[i] *= SlotEngineConstants::componentEmphasis;
        }
    }
}

void LineAnimation::LoadContent(engine::Point originPoint, engine::Size size, float box,
                                const std::string& texturePath, int /*unused*/) {
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::GetTextureWithName(texturePath);
    boxObject->LoadFrameWithName("symbols/box");
    boxObject->SetTexture(texture);
    boxObject->SetScaleX(1.02f);
    lineObject->LoadFrameWithName("symbols/SymbolLine");
    lineObject->SetTexture(texture);
    lineSpriteWidth = lineObject->GetWidth();
    lineSpriteLength = lineSpriteWidth - 1.0f;
    isDisplaying = false;
    boxSize = static_cast<int>(box);
    origin = originPoint;
    cellSize = size;
    resetCells(lineCells);
    numberOfLinesWon = 0;
    activeLine = SlotSentinels::kNoWinLine;
}

// Does not look at isDisplaying, so the cells are still returned after
// StopDisplayingLineAnimations. The pointer leads into lineCells, which the next result
// overwrites.
const int* LineAnimation::GetLineToHighlight() const {
    return activeLine >= 0 && activeLine < numberOfLinesWon ? lineCells[activeLine] : noCells();
}

int LineAnimation::GetNumberOfSymbolsInActiveLine() const {
    return activeLine >= 0 && activeLine < numberOfLinesWon ? symbolCounts[activeLine] : 0;
}

// With 5 columns, cell 7 is column 2, row 1; for an origin of (50, 300) and cells of 100 by 80 its
// centre is (250, 220). An fx of 0.5 gives the right edge, x = 300.
engine::Point LineAnimation::GetLocationOfSymbolIndex(int cell, float fx, float fy) const {
    const int cols = columns();
    const float w = cellSize.width;
    const float h = cellSize.height;
    return {origin.x + w * static_cast<float>(cell % cols) + w * fx,
            origin.y - h * static_cast<float>(cell / cols) + h * fy};
}

// A null result counts as no wins and leaves grid and totalWin as they were. With no wins
// cycleComplete stays true, so code waiting for the cycle is not held up.
void LineAnimation::DisplayLineAnimationForResult(const ResultData* result) {
    cycleComplete = true;
    resetCells(lineCells);
    std::fill(lineIds, lineIds + SlotLimits::kMaxLines, -1);
    const int cols = columns();
    const int won = result ? std::clamp(result->numWinningLines, 0, SlotLimits::kMaxLines) : 0;
    for (int n = 0; n < won; ++n) {
        const WinningLine& line = result->winningLines[n];
        cycleComplete = false;
        symbolCounts[n] = line.count;
        lineIds[n] = line.lineId;
        // A win whose id is outside the table keeps its turn in the cycle, with its cells left at
        // -1.
        if (line.lineId >= 0 && line.lineId < SlotLimits::kMaxLines) {
            for (int k = 0; k < cols; ++k) {
                lineCells[n][k] = SlotStateEvaluator::_lines[line.lineId][k];
            }
        }
        RandomLineColour(lineColors[n]);
    }
    if (result) {
        const int cells = cols * std::clamp(SlotEngineConstants::numRows, 1, SlotLimits::kMaxRows);
        std::copy(result->grid, result->grid + cells, grid);
        totalWin = result->totalWin;
    }
    numberOfLinesWon = won;
    isDisplaying = true;
    activeLine = won > 0 ? 0 : SlotSentinels::kNoWinLine;
    frameCounter = 0;
}

// With a duration of 60 and three wins, the 60th call moves to the second line, and the 180th
// returns to the first and sets cycleComplete, which then stays true until a new result with wins.
void LineAnimation::Update() {
    ++frameCounter;
    const int duration = std::max(SlotEngineConstants::lineAnimDuration, 1);
    if (frameCounter % duration != 0 || numberOfLinesWon < 1) {
        return;
    }
    if (!cycleComplete && (activeLine + 1) % numberOfLinesWon == 0) {
        cycleComplete = true;
    }
    frameCounter = 0;
    activeLine = (activeLine + 1) % numberOfLinesWon;
}

void LineAnimation::Draw() {
    if (!isDisplaying || numberOfLinesWon < 1 || activeLine < 0 || activeLine >= numberOfLinesWon) {
        return;
    }
    const int cols = columns();
    const int* cells = lineCells[activeLine];
    const int counted = symbolCounts[activeLine];
    const float colour[4] = {lineColors[activeLine][0], lineColors[activeLine][1], lineColors[activeLine][2],
                             1.0f};
    // True only for the segment right after a box, which then starts at the box's right edge
    // instead of running across it. With 5 columns and 3 counted symbols, that is the segment from
    // column 2 to column 3.
    bool boxed = false;
    for (int i = 0; i < cols; ++i) {
        if (i < counted) {
            DrawSquareBoxForSymbol(cells[i]);
            boxed = true;
        } else {
            DrawLineFromPosition(i == 0 ? -1 : cells[i - 1], cells[i], colour, 0.0f, boxed);
            boxed = false;
        }
    }
    if (counted < cols) {
        // The cell after the last column is in the first column, which DrawLineFromPosition takes
        // as the sign to stop at the right edge; that cell's own position is not used.
        DrawLineFromPosition(cells[cols - 1], cells[cols - 1] + 1, colour, 0.0f, false);
    }
}

void LineAnimation::DrawLineFromPosition(int from, int to, const float colour[4], float /*offset*/,
                                         bool fromBox) {
    const int cols = columns();
    engine::Point start;
    engine::Point end;
    if (from == -1) {
        start = GetLocationOfSymbolIndex(to, -0.5f, 0.0f);
        end = GetLocationOfSymbolIndex(to, 0.0f, 0.0f);
    } else if (to % cols == 0 && from % cols == cols - 1) {
        start = GetLocationOfSymbolIndex(from, 0.0f, 0.0f);
        end = GetLocationOfSymbolIndex(from, 0.5f, 0.0f);
    } else {
        start = GetLocationOfSymbolIndex(from, fromBox ? 0.5f : 0.0f, 0.0f);
        end = GetLocationOfSymbolIndex(to, 0.0f, 0.0f);
    }
    float thickness = kThickness;
    MapToWindow(start, end, thickness);
    DrawSegment(start, end, colour, thickness);
}

// The order matters: the shift is in design points, the offsets in window pixels. On an HD wide
// phone with factor 1.5 and an x offset of 10, x = 100 becomes 144, 288, then 442, and a width of
// 5 becomes 15. At factor 1 the offsets are not applied.
void LineAnimation::MapToWindow(engine::Point& first, engine::Point& second, float& width) {
    const lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    if (settings->getIsIPhone5()) {
        first.x += kIPhone5Shift;
        second.x += kIPhone5Shift;
    }
    if (settings->getIsHDDisplay()) {
        first = {first.x * 2.0f, first.y * 2.0f};
        second = {second.x * 2.0f, second.y * 2.0f};
        width *= 2.0f;
    }
    const float factor = settings->getResolutionHandler();
    if (factor != 1.0f) {
        const auto dx = static_cast<float>(settings->getscreenWidthOffset());
        const auto dy = static_cast<float>(settings->getscreenHeightOffset());
        first = {first.x * factor + dx, first.y * factor + dy};
        second = {second.x * factor + dx, second.y * factor + dy};
        width *= factor;
    }
}

void LineAnimation::DrawSegment(engine::Point from, engine::Point to, const float colour[4],
                                float thickness) {
    const int x1 = static_cast<int>(from.x);
    const int y1 = static_cast<int>(from.y);
    const int x2 = static_cast<int>(to.x);
    const int y2 = static_cast<int>(to.y);
    lumora::GLUtils::DrawLine(x1, y1, x2, y2, colour[0], colour[1], colour[2], 1.0f, thickness);
    // Covers the joint, as the next segment of the line normally starts at this point.
    lumora::GLUtils::DrawPoint(x2, y2, thickness / 2.0f, colour[0], colour[1], colour[2], 1.0f);
}

void LineAnimation::DrawSquareBoxForSymbol(int cell) {
    if (activeLine < 0 || activeLine >= SlotLimits::kMaxLines) {
        return;
    }
    const int cols = columns();
    const float* rgb = lineColors[activeLine];
    boxObject->SetColor(rgb[0], rgb[1], rgb[2], 1.0f);
    // Computed here in design points, not through GetLocationOfSymbolIndex, so overriding that
    // method does not move the boxes.
    boxObject->SetCenter(origin.x + cellSize.width * static_cast<float>(cell % cols),
                         origin.y - cellSize.height * static_cast<float>(cell / cols));
    boxObject->Draw();
}

void LineAnimation::DrawLines(int count) {
    const int lines = std::clamp(count, 0, SlotLimits::kMaxLines);
    for (int i = 0; i < lines; ++i) {
        const float colour[4] = {lineColors[i][0], lineColors[i][1], lineColors[i][2], 1.0f};
        DrawPayLine(i, colour);
    }
}

void LineAnimation::DrawPayLine(int i, const float colour[4]) {
    const int cols = columns();
    const float offset = static_cast<float>((i % 5) - 2) * 8.0f;
    const std::int32_t* line = SlotStateEvaluator::_lines[i];
    DrawLineFromPosition(-1, line[0], colour, offset, false);
    for (int k = 1; k < cols; ++k) {
        DrawLineFromPosition(line[k - 1], line[k], colour, offset, false);
    }
    DrawLineFromPosition(line[cols - 1], line[cols - 1] + 1, colour, offset, false);
}

}  // namespace kestrane
