#pragma once

#include <cstdint>

#include "studio/slots/SlotStateEvaluator.h"

namespace oxb {

// The game's scoring of a 5 x 4 grid on its 30 fixed lines: the engine's reading of a line from
// the left with wild substitution, but a run of free-spin symbols from the first reel pays 5 x its
// length times the total bet, only runs of symbol 5 raise the longest run, a five-diamond line is
// reported to the session state, and the bonus check is the game's fire and ice bonus: four or more
// of either symbol anywhere on the grid start that bonus with 8, 10 or 12 free spins.
class CustomEvaluator : public kestrane::SlotStateEvaluator {
public:
    static constexpr int kLineCount = 30;
    static constexpr int kCellsPerLine = 5;
    // The grid cells (row x 5 + reel) of each line, reel by reel.
    static const std::int32_t kWinLines[kLineCount][kCellsPerLine];
    // The diamond and the symbol whose five-reel run the machines reward.
    static constexpr int kDiamond = 0;
    static constexpr int kLongRunSymbol = 5;

    // Installs the 30 lines into the line table shared with the win-line display.
    CustomEvaluator();

    void BonusModeCheck() override;
    void CalculateNetWinningsAndMarkLinesForAnimation(int lines) override;

    // Free spins of a bonus started by that many symbols: 4 gives 8, 5 gives 10, 6 or more 12.
    static int GetNumberOfFreeSpinsToGenerate(int count);

private:
    int CellsHolding(int symbol) const;
};

}  // namespace oxb
