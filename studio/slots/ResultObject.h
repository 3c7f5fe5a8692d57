#pragma once

#include <cstdint>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "studio/slots/SlotEngineConstants.h"

namespace kestrane {

// One paying line of an evaluated spin.
struct WinningLine {
    std::int32_t lineId = 0;  // 0-based pay-line index
    std::int32_t symbol = 0;
    std::int32_t count = 0;  // cells counted from the left
    std::int32_t lineMultiplier = 1;
    std::int32_t symbolMultiplier = 1;
    std::int64_t win = 0;
};

// The result of one evaluated spin as plain values, so that simulations evaluate without making
// engine objects. Winning lines are kept in the order they were evaluated (ascending line index).
struct ResultData {
    std::int32_t grid[SlotLimits::kMaxCells] = {};
    // Coins won: the free-spin pay plus every line pay.
    std::int64_t totalWin = 0;
    std::int64_t freeSpinPayout = 0;
    std::int32_t freeSpinCount = 0;
    std::int32_t longestWinRun = 0;
    bool hasFreeSpins = false;
    bool hasBonus = false;
    std::int32_t numWinningLines = 0;
    WinningLine winningLines[SlotLimits::kMaxLines];

    // Everything back to its initial value (the grid is left as it is: the next evaluation copies it).
    void Clear() {
        totalWin = 0;
        freeSpinPayout = 0;
        freeSpinCount = 0;
        longestWinRun = 0;
        hasFreeSpins = false;
        hasBonus = false;
        numWinningLines = 0;
    }
};

// The result of one evaluated spin for the machine screen, the reel display and the win lines: the
// plain values plus six parallel engine arrays, entry n of each describing the n-th paying line.
// lineWins holds BoxedNumber<std::int64_t>; the other five hold BoxedNumber<int>. The arrays are
// built from the winning lines when first asked for after an evaluation (MarkLinesChanged), so a
// spin that nobody reads them for (test mode) makes no engine objects.
class ResultObject : public engine::Object, public ResultData {
public:
    ResultObject();
    ~ResultObject() override;

    // The winning lines changed: the arrays are rebuilt when next asked for.
    void MarkLinesChanged() { arraysBuilt_ = false; }

    engine::Array* lineWins() { return Built(lineWins_); }
    engine::Array* winningLineIds() { return Built(winningLineIds_); }
    engine::Array* lineMultipliers() { return Built(lineMultipliers_); }
    engine::Array* lineSymbols() { return Built(lineSymbols_); }
    engine::Array* lineSymbolCounts() { return Built(lineSymbolCounts_); }
    engine::Array* lineSymbolMultipliers() { return Built(lineSymbolMultipliers_); }

private:
    engine::Array* Built(engine::Array* array) {
        if (!arraysBuilt_) {
            FillArraysFromWinningLines();
        }
        return array;
    }
    // Rebuilds the six arrays from the winning lines.
    void FillArraysFromWinningLines();

    engine::Array* lineWins_;
    engine::Array* winningLineIds_;
    engine::Array* lineMultipliers_;
    engine::Array* lineSymbols_;
    engine::Array* lineSymbolCounts_;
    engine::Array* lineSymbolMultipliers_;
    bool arraysBuilt_ = false;
};

}  // namespace kestrane
