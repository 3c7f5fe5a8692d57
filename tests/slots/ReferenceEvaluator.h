#pragma once

#include <cstdint>
#include <vector>

namespace slots_test {

// A line evaluator written from the rules rather than from the engine's loop, for cross-checks:
// the line symbol is the first non-wild cell (the last cell when all before it are wild); a plain
// symbol's run is the prefix of cells that are it or wild; a free-spin, bonus or jackpot symbol's
// run is the prefix of cells that are exactly it, and 1 when the line does not start with it.
struct ReferenceMachine {
    int cols = 5;
    int rows = 3;
    int wild = 9;
    int freeSpin = 10;
    int bonus = 11;
    int jackpot = 0;
    int reelsForBonus = 3;
    std::vector<std::vector<int>> lines;  // cell indices per line
    std::vector<std::vector<int>> pays;   // pays[symbol][count - 1]; missing rows pay nothing
};

struct ReferenceLine {
    int line;
    int symbol;
    int count;
    std::int64_t pay;
};

struct ReferenceResult {
    std::int64_t totalWin = 0;
    int freeSpinCount = 0;
    bool hasBonus = false;
    int longestWinRun = 0;
    std::vector<ReferenceLine> lines;
    // The game's rules only: a five-diamond line, and the free spins of a fire or ice bonus (-1: none).
    bool fiveDiamonds = false;
    int fireBonusSpins = -1;
    int iceBonusSpins = -1;
};

inline std::int64_t referencePay(const ReferenceMachine& machine, int symbol, int count) {
    if (symbol < 0 || symbol >= static_cast<int>(machine.pays.size())) {
        return 0;
    }
    const std::vector<int>& row = machine.pays[static_cast<std::size_t>(symbol)];
    return count - 1 < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(count - 1)] : 0;
}

inline int reelsShowing(const ReferenceMachine& machine, const std::vector<int>& grid, int symbol) {
    int reels = 0;
    for (int reel = 0; reel < machine.cols; ++reel) {
        bool shows = false;
        for (int row = 0; row < machine.rows; ++row) {
            shows = shows || grid[static_cast<std::size_t>(row * machine.cols + reel)] == symbol;
        }
        reels += shows ? 1 : 0;
    }
    return reels;
}

// A line's cells, reel by reel, and its symbol: the first non-wild cell (the last when all before
// it are wild); special for a free-spin, bonus or jackpot symbol.
struct ReferenceLineStart {
    std::vector<int> cells;
    int symbol;
    bool special;
};

inline ReferenceLineStart referenceLineStart(const ReferenceMachine& machine, const std::vector<int>& grid,
                                             int line) {
    ReferenceLineStart start;
    for (int reel = 0; reel < machine.cols; ++reel) {
        start.cells.push_back(grid[static_cast<std::size_t>(
            machine.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(reel)])]);
    }
    std::size_t first = 0;
    while (first + 1 < start.cells.size() && start.cells[first] == machine.wild) {
        ++first;
    }
    start.symbol = start.cells[first];
    start.special =
        start.symbol == machine.freeSpin || start.symbol == machine.bonus || start.symbol == machine.jackpot;
    return start;
}

// lineMultipliers and symbolMultipliers may be empty (all 1).
inline ReferenceResult referenceEvaluate(const ReferenceMachine& machine, const std::vector<int>& grid,
                                         int linesPlayed, std::int64_t bet,
                                         const std::vector<int>& lineMultipliers = {},
                                         const std::vector<int>& symbolMultipliers = {}) {
    ReferenceResult result;
    const int scatterReels = reelsShowing(machine, grid, machine.freeSpin);
    const int spinsByReels[] = {0, 0, 0, 5, 10, 15};
    result.freeSpinCount = scatterReels <= 5 ? spinsByReels[scatterReels] : 0;
    result.totalWin = result.freeSpinCount * bet;
    result.hasBonus = reelsShowing(machine, grid, machine.bonus) >= machine.reelsForBonus;

    for (int i = 0; i < linesPlayed; ++i) {
        const ReferenceLineStart start = referenceLineStart(machine, grid, i);
        const std::vector<int>& cells = start.cells;
        const int symbol = start.symbol;
        const bool special = start.special;
        std::size_t run = 0;
        if (special) {
            while (run < cells.size() && cells[run] == symbol) {
                ++run;
            }
            run = run == 0 ? 1 : run;
        } else {
            while (run < cells.size() && (cells[run] == symbol || cells[run] == machine.wild)) {
                ++run;
            }
        }
        const int count = static_cast<int>(run);
        if (count < 2 || symbol == machine.freeSpin) {
            continue;
        }
        const std::int64_t lineMultiplier =
            lineMultipliers.empty() ? 1 : lineMultipliers[static_cast<std::size_t>(i)];
        const std::int64_t symbolMultiplier = symbolMultipliers.empty() || symbol < 0 || symbol >= 50
                                                  ? 1
                                                  : symbolMultipliers[static_cast<std::size_t>(symbol)];
        const std::int64_t pay =
            referencePay(machine, symbol, count) * lineMultiplier * symbolMultiplier * bet;
        result.totalWin += pay;
        if (pay <= 0) {
            continue;
        }
        result.lines.push_back({i, symbol, count, pay});
        if (symbol != machine.wild && count > result.longestWinRun) {
            result.longestWinRun = count;
        }
    }
    return result;
}

// The game's machines, from their rules: lines read as above, but a run of free-spin symbols from
// the first reel pays 5 x its length x the total bet, only symbol 5 raises the longest run, a line
// of five diamonds (0) with no wild on its first four reels is flagged, and on machine types above
// 2 four or more fire (16) or ice (15) cells anywhere start that bonus with 8, 10 or 12 spins.
inline ReferenceResult referenceEvaluateGame(const ReferenceMachine& machine, const std::vector<int>& grid,
                                             int linesPlayed, std::int64_t bet, int machineType) {
    ReferenceResult result;
    const int scatterReels = reelsShowing(machine, grid, machine.freeSpin);
    const int spinsByReels[] = {0, 0, 0, 5, 10, 15};
    result.freeSpinCount = scatterReels <= 5 ? spinsByReels[scatterReels] : 0;
    result.totalWin = result.freeSpinCount * bet;
    if (machineType > 2) {
        for (int symbol : {16, 15}) {
            int cells = 0;
            for (int cell : grid) {
                cells += cell == symbol ? 1 : 0;
            }
            if (cells >= machine.reelsForBonus) {
                result.hasBonus = true;
                (symbol == 16 ? result.fireBonusSpins : result.iceBonusSpins) = cells >= 6   ? 12
                                                                                : cells == 5 ? 10
                                                                                             : 8;
            }
        }
    }
    for (int i = 0; i < linesPlayed; ++i) {
        const ReferenceLineStart start = referenceLineStart(machine, grid, i);
        const std::vector<int>& cells = start.cells;
        const int symbol = start.symbol;
        const bool special = start.special;
        std::size_t run = 0;
        while (run < cells.size() && (cells[run] == symbol || (!special && cells[run] == machine.wild))) {
            ++run;
        }
        const int count = static_cast<int>(run);
        if (count < 2) {
            continue;
        }
        const std::int64_t pay = symbol == machine.freeSpin ? 5 * count * bet * linesPlayed
                                                            : referencePay(machine, symbol, count) * bet;
        result.totalWin += pay;
        if (pay <= 0) {
            continue;
        }
        result.lines.push_back({i, symbol, count, pay});
        if (symbol == 5 && count > result.longestWinRun) {
            result.longestWinRun = count;
        }
        bool wildInFirstFour = false;
        for (std::size_t k = 0; k < 4 && k < cells.size(); ++k) {
            wildInFirstFour = wildInFirstFour || cells[k] == machine.wild;
        }
        if (symbol == 0 && count == machine.cols && !wildInFirstFour) {
            result.fiveDiamonds = true;
        }
    }
    return result;
}

}  // namespace slots_test
