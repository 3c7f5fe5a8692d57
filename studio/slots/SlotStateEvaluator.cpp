#include "studio/slots/SlotStateEvaluator.h"

#include <algorithm>

#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Log.h"
#include "studio/slots/SlotMachineUtils.h"

namespace kestrane {

namespace {
constexpr const char* kTag = "SlotStateEvaluator";
}

SlotStateEvaluator::LineTable SlotStateEvaluator::lineTable_ = {};
const SlotStateEvaluator::LineTable& SlotStateEvaluator::_lines = SlotStateEvaluator::lineTable_;

SlotStateEvaluator::SlotStateEvaluator() {
    std::fill(std::begin(grid), std::end(grid), -1);
    ResetLineMultipliers();
    ResetSymbolMultipliers();
}

ResultObject* SlotStateEvaluator::EvaluateState(const engine::Array* gridValues, int lines,
                                                std::int64_t bet) {
    std::int32_t cells[SlotLimits::kMaxCells];
    const int count =
        std::clamp(SlotEngineConstants::numCols * SlotEngineConstants::numRows, 0, SlotLimits::kMaxCells);
    for (int i = 0; i < count; ++i) {
        const auto* box = gridValues ? dynamic_cast<const lumora::BoxedNumber<int>*>(
                                           gridValues->objectAt(static_cast<std::size_t>(i)))
                                     : nullptr;
        cells[i] = box ? box->getValue() : -1;
    }
    auto* result = new ResultObject();
    EvaluateGrid(cells, lines, bet, *result);
    result->FillArraysFromWinningLines();
    return result;
}

void SlotStateEvaluator::EvaluateGrid(const std::int32_t* gridCells, int lines, std::int64_t bet,
                                      ResultData& result) {
    currentResult = &result;
    result.Clear();
    betPerLine = bet;
    const int cols = SlotEngineConstants::numCols;
    const int rows = SlotEngineConstants::numRows;
    if (cols < 1 || cols > SlotLimits::kMaxCols || rows < 1 || rows > SlotLimits::kMaxRows) {
        engine::log(engine::LogPriority::Error, kTag,
                    "grid of %d reels and %d rows is outside 16 x 5, nothing scored", cols, rows);
        ResetLineMultipliers();
        ResetSymbolMultipliers();
        return;
    }
    const int cells = cols * rows;
    std::copy(gridCells, gridCells + cells, grid);
    std::copy(gridCells, gridCells + cells, result.grid);
    if (cells < numCells) {
        // Cells a larger grid left behind read as no symbol.
        std::fill(grid + cells, grid + numCells, -1);
    }
    numCells = cells;
    FreeSpinCheck();
    BonusModeCheck();
    CalculateNetWinningsAndMarkLinesForAnimation(lines);
    ResetLineMultipliers();
    ResetSymbolMultipliers();
}

int SlotStateEvaluator::ReelsShowing(int symbol) const {
    if (symbol == SlotSentinels::kNoSuchSymbol) {
        return 0;  // no cell ever holds it
    }
    const int cols = SlotEngineConstants::numCols;
    const int cells = numCells;
    int reels = 0;
    for (int reel = 0; reel < cols; ++reel) {
        for (int i = reel; i < cells; i += cols) {
            if (grid[i] == symbol) {
                ++reels;
                break;
            }
        }
    }
    return reels;
}

void SlotStateEvaluator::FreeSpinCheck() {
    const int reels = ReelsShowing(SlotEngineConstants::symFreeSpin);
    const int spins = reels == 3 ? 5 : reels == 4 ? 10 : reels == 5 ? 15 : 0;
    const std::int64_t pay = spins * betPerLine;
    currentResult->totalWin += pay;
    currentResult->freeSpinPayout = pay;
    currentResult->hasFreeSpins = spins > 0;
    currentResult->freeSpinCount = spins;
}

void SlotStateEvaluator::BonusModeCheck() {
    if (ReelsShowing(SlotEngineConstants::symBonus) >= SlotEngineConstants::numSymbolsForBonus) {
        currentResult->hasBonus = true;
    }
}

void SlotStateEvaluator::setWinnerSlot(int count) {
    if (currentResult->numWinningLines >= SlotLimits::kMaxLines) {
        return;
    }
    WinningLine& line = currentResult->winningLines[currentResult->numWinningLines++];
    line = WinningLine{};
    line.count = count;
}

void SlotStateEvaluator::AddWinningLine(int line, int symbol, int count, int lineMultiplier,
                                        int symbolMultiplier, std::int64_t win) {
    const int before = currentResult->numWinningLines;
    setWinnerSlot(count);
    if (currentResult->numWinningLines != before + 1) {
        return;
    }
    WinningLine& record = currentResult->winningLines[before];
    record.symbolMultiplier = symbolMultiplier;
    record.lineMultiplier = lineMultiplier;
    record.lineId = line;
    record.win = win;
    record.symbol = symbol;
}

template <int kFixedCols>
void SlotStateEvaluator::ScoreLines(int lines) {
    const int cols = kFixedCols > 0 ? kFixedCols : SlotEngineConstants::numCols;
    const int wild = SlotEngineConstants::symWild;
    const int freeSpin = SlotEngineConstants::symFreeSpin;
    const int bonus = SlotEngineConstants::symBonus;
    const int jackpot = SlotEngineConstants::symJackpot;
    const SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    const std::int32_t* cells = grid;
    lines = std::clamp(lines, 0, SlotLimits::kMaxLines);
    std::int64_t sum = 0;
    for (int i = 0; i < lines; ++i) {
        const std::int32_t* line = lineTable_[i];
        // The line symbol is the first cell that is not wild; wilds stand in for anything but the
        // free-spin, bonus and jackpot symbols, which must run unbroken from the first reel.
        const int first = cells[line[0]];
        int symbol = first;
        int count = 1;
        if (first != wild) {
            while (count < cols) {
                const int cell = cells[line[count]];
                if (cell != symbol && cell != wild) {
                    break;
                }
                ++count;
            }
            if (count == 1) {
                continue;
            }
            // Rare: a run of a free-spin, bonus or jackpot symbol may not pass a wild.
            if (first == freeSpin || first == bonus || first == jackpot) {
                count = 1;
                while (count < cols && cells[line[count]] == symbol) {
                    ++count;
                }
                if (count == 1 || symbol == freeSpin) {
                    continue;  // free-spin symbols pay only through FreeSpinCheck
                }
            }
        } else {
            if (cols < 2) {
                continue;
            }
            // Leading wilds: the symbol is the first cell after them, or the last cell when every
            // cell before it is wild.
            int k = 1;
            while (k < cols - 1 && cells[line[k]] == wild) {
                ++k;
            }
            symbol = cells[line[k]];
            if (k == cols - 1) {
                engine::log(engine::LogPriority::Debug, kTag, "5 Wilds");
            }
            if (symbol == freeSpin || symbol == bonus || symbol == jackpot) {
                continue;  // the wild before it ends the run at 1
            }
            count = k + 1;
            while (count < cols) {
                const int cell = cells[line[count]];
                if (cell != symbol && cell != wild) {
                    break;
                }
                ++count;
            }
        }
        const int symbolMultiplier = SymbolMultiplier(symbol);
        const std::int64_t pay = static_cast<std::int64_t>(utils->GetPayTableValue(symbol, count - 1)) *
                                 lineMultipliers[i] * symbolMultiplier * betPerLine;
        sum += pay;
        if (pay > 0) {
            AddWinningLine(i, symbol, count, lineMultipliers[i], symbolMultiplier, pay);
            if (symbol != wild) {
                currentResult->longestWinRun = std::max(currentResult->longestWinRun, count);
            }
        }
    }
    currentResult->totalWin += sum;
}

void SlotStateEvaluator::CalculateNetWinningsAndMarkLinesForAnimation(int lines) {
    // Five reels, the common layout, get loops of known length.
    if (SlotEngineConstants::numCols == 5) {
        ScoreLines<5>(lines);
    } else {
        ScoreLines<0>(lines);
    }
}

void SlotStateEvaluator::ResetSymbolMultipliers() {
    std::fill(std::begin(symbolMultipliers), std::end(symbolMultipliers), 1);
}

void SlotStateEvaluator::ResetLineMultipliers() {
    std::fill(std::begin(lineMultipliers), std::end(lineMultipliers), 1);
}

void SlotStateEvaluator::SetLineMultipliers(const std::int32_t* values) {
    std::copy(values, values + SlotLimits::kMaxLines, lineMultipliers);
}

void SlotStateEvaluator::SetSymbolMultipliers(const std::int32_t* values) {
    std::copy(values, values + SlotLimits::kMaxSymbolMultipliers, symbolMultipliers);
}

void SlotStateEvaluator::SetLines(const std::int32_t* values, int count, int cellsPerLine) {
    if (count > SlotLimits::kMaxLines || cellsPerLine > SlotLimits::kMaxCols) {
        engine::log(engine::LogPriority::Warn, kTag, "%d lines of %d cells cut to the table's %d of %d",
                    count, cellsPerLine, SlotLimits::kMaxLines, SlotLimits::kMaxCols);
    }
    const int lines = std::clamp(count, 0, SlotLimits::kMaxLines);
    const int cells = std::clamp(cellsPerLine, 0, SlotLimits::kMaxCols);
    bool outside = false;
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < cells; ++k) {
            const std::int32_t cell = values[i * cellsPerLine + k];
            const bool inside = cell >= 0 && cell < SlotLimits::kMaxCells;
            outside = outside || !inside;
            lineTable_[i][k] = inside ? cell : kNoCell;
        }
    }
    if (outside) {
        engine::log(engine::LogPriority::Warn, kTag, "pay-line cells outside the grid read as no symbol");
    }
}

}  // namespace kestrane
