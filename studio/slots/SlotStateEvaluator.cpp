#include "studio/slots/SlotStateEvaluator.h"

#include <algorithm>

#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/platform/Log.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SpinGenerator.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "SlotStateEvaluator";

// The mask of the first `lines` lines.
std::uint64_t playedLines(int lines) {
    const int count = std::clamp(lines, 0, SlotLimits::kMaxLines);
    return count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Calls visit(i) for every set bit i of the mask, lowest first.
template <typename Visit>
void forEachLine(std::uint64_t mask, Visit&& visit) {
    while (mask != 0) {
        visit(__builtin_ctzll(mask));
        mask &= mask - 1;
    }
}

}  // namespace

SlotStateEvaluator::LineTable SlotStateEvaluator::lineTable_ = {};
const SlotStateEvaluator::LineTable& SlotStateEvaluator::_lines = SlotStateEvaluator::lineTable_;
unsigned SlotStateEvaluator::lineTableVersion_ = 0;

SlotStateEvaluator::SlotStateEvaluator() {
    std::fill(std::begin(grid), std::end(grid), -1);
    ResetLineMultipliers();
    ResetSymbolMultipliers();
}

ResultObject* SlotStateEvaluator::EvaluateState(const engine::Array* gridValues, int lines,
                                                std::int64_t bet) {
    auto* result = new ResultObject();
    EvaluateStateInto(gridValues, lines, bet, *result);
    return result;
}

void SlotStateEvaluator::EvaluateStateInto(const engine::Array* gridValues, int lines, std::int64_t bet,
                                           ResultObject& result) {
    std::int32_t cells[SlotLimits::kMaxCells];
    const int count =
        std::clamp(SlotEngineConstants::numCols * SlotEngineConstants::numRows, 0, SlotLimits::kMaxCells);
    for (int i = 0; i < count; ++i) {
        cells[i] = gridValues ? SpinGenerator::CellId(gridValues->objectAt(static_cast<std::size_t>(i))) : -1;
    }
    EvaluateGrid(cells, lines, bet, result);
    result.MarkLinesChanged();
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
    // One pass for both copies: a grid is a few dozen cells, less than the two library calls cost.
    for (int i = 0; i < cells; ++i) {
        const std::int32_t cell = gridCells[i];
        grid[i] = cell;
        result.grid[i] = cell;
    }
    if (cells < numCells) {
        // Cells a larger grid left behind read as no symbol.
        std::fill(grid + cells, grid + numCells, -1);
    }
    numCells = cells;
    if (cols == 5 && rows == 3) {
        columns_.Fill<5, 3>(gridCells, cols, rows);  // the common layouts get loops of known length
    } else if (cols == 5 && rows == 4) {
        columns_.Fill<5, 4>(gridCells, cols, rows);
    } else {
        columns_.Fill(gridCells, cols, rows);
    }
    FreeSpinCheck();
    BonusModeCheck();
    CalculateNetWinningsAndMarkLinesForAnimation(lines);
    if (lineMultipliersSet_) {
        ResetLineMultipliers();
    }
    if (symbolMultipliersSet_) {
        ResetSymbolMultipliers();
    }
}

int SlotStateEvaluator::ReelsShowing(int symbol) const {
    if (symbol == SlotSentinels::kNoSuchSymbol) {
        return 0;  // no cell ever holds it
    }
    int reels = 0;
    for (int reel = 0; reel < SlotEngineConstants::numCols; ++reel) {
        reels += columns_.RowsShowing(reel, symbol) != 0 ? 1 : 0;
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

bool SlotStateEvaluator::LineRun(int i, int& symbolOut, int& countOut) const {
    const int cols = SlotEngineConstants::numCols;
    const int wild = SlotEngineConstants::symWild;
    const int freeSpin = SlotEngineConstants::symFreeSpin;
    const int bonus = SlotEngineConstants::symBonus;
    const int jackpot = SlotEngineConstants::symJackpot;
    const std::int32_t* cells = grid;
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
            return false;
        }
        // Rare: a run of a free-spin, bonus or jackpot symbol may not pass a wild.
        if (first == freeSpin || first == bonus || first == jackpot) {
            count = 1;
            while (count < cols && cells[line[count]] == symbol) {
                ++count;
            }
            if (count == 1 || symbol == freeSpin) {
                return false;  // free-spin symbols pay only through FreeSpinCheck
            }
        }
    } else {
        if (cols < 2) {
            return false;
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
            return false;  // the wild before it ends the run at 1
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
    symbolOut = symbol;
    countOut = count;
    return true;
}

inline std::int64_t SlotStateEvaluator::PayLine(const SlotMachineUtils& utils, int line, int symbol,
                                                int count) {
    const int symbolMultiplier = SymbolMultiplier(symbol);
    const std::int64_t pay = static_cast<std::int64_t>(utils.GetPayTableValue(symbol, count - 1)) *
                             lineMultipliers[line] * symbolMultiplier * betPerLine;
    if (pay > 0) {
        AddWinningLine(line, symbol, count, lineMultipliers[line], symbolMultiplier, pay);
        if (symbol != SlotEngineConstants::symWild) {
            currentResult->longestWinRun = std::max(currentResult->longestWinRun, count);
        }
    }
    return pay;
}

void SlotStateEvaluator::ScoreLines(int lines) {
    const SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    lines = std::clamp(lines, 0, SlotLimits::kMaxLines);
    std::int64_t sum = 0;
    for (int i = 0; i < lines; ++i) {
        int symbol;
        int count;
        if (!LineRun(i, symbol, count)) {
            continue;
        }
        sum += PayLine(*utils, i, symbol, count);
    }
    currentResult->totalWin += sum;
}

void SlotStateEvaluator::UpdateLineMasks() {
    const int cols = SlotEngineConstants::numCols;
    const int rows = SlotEngineConstants::numRows;
    LineMasks& masks = lineMasks_;
    if (masks.cols == cols && masks.rows == rows && masks.version == lineTableVersion_) {
        return;
    }
    masks = LineMasks{};
    masks.cols = cols;
    masks.rows = rows;
    masks.version = lineTableVersion_;
    if (cols < 1 || cols > SlotLimits::kMaxCols || rows < 1 || rows > SlotLimits::kMaxRows) {
        return;  // no line is read by reel; ScoreLines takes them all
    }
    for (int i = 0; i < SlotLimits::kMaxLines; ++i) {
        bool byReel = true;
        for (int k = 0; k < cols && byReel; ++k) {
            const std::int32_t cell = lineTable_[i][k];
            byReel = cell < cols * rows && cell % cols == k;
        }
        if (!byReel) {
            continue;
        }
        const std::uint64_t bit = std::uint64_t{1} << i;
        masks.byReel |= bit;
        for (int k = 0; k < cols; ++k) {
            masks.atRow[k][lineTable_[i][k] / cols] |= bit;
        }
    }
    // Every row set of the largest grid, so that rows past this grid's (no line's) may be set.
    for (int k = 0; k < cols; ++k) {
        for (std::uint32_t rowSet = 1; rowSet < 1u << SlotLimits::kMaxRows; ++rowSet) {
            const int row = __builtin_ctz(rowSet);
            masks.atRows[k][rowSet] = masks.atRows[k][rowSet & (rowSet - 1)] | masks.atRow[k][row];
        }
    }
}

template <int kCols, int kRows>
void SlotStateEvaluator::ScoreLinesByReel(int lines) {
    static_assert(SlotLimits::kMaxCols <= SlotLimits::kPayTableColumns, "a run of every reel has a price");
    const int cols = kCols > 0 ? kCols : SlotEngineConstants::numCols;
    const int rows = kRows > 0 ? kRows : SlotEngineConstants::numRows;
    const int wild = SlotEngineConstants::symWild;
    const int freeSpin = SlotEngineConstants::symFreeSpin;
    const int bonus = SlotEngineConstants::symBonus;
    const int jackpot = SlotEngineConstants::symJackpot;
    const SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    const LineMasks& masks = lineMasks_;
    const GridColumns& columns = columns_;
    const std::uint64_t played = playedLines(lines);
    // Which symbol a cell shows is as good as random, so the tests on cells are masks, not
    // branches: branches on them were mispredicted on most lines.
    const auto all = [](bool condition) { return std::uint64_t{0} - static_cast<std::uint64_t>(condition); };
    const auto inPayTable = [](int symbol) {
        return static_cast<unsigned>(symbol) < static_cast<unsigned>(SlotLimits::kPayTableSymbols);
    };
    // The rows of each reel that show a wild.
    std::uint32_t wildRows[kCols > 0 ? kCols : SlotLimits::kMaxCols];
    for (int k = 0; k < cols; ++k) {
        wildRows[k] = columns.template RowsShowing<kRows>(k, wild);
    }
    // The lines through a cell of reel k that shows the symbol, or a wild where it may stand in.
    const auto linesShowing = [&](int k, int symbol, std::uint32_t standIn) {
        return masks
            .atRows[k][columns.template RowsShowingOrPast<kRows>(k, symbol) | (wildRows[k] & standIn)];
    };

    // runOf[k] holds the lines led by a symbol whose run reaches reel k; candidates, those whose
    // run ends at a length the pay table prices (the only lines that can change the result).
    std::uint64_t runOf[kCols > 0 ? kCols : SlotLimits::kMaxCols];
    for (int k = 1; k < cols; ++k) {
        runOf[k] = 0;
    }
    std::uint64_t candidates = 0;
    for (int row = 0; row < rows; ++row) {
        const int symbol = grid[row * cols];
        // Free-spin symbols pay only through FreeSpinCheck, symbols outside the pay table never;
        // lines led by a wild come below.
        std::uint64_t run =
            masks.atRow[0][row] & played & all(symbol != wild && symbol != freeSpin && inPayTable(symbol));
        const std::int32_t* pays = utils->payTable[inPayTable(symbol) ? symbol : 0];
        // Bonus and jackpot symbols must run unbroken; wilds stand in for the others.
        const std::uint32_t standIn = symbol != bonus && symbol != jackpot ? ~0u : 0u;
        // A line whose run ends on reel k - 1 is priced at pays[k - 1]; a run of one never pays.
        for (int k = 1; k < cols; ++k) {
            const std::uint64_t reached = run;
            run &= linesShowing(k, symbol, standIn);
            runOf[k] |= run;
            candidates |= (reached & ~run) & all(k > 1 && pays[k - 1] != 0);
        }
        candidates |= run & all(pays[cols - 1] != 0);
    }
    // Lines led by wilds: their symbol is the first cell after the wilds, or the last cell when
    // every cell before it is wild. prefix holds the lines wild up to reel p - 1.
    const std::uint64_t ledByWild = masks.atRows[0][wildRows[0]] & played;
    std::uint64_t prefix = ledByWild;
    for (int p = 1; p < cols && prefix != 0; ++p) {
        const bool last = p == cols - 1;
        if (last) {
            forEachLine(prefix, [](int) { engine::log(engine::LogPriority::Debug, kTag, "5 Wilds"); });
        }
        const std::uint64_t wildAtP = masks.atRows[p][wildRows[p]];
        const std::uint64_t lead = last ? prefix : prefix & ~wildAtP;
        for (int k = 1; k <= p; ++k) {
            runOf[k] |= lead;
        }
        for (int r = 0; r < rows; ++r) {
            const int symbol = grid[r * cols + p];
            // Behind a wild a free-spin, bonus or jackpot symbol ends the run at 1.
            std::uint64_t run =
                lead & masks.atRow[p][r] &
                all(symbol != freeSpin && symbol != bonus && symbol != jackpot && inPayTable(symbol));
            const std::int32_t* pays = utils->payTable[inPayTable(symbol) ? symbol : 0];
            for (int k = p + 1; k < cols; ++k) {
                const std::uint64_t reached = run;
                run &= linesShowing(k, symbol, ~0u);
                runOf[k] |= run;
                candidates |= (reached & ~run) & all(pays[k - 1] != 0);
            }
            candidates |= run & all(pays[cols - 1] != 0);
        }
        prefix &= wildAtP;
    }

    std::int64_t sum = 0;
    forEachLine(candidates, [&](int i) {
        const std::int32_t* line = lineTable_[i];
        int lead = 0;
        if (ledByWild >> i & 1) {
            lead = 1;
            while (lead < cols - 1 && grid[line[lead]] == wild) {
                ++lead;
            }
        }
        const int symbol = grid[line[lead]];
        int count = 1;
        for (int k = 1; k < cols; ++k) {
            count += static_cast<int>(runOf[k] >> i & 1);
        }
        sum += PayLine(*utils, i, symbol, count);
    });
    currentResult->totalWin += sum;
}

void SlotStateEvaluator::CalculateNetWinningsAndMarkLinesForAnimation(int lines) {
    UpdateLineMasks();
    if ((playedLines(lines) & ~lineMasks_.byReel) != 0) {
        ScoreLines(lines);
    } else if (SlotEngineConstants::numCols == 5 && SlotEngineConstants::numRows == 3) {
        ScoreLinesByReel<5, 3>(lines);  // the common layouts get loops of known length
    } else if (SlotEngineConstants::numCols == 5 && SlotEngineConstants::numRows == 4) {
        ScoreLinesByReel<5, 4>(lines);
    } else {
        ScoreLinesByReel<0, 0>(lines);
    }
}

void SlotStateEvaluator::ResetSymbolMultipliers() {
    std::fill(std::begin(symbolMultipliers), std::end(symbolMultipliers), 1);
    symbolMultipliersSet_ = false;
}

void SlotStateEvaluator::ResetLineMultipliers() {
    std::fill(std::begin(lineMultipliers), std::end(lineMultipliers), 1);
    lineMultipliersSet_ = false;
}

void SlotStateEvaluator::SetLineMultipliers(const std::int32_t* values) {
    std::copy(values, values + SlotLimits::kMaxLines, lineMultipliers);
    lineMultipliersSet_ = true;
}

void SlotStateEvaluator::SetSymbolMultipliers(const std::int32_t* values) {
    std::copy(values, values + SlotLimits::kMaxSymbolMultipliers, symbolMultipliers);
    symbolMultipliersSet_ = true;
}

void SlotStateEvaluator::SetLines(const std::int32_t* values, int count, int cellsPerLine) {
    if (count > SlotLimits::kMaxLines || cellsPerLine > SlotLimits::kMaxCols) {
        engine::log(engine::LogPriority::Warn, kTag, "%d lines of %d cells cut to the table's %d of %d",
                    count, cellsPerLine, SlotLimits::kMaxLines, SlotLimits::kMaxCols);
    }
    ++lineTableVersion_;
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
