#pragma once

#include <vector>

namespace kestrane {
class SlotStateEvaluator;
}

namespace oxb {

// Exact figures of a paid spin of the game's 5-reel, 4-row machines, worked out from the reel strips
// and the pay table in SlotMachineUtils: what a machine's design is checked against, beside the
// seeded test-mode runs. The reels stop independently, so a line's outcome is a product of per-reel
// outcomes: on reels 1, 3 and 5 a cell shows each symbol with its strip frequency; on reels 2 and 4
// a wild anywhere in the window turns the whole column wild for the evaluation, so there the chance
// of a symbol depends on the cell's row. Every combination of per-reel outcomes is scored once by
// the game's own evaluator on a grid with one line played, and weighed for each line by its rows.
class MachineMaths {
public:
    struct Figures {
        // Expected line pays of a paid spin, wild columns expanded, over the total bet.
        double lineReturn = 0;
        // Expected free-spin pay (free spins awarded x the bet per line) over the total bet.
        double awardReturn = 0;
        // Chance that three or more reels show the scatter, and the free spins awarded on average.
        double freeSpinChance = 0;
        double expectedFreeSpins = 0;
        // Chances of a fire bonus, an ice bonus and either, and the bonus spins they start on average.
        double fireBonusChance = 0;
        double iceBonusChance = 0;
        double bonusChance = 0;
        double fireBonusSpins = 0;
        double iceBonusSpins = 0;

        // The return of a paid spin with the free spins it starts, which play and award as paid
        // spins do: only for machines whose spins change nothing else.
        double ChainReturn() const { return (lineReturn + awardReturn) / (1.0 - expectedFreeSpins); }
    };

    static constexpr int kReels = 5;
    static constexpr int kRows = 4;

    // The strips, left reel first; `machineType` decides whether bonus symbols start games (types 3
    // and up), `lines` how many of the 30 lines are played. The engine's grid shape and symbol ids
    // are set for the evaluation and put back afterwards.
    static Figures FiveReels(const std::vector<std::vector<int>>& strips, int machineType, int lines);

    // A machine of one-cell reels whose bonus holds its symbols and respins while new ones land.
    struct HoldAndRespin {
        int bonusSymbol = 0;
        int minimum = 5;               // bonus symbols that start the bonus
        std::vector<int> multipliers;  // the prize of each held count from the minimum, in total bets
    };
    struct OneCellFigures {
        double lineReturn = 0;   // expected line pays of a paid spin over the total bet
        double bonusChance = 0;  // chance that a paid spin starts the bonus
        // Only when every strip holds the bonus symbol equally often, so that the held count alone
        // carries the chances: the expected prize over the total bet and respins per paid spin.
        bool bonusPriced = false;
        double prizeReturn = 0;
        double expectedRespins = 0;
    };
    // The strips (reel r is grid cell r), scored by `evaluator`, whose construction installed its
    // lines of `cellsPerLine` cells in the shared line table; `lines` of them played. A line's pay
    // depends only on its symbols in order, so every combination is scored once on the first line.
    static OneCellFigures OneCellReels(const std::vector<std::vector<int>>& strips,
                                       kestrane::SlotStateEvaluator& evaluator, int cellsPerLine, int lines,
                                       const HoldAndRespin& bonus);
};

}  // namespace oxb
