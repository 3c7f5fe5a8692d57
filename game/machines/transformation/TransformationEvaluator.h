#pragma once

#include <cstdint>

#include "studio/slots/SlotStateEvaluator.h"

namespace oxb {

// The scoring of the hold-and-respin machine's 4 x 4 grid of one-cell reels (cell r is reel r, in
// column r / 4 and row r % 4 from the top): forty fixed four-cell lines that pay four of a kind only,
// read from the line's first cell. A mix of the low symbols 1 to 3 pays as symbol 9 and a mix of the
// high symbols 4 to 6 as symbol 10; the bonus symbol never pays, and breaks every line through it.
// The bonus is the machine's own, so the evaluation gives no free spins and no bonus flag.
class TransformationEvaluator : public kestrane::SlotStateEvaluator {
public:
    static constexpr int kLineCount = 40;
    static constexpr int kCellsPerLine = 4;
    static constexpr int kBonusSymbol = 0;
    static constexpr int kLowMixSymbol = 9;
    static constexpr int kHighMixSymbol = 10;
    // The cells of each line in drawing order; the first one's symbol is the line's.
    static const std::int32_t kWinLines[kLineCount][kCellsPerLine];

    // Installs the 40 lines into the line table shared with the win-line display.
    TransformationEvaluator();

    void FreeSpinCheck() override {}
    void BonusModeCheck() override {}
    void CalculateNetWinningsAndMarkLinesForAnimation(int lines) override;

    // The symbol a line of these four symbols pays as, or -1 when it pays nothing.
    static int PayingSymbol(const std::int32_t* symbols);
};

}  // namespace oxb
