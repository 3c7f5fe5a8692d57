/*
 * Draws wins as boxes and the played lines as polylines, both placed through CellCentre. For a
 * result, the base fills the list of winning lines, this code trims each entry to four cells, and
 * Draw then boxes the cells of whichever line is active. The preview needs no result: it reads the
 * evaluator's shared line table, splits a line into three segments, extends the outer ones and
 * maps them to window points before drawing.
 */
#include "game/machines/transformation/TransformationLineAnimation.h"

#include <algorithm>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Display/LMRBasicObject.h"
#include "studio/slots/SlotStateEvaluator.h"

namespace oxb {

namespace {
constexpr int kRows = 4;
constexpr float kThickness = 5.0f;
constexpr float kEvenLineColour[4] = {0.0f, 0.55f, 1.0f, 1.0f};
constexpr float kOddLineColour[4] = {1.0f, 0.19f, 0.19f, 1.0f};
}  // namespace

// The origin is the centre of cell 0, and y falls as the row grows: cell 6 is column 1, row 2, so
// one cell width right of the origin and two heights below it.
engine::Point TransformationLineAnimation::CellCentre(int cell) const {
    return {origin.x + cellSize.width * static_cast<float>(cell / kRows),
            origin.y - cellSize.height * static_cast<float>(cell % kRows)};
}

void TransformationLineAnimation::DisplayLineAnimationForResult(const kestrane::ResultData* result) {
    CustomLine::DisplayLineAnimationForResult(result);
    // A line has four cells; the rest of the shared table belongs to other machines.
    for (int n = 0; n < numberOfLinesWon; ++n) {
        std::fill(lineCells[n] + kCellsPerLine, lineCells[n] + kestrane::SlotLimits::kMaxCols, -1);
    }
}

void TransformationLineAnimation::Draw() {
    if (!isDisplaying || numberOfLinesWon < 1 || activeLine < 0 || activeLine >= numberOfLinesWon) {
        return;
    }
    const int* cells = lineCells[activeLine];
    for (int i = 0; i < kCellsPerLine && i < symbolCounts[activeLine]; ++i) {
        DrawSquareBoxForSymbol(cells[i]);
    }
}

void TransformationLineAnimation::DrawSquareBoxForSymbol(int cell) {
    if (activeLine < 0 || activeLine >= kestrane::SlotLimits::kMaxLines) {
        return;
    }
    const float* rgb = lineColors[activeLine];
    boxObject->SetColor(rgb[0], rgb[1], rgb[2], 1.0f);
    const engine::Point centre = CellCentre(cell);
    boxObject->SetCenter(centre.x, centre.y);
    boxObject->Draw();
}

void TransformationLineAnimation::DrawLines(int count) {
    const int lines = std::clamp(count, 0, kestrane::SlotLimits::kMaxLines);
    for (int i = 0; i < lines; ++i) {
        const float* colour = i % 2 == 0 ? kEvenLineColour : kOddLineColour;
        const std::int32_t* line = kestrane::SlotStateEvaluator::_lines[i];
        DrawLineFromReelPositions(line[0], line[1], colour, true, false);
        DrawLineFromReelPositions(line[1], line[2], colour, false, false);
        DrawLineFromReelPositions(line[2], line[3], colour, false, true);
    }
}

void TransformationLineAnimation::DrawLineFromReelPositions(int from, int to, const float colour[4],
                                                            bool first, bool last) {
    engine::Point start = CellCentre(from);
    engine::Point end = CellCentre(to);
    const float halfWidth = cellSize.width / 2.0f;
    const float halfHeight = cellSize.height / 2.0f;
    // The polyline reaches half a cell past its outer cells: vertically either way, sideways only
    // where it runs to the right.
    if (first) {
        if (end.x > start.x) {
            start.x -= halfWidth;
        }
        // The segment from cell 12 to cell 9 runs left and down, so as the first of a line its
        // start is raised half a cell and not moved sideways.
        if (end.y < start.y) {
            start.y += halfHeight;
        }
        if (end.y > start.y) {
            start.y -= halfHeight;
        }
    }
    if (last) {
        if (end.x > start.x) {
            end.x += halfWidth;
        }
        if (end.y < start.y) {
            end.y -= halfHeight;
        }
        if (end.y > start.y) {
            end.y += halfHeight;
        }
    }
    float width = kThickness;
    // The half-cell extension is measured in the grid's own units, so it has to be done before the
    // points are converted for the window.
    MapToWindow(start, end, width);
    DrawSegment(start, end, colour, width);
}

void TransformationLineAnimation::DrawSegment(engine::Point from, engine::Point to, const float colour[4],
                                              float thickness) {
    // The points are cut to whole numbers, and the colour's fourth value is ignored in favour of
    // full opacity.
    lumora::GLUtils::DrawLine(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                              static_cast<int>(to.y), colour[0], colour[1], colour[2], 1.0f, thickness);
}

}  // namespace oxb
