#pragma once

#include <cstdint>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "studio/slots/GridColumns.h"
#include "studio/slots/ResultObject.h"
#include "studio/slots/SlotEngineConstants.h"

namespace kestrane {

class SlotMachineUtils;

// Scores one spin grid: free spins from reels showing the free-spin symbol, the bonus flag from
// reels showing the bonus symbol, and every played pay line read from the left with wild
// substitution and priced from the pay table of SlotMachineUtils. Game evaluators derive from it
// and replace the checks; EvaluateState drives them through the virtual table.
class SlotStateEvaluator : public engine::Object {
public:
    SlotStateEvaluator();

    virtual void FreeSpinCheck();
    virtual void BonusModeCheck();
    // Starts the record of a paying line in the current result with its count.
    virtual void setWinnerSlot(int count);
    virtual void CalculateNetWinningsAndMarkLinesForAnimation(int lines);
    virtual void ResetSymbolMultipliers();
    virtual void ResetLineMultipliers();
    // The grid holds boxed ints in grid order; a missing or foreign entry counts as no symbol (-1).
    // Returns a new result that the caller owns (one reference).
    virtual ResultObject* EvaluateState(const engine::Array* gridValues, int lines, std::int64_t betPerLine);
    // The same into a result the caller keeps (its arrays are rebuilt when next asked for).
    void EvaluateStateInto(const engine::Array* gridValues, int lines, std::int64_t betPerLine,
                           ResultObject& result);
    // 50 multipliers, one per pay line; they last for the next evaluation only.
    virtual void SetLineMultipliers(const std::int32_t* values);
    // For i < count and k < cellsPerLine: _lines[i][k] = values[i * cellsPerLine + k]. Counts beyond
    // the table are cut to it; a cell index outside the largest grid is stored as kNoCell.
    virtual void SetLines(const std::int32_t* values, int count, int cellsPerLine);
    // 50 multipliers, one per symbol id; they last for the next evaluation only.
    virtual void SetSymbolMultipliers(const std::int32_t* values);

    // The allocation-free core of EvaluateState: the same steps into plain values. The grid holds
    // numCols * numRows cells.
    void EvaluateGrid(const std::int32_t* gridCells, int lines, std::int64_t betPerLine, ResultData& result);

    using LineTable = std::int32_t[SlotLimits::kMaxLines][SlotLimits::kMaxCols];
    // The pay-line table shared by every evaluator and the win-line display: entry [i][k] is the grid
    // cell line i uses on reel k. Written only through SetLines, which keeps every entry inside the
    // grid's storage (an entry outside it becomes kNoCell).
    static const LineTable& _lines;
    static constexpr std::int32_t kNoCell = SlotLimits::kMaxCells;

protected:
    std::int32_t SymbolMultiplier(int symbol) const {
        return static_cast<unsigned>(symbol) < static_cast<unsigned>(SlotLimits::kMaxSymbolMultipliers)
                   ? symbolMultipliers[symbol]
                   : 1;
    }
    // Records a paying line as the engine does: setWinnerSlot(count), then the line's other values.
    void AddWinningLine(int line, int symbol, int count, int lineMultiplier, int symbolMultiplier,
                        std::int64_t win);
    // The number of reels that show the symbol in at least one row.
    int ReelsShowing(int symbol) const;
    // The pay of a line's run, recorded as a winning line when above 0.
    std::int64_t PayLine(const SlotMachineUtils& utils, int line, int symbol, int count);
    // The line's symbol and run by the engine's rules; false when the line cannot pay.
    bool LineRun(int line, int& symbol, int& count) const;
    // Scores every played line with LineRun, whatever cells the lines use.
    void ScoreLines(int lines);
    // The same result for lines that each pass one row of every reel: the runs of all lines are
    // found together, one bit a line, reel by reel, from the rows of each reel that show the
    // symbol (columns_); only lines whose run ends at a priced length are visited one by one.
    // A shape above 0 fixes the reel or row count at compile time.
    template <int kCols, int kRows>
    void ScoreLinesByReel(int lines);

    ResultData* currentResult = nullptr;  // not owned
    // The grid under evaluation; cells past numCells (and kNoCell) hold -1, no symbol.
    std::int32_t grid[SlotLimits::kMaxCells + 1];
    // Written through SetLineMultipliers / SetSymbolMultipliers, which mark them to be reset after
    // the next evaluation; evaluations without multipliers leave them alone.
    std::int32_t lineMultipliers[SlotLimits::kMaxLines];
    std::int32_t symbolMultipliers[SlotLimits::kMaxSymbolMultipliers];
    std::int64_t betPerLine = 0;
    int numCells = 0;

private:
    // Rebuilds lineMasks_ when the line table or the grid's shape changed since it was built.
    void UpdateLineMasks();

    static LineTable lineTable_;
    static unsigned lineTableVersion_;  // counts the changes of lineTable_

    // The line table as bit masks for ScoreLinesByReel, bit i standing for line i.
    struct LineMasks {
        int cols = 0;
        int rows = 0;
        unsigned version = 0;
        // Lines whose cell on each reel k is on that reel, inside the grid.
        std::uint64_t byReel = 0;
        // Of those, the lines that pass reel k at row r.
        std::uint64_t atRow[SlotLimits::kMaxCols][SlotLimits::kMaxRows] = {};
        // The lines that pass reel k at any of the rows set in the index (bit r for row r).
        std::uint64_t atRows[SlotLimits::kMaxCols][1 << SlotLimits::kMaxRows] = {};
    } lineMasks_;
    // The grid under evaluation reel by reel, filled with grid.
    GridColumns columns_;
    bool lineMultipliersSet_ = false;
    bool symbolMultipliersSet_ = false;
    static_assert(SlotLimits::kMaxLines <= 64, "a line mask holds every line");
};

}  // namespace kestrane
