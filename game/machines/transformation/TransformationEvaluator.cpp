/*
 * Turns a finished 4 x 4 grid into line wins. The constructor hands the fixed line table to the
 * base; the calculation then gathers each played line's four symbols, asks PayingSymbol what they
 * pay as, prices that symbol from the pay table and adds the sum to the current result. The table
 * has to be installed before a calculation runs, since the cells are looked up through _lines.
 */
#include "game/machines/transformation/TransformationEvaluator.h"

#include <algorithm>

#include "studio/slots/SlotMachineUtils.h"

namespace oxb {

namespace {
constexpr int kFourOfAKindColumn = 3;  // the pay table's "x4"

bool isLow(int symbol) {
    return symbol >= 1 && symbol <= 3;
}

bool isHigh(int symbol) {
    return symbol >= 4 && symbol <= 6;
}
}  // namespace

const std::int32_t TransformationEvaluator::kWinLines[kLineCount][kCellsPerLine] = {
    {0, 4, 8, 12},   {3, 7, 11, 15}, {1, 5, 9, 13},  {2, 6, 10, 14},  {0, 1, 2, 3},   {12, 13, 14, 15},
    {4, 5, 6, 7},    {8, 9, 10, 11}, {0, 5, 10, 15}, {3, 6, 9, 12},   {0, 5, 10, 14}, {3, 6, 9, 13},
    {1, 6, 11, 15},  {2, 5, 8, 12},  {2, 6, 9, 12},  {1, 5, 10, 15},  {3, 7, 10, 13}, {0, 4, 9, 14},
    {0, 5, 10, 11},  {7, 6, 9, 12},  {4, 9, 14, 15}, {3, 2, 5, 8},    {3, 6, 9, 8},   {4, 5, 10, 15},
    {7, 10, 13, 12}, {0, 1, 6, 11},  {0, 5, 9, 12},  {3, 6, 10, 15},  {1, 6, 10, 13}, {2, 5, 9, 14},
    {1, 4, 8, 13},   {2, 7, 11, 14}, {0, 5, 6, 3},   {12, 9, 10, 15}, {4, 9, 10, 7},  {8, 5, 6, 11},
    {8, 13, 14, 11}, {4, 1, 2, 7},   {2, 6, 9, 8},   {7, 6, 9, 13},
};

TransformationEvaluator::TransformationEvaluator() {
    SetLines(&kWinLines[0][0], kLineCount, kCellsPerLine);
}

// The first symbol fixes the group, so only one of the two mix flags can be set. Symbols 2, 2, 3,
// 2 give 9; 4, 6, 4, 5 give 10; 7, 7, 7, 7 give 7; and 4, 4, 4, 1 give -1.
int TransformationEvaluator::PayingSymbol(const std::int32_t* symbols) {
    const int first = symbols[0];
    // Needed for a line of four bonus symbols, which would otherwise match throughout and be
    // returned as symbol 0.
    if (first == kBonusSymbol) {
        return -1;
    }
    bool lowMix = false;
    bool highMix = false;
    for (int k = 1; k < kCellsPerLine; ++k) {
        const int next = symbols[k];
        if (next == first) {
            continue;
        }
        if (isLow(first) && isLow(next)) {
            lowMix = true;
        } else if (isHigh(first) && isHigh(next)) {
            highMix = true;
        } else {
            return -1;  // only four of a kind pays
        }
    }
    return lowMix ? kLowMixSymbol : highMix ? kHighMixSymbol : first;
}

void TransformationEvaluator::CalculateNetWinningsAndMarkLinesForAnimation(int lines) {
    const kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
    const int played = std::clamp(lines, 0, kLineCount);
    std::int64_t sum = 0;
    for (int i = 0; i < played; ++i) {
        std::int32_t symbols[kCellsPerLine];
        for (int k = 0; k < kCellsPerLine; ++k) {
            symbols[k] = grid[_lines[i][k]];
        }
        const int symbol = PayingSymbol(symbols);
        if (symbol < 0) {
            continue;
        }
        const int lineMultiplier = lineMultipliers[i];
        const int symbolMultiplier = SymbolMultiplier(symbol);
        // The cast comes first so that the whole product is computed in 64 bits.
        const std::int64_t win =
            static_cast<std::int64_t>(utils->GetPayTableValue(symbol, kFourOfAKindColumn)) * lineMultiplier *
            symbolMultiplier * betPerLine;
        // A line whose product is zero is neither added nor marked as a winning line.
        if (win <= 0) {
            continue;
        }
        sum += win;
        AddWinningLine(i, symbol, kCellsPerLine, lineMultiplier, symbolMultiplier, win);
        currentResult->longestWinRun = 0;
    }
    currentResult->totalWin += sum;
}

}  // namespace oxb
