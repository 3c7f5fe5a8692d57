#include "studio/slots/SlotStateEvaluator.h"

#include <algorithm>

#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Log.h"
#include "studio/slots/SlotMachineUtils.h"

namespace kestrane {

namespace {
constexpr const char* kTag = "SlotStateEvaluator";
}

std::int32_t SlotStateEvaluator::_lines[SlotLimits::kMaxLines][SlotLimits::kMaxCols] = {};

SlotStateEvaluator::SlotStateEvaluator() {
    ResetLineMultipliers();
    ResetSymbolMultipliers();
}

ResultObject* SlotStateEvaluator::EvaluateState(const engine::Array* gridValues, int lines, std::int64_t bet) {
    std::int32_t cells[SlotLimits::kMaxCells];
    const int count = std::clamp(SlotEngineConstants::numCols * SlotEngineConstants::numRows, 0, SlotLimits::kMaxCells);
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

void SlotStateEvaluator::EvaluateGrid(const std::int32_t* gridCells, int lines, std::int64_t bet, ResultData& result) {
    currentResult = &result;
    result.Clear();
    betPerLine = bet;
    const int cols = SlotEngineConstants::numCols;
    const int rows = SlotEngineConstants::numRows;
    if (cols < 1 || cols > SlotLimits::kMaxCols || rows < 1 || rows > SlotLimits::kMaxRows) {
        engine::log(engine::LogPriority::Error, kTag, "grid of %d reels and %d rows is outside 16 x 5, nothing scored",
                    cols, rows);
        numCells = 0;
        return;
    }
    numCells = cols * rows;
    for (int i = 0; i < numCells; ++i) {
        grid[i] = gridCells[i];
        result.grid[i] = gridCells[i];
    }
    FreeSpinCheck();
    BonusModeCheck();
    CalculateNetWinningsAndMarkLinesForAnimation(lines);
    ResetLineMultipliers();
    ResetSymbolMultipliers();
}

int SlotStateEvaluator::ReelsShowing(int symbol) const {
    const int cols = SlotEngineConstants::numCols;
    int reels = 0;
    for (int reel = 0; reel < cols; ++reel) {
        for (int cell = reel; cell < numCells; cell += cols) {
            if (grid[cell] == symbol) {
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

void SlotStateEvaluator::AddWinningLine(int line, int symbol, int count, int lineMultiplier, int symbolMultiplier,
                                        std::int64_t win) {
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

void SlotStateEvaluator::CalculateNetWinningsAndMarkLinesForAnimation(int lines) {
    const int cols = SlotEngineConstants::numCols;
    const int wild = SlotEngineConstants::symWild;
    const int freeSpin = SlotEngineConstants::symFreeSpin;
    const int bonus = SlotEngineConstants::symBonus;
    const int jackpot = SlotEngineConstants::symJackpot;
    const SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    lines = std::clamp(lines, 0, SlotLimits::kMaxLines);
    std::int64_t sum = 0;
    for (int i = 0; i < lines; ++i) {
        std::int32_t cells[SlotLimits::kMaxCols];
        for (int k = 0; k < cols; ++k) {
            cells[k] = LineCell(i, k);
        }
        // The line symbol: the first that is not wild, else the last cell, wild or not.
        int symbol = cells[cols - 1];
        bool leadingWilds = true;
        for (int k = 0; k + 1 < cols; ++k) {
            if (cells[k] != wild) {
                symbol = cells[k];
                leadingWilds = false;
                break;
            }
        }
        if (leadingWilds && cols > 1) {
            engine::log(engine::LogPriority::Debug, kTag, "5 Wilds");
        }
        // Wilds stand in for anything but the free-spin, bonus and jackpot symbols.
        const bool special = symbol == freeSpin || symbol == bonus || symbol == jackpot;
        int count = 1;
        for (int k = 1; k < cols; ++k) {
            const int cell = cells[k];
            if (cell != symbol && (cell != wild || special)) {
                break;
            }
            if (cells[k - 1] == wild && special) {
                break;
            }
            ++count;
        }
        if (count == 1) {
            continue;
        }
        const int symbolMultiplier = SymbolMultiplier(symbol);
        const std::int64_t pay =
            symbol == freeSpin ? 0
                               : static_cast<std::int64_t>(utils->GetPayTableValue(symbol, count - 1)) *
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
        engine::log(engine::LogPriority::Warn, kTag, "%d lines of %d cells cut to the table's %d of %d", count,
                    cellsPerLine, SlotLimits::kMaxLines, SlotLimits::kMaxCols);
    }
    const int lines = std::clamp(count, 0, SlotLimits::kMaxLines);
    const int cells = std::clamp(cellsPerLine, 0, SlotLimits::kMaxCols);
    for (int i = 0; i < lines; ++i) {
        for (int k = 0; k < cells; ++k) {
            _lines[i][k] = values[i * cellsPerLine + k];
        }
    }
}

}  // namespace kestrane
