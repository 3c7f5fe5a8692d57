#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrane {

// Reads the statistics file of a test-mode run (the machine's "%s.csv": a row every thousand paid
// spins, each column a running total) and gives a column's share of the coins spent, or per paid
// spin, with its standard error from the spread of the thousand-spin batches. A batch holds the
// free spins and bonus games its spins started, so batches are independent where spins are not.
class TestModeReport {
public:
    // The integer columns, by index in the file.
    enum Column {
        SpinsElapsed = 0,
        CoinsSpent = 1,
        CoinsWon = 2,
        FreespinsWon = 5,
        FreespinPayout = 6,
        FreeSpinBonus = 8,
        BonusGamesWon = 11,
        BonusGamePayout = 12,
        DisguisedLosses = 16,
    };
    struct Share {
        double value = 0;
        double error = 0;  // standard error of the value
    };
    // A sum of columns, each with its sign or weight.
    using Terms = std::vector<std::pair<Column, int>>;

    // False when the text holds no data row.
    bool Parse(const std::string& csv);

    // The terms' total over the coins spent (perSpin: over the paid spins).
    Share ShareOf(const Terms& terms, bool perSpin = false) const;

    // One row per batch: free spins played at a multiple of a thousand write their row again, and
    // the last of those stands for the batch.
    const std::vector<std::vector<long long>>& Rows() const { return rows_; }

private:
    std::vector<std::vector<long long>> rows_;
};

}  // namespace kestrane
