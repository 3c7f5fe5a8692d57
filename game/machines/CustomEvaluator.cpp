/*
 * Scores a stopped grid in two independent passes. One reads every played line from the left and
 * adds the sum of the line wins to currentResult; the other counts bonus symbols over the whole
 * grid, wherever they lie. Both also report to the GameUtils session object, which the machines
 * read later: line scoring flags a five-diamond line, the bonus pass leaves a pending flag and a
 * free-spin count. These session values are set here and not cleared, so whoever consumes them has
 * to reset them.
 */
#include "game/machines/CustomEvaluator.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "game/state/GameUtils.h"
#include "studio/slots/SlotMachineUtils.h"

namespace oxb {

namespace {
constexpr const char* kTag = "CustomEvaluator";

bool isSpecial(int symbol) {
    using namespace kestrane::SlotEngineConstants;
    return symbol == symFreeSpin || symbol == symBonus || symbol == symJackpot;
}
}  // namespace

// Cell k of a line lies on reel k, which the left-to-right reading relies on. {0, 6, 12, 8, 4} is
// a V: rows 0, 1, 2, 1, 0. The order matters too: a bet on n lines plays the first n, and the
// index picks the line's multiplier.
const std::int32_t CustomEvaluator::kWinLines[kLineCount][kCellsPerLine] = {
    {5, 6, 7, 8, 9},    {10, 11, 12, 13, 14}, {0, 1, 2, 3, 4},      {15, 16, 17, 18, 19},
    {0, 6, 12, 8, 4},   {15, 11, 7, 13, 19},  {5, 11, 17, 13, 9},   {10, 6, 2, 8, 14},
    {5, 1, 2, 3, 9},    {10, 16, 17, 18, 14}, {15, 11, 12, 13, 19}, {0, 6, 7, 8, 4},
    {0, 1, 7, 3, 4},    {15, 16, 12, 18, 19}, {5, 6, 12, 8, 9},     {10, 11, 7, 13, 14},
    {0, 1, 17, 3, 4},   {15, 16, 2, 18, 19},  {10, 6, 7, 8, 14},    {5, 11, 12, 13, 9},
    {15, 6, 7, 8, 19},  {0, 11, 12, 13, 4},   {10, 1, 2, 3, 14},    {5, 16, 17, 18, 9},
    {5, 1, 7, 3, 9},    {10, 16, 12, 18, 14}, {0, 6, 2, 8, 4},      {15, 11, 17, 13, 19},
    {10, 6, 12, 8, 14}, {5, 11, 7, 13, 9},
};

CustomEvaluator::CustomEvaluator() {
    SetLines(&kWinLines[0][0], kLineCount, kCellsPerLine);
}

int CustomEvaluator::GetNumberOfFreeSpinsToGenerate(int count) {
    // Six or more give the longest bonus: a rarer grid must not start a bonus that plays nothing.
    if (count >= 6) {
        return 12;
    }
    return count == 5 ? 10 : count == 4 ? 8 : 0;
}

int CustomEvaluator::CellsHolding(int symbol) const {
    int cells = 0;
    for (int i = 0; i < numCells; ++i) {
        cells += grid[i] == symbol ? 1 : 0;
    }
    return cells;
}

// Fire and ice are tested separately, so one grid can leave both bonuses pending. The needed count
// must not be under four, since GetNumberOfFreeSpinsToGenerate gives 0 there and a bonus would be
// pending with no spins.
void CustomEvaluator::BonusModeCheck() {
    GameUtils* state = GameUtils::GetInstance();
    if (state->getCurrentMachineType() <= 2) {
        return;  // the first three machine types have no bonus game
    }
    const int needed = kestrane::SlotEngineConstants::numSymbolsForBonus;
    const int fire = CellsHolding(GameUtils::_symFireBonus);
    if (fire >= needed) {
        state->fireBonusPending = true;
        currentResult->hasBonus = true;
        state->fireBonusFreeSpins = GetNumberOfFreeSpinsToGenerate(fire);
    }
    const int ice = CellsHolding(GameUtils::_symIceBonus);
    if (ice >= needed) {
        state->iceBonusPending = true;
        currentResult->hasBonus = true;
        state->iceBonusFreeSpins = GetNumberOfFreeSpinsToGenerate(ice);
    }
}

void CustomEvaluator::CalculateNetWinningsAndMarkLinesForAnimation(int lines) {
    using namespace kestrane::SlotEngineConstants;
    const kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
    const int cols = std::clamp(numCols, 1, kestrane::SlotLimits::kMaxCols);
    const int played = std::clamp(lines, 0, kestrane::SlotLimits::kMaxLines);
    std::int64_t sum = 0;
    for (int i = 0; i < played; ++i) {
        const std::int32_t* line = _lines[i];
        // The line symbol: the first one that is not wild, the last cell when all before it are.
        int lead = 0;
        // Stopping at cols - 1 keeps the index on the line even when all its cells are wild.
        while (lead < cols - 1 && grid[line[lead]] == symWild) {
            ++lead;
        }
        if (lead == cols - 1 && grid[line[0]] == symWild) {
            engine::log(engine::LogPriority::Debug, kTag, "5 Wilds");
        }
        const int symbol = grid[line[lead]];
        const bool special = isSpecial(symbol);
        int count = 1;
        bool passedWild = false;
        // Extends the run from the first cell while the next cell is the line symbol or a wild
        // that may stand in. Wild, wild, 3, 3, 7 has line symbol 3 and reaches count 4. A wild
        // before a free-spin symbol breaks at once, leaving count 1 and no win.
        for (int j = 0; j < cols - 1; ++j) {
            const int cell = grid[line[j]];
            if (cell == symWild) {
                passedWild = true;
                if (special) {
                    break;  // wilds never stand in for free-spin, bonus or jackpot symbols
                }
            }
            const int next = grid[line[j + 1]];
            if (next != symbol && (next != symWild || special)) {
                break;
            }
            ++count;
        }
        if (count <= 1) {
            continue;
        }
        const int lineMultiplier = lineMultipliers[i];
        const int symbolMultiplier = SymbolMultiplier(symbol);
        // The cast to 64 bits comes first, so the product is not computed in int. A free-spin run
        // is paid on the total bet, without the line or symbol multiplier; other runs use
        // pay-table index count - 1.
        const std::int64_t win =
            symbol == symFreeSpin
                ? static_cast<std::int64_t>(utils->GetFreeSpinMultiplier(count)) * betPerLine * played
                : static_cast<std::int64_t>(utils->GetPayTableValue(symbol, count - 1)) * lineMultiplier *
                      symbolMultiplier * betPerLine;
        sum += win;
        // A run the pay table values at 0 is not recorded, so it gets no win line on the display
        // and cannot raise the longest run.
        if (win <= 0) {
            continue;
        }
        AddWinningLine(i, symbol, count, lineMultiplier, symbolMultiplier, win);
        if (symbol == kLongRunSymbol) {
            currentResult->longestWinRun = std::max(currentResult->longestWinRun, count);
        }
        if (symbol == kDiamond && count == cols && !passedWild) {
            GameUtils::GetInstance()->setFiveDiamondWin(true);
        }
    }
    currentResult->totalWin += sum;
}

}  // namespace oxb
