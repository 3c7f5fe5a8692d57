#pragma once

#include "game/machines/CustomLine.h"

namespace oxb {

// The hold-and-respin machine's win lines on its 4 x 4 grid of one-cell reels (cell c in column
// c / 4 and row c % 4): each winning line in turn as four boxes in the line colour, and the preview
// of the played lines as polylines through their cells, even lines blue and odd ones red, that
// begin and end half a cell beyond their outer cells.
class TransformationLineAnimation : public CustomLine {
public:
    static constexpr int kCellsPerLine = 4;

    void DrawSquareBoxForSymbol(int cell) override;
    void DisplayLineAnimationForResult(const kestrane::ResultData* result) override;
    void Draw() override;
    void DrawLines(int count) override;
    // One segment of a preview line between two cells' centres, widened at the polyline's ends.
    void DrawLineFromReelPositions(int from, int to, const float colour[4], bool first, bool last);

    // The centre of a grid cell.
    engine::Point CellCentre(int cell) const;

protected:
    // A plain line between two window points, as GLUtils draws it.
    void DrawSegment(engine::Point from, engine::Point to, const float colour[4], float thickness) override;
};

}  // namespace oxb
