/*
 * Turns CSV text of running totals into rows of integers, then works out a weighted ratio and its
 * standard error from the differences between neighbouring rows. Parse must succeed first; with no
 * rows the result is zero.
 */
#include "studio/slots/TestModeReport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kestrane {

namespace {
constexpr std::size_t kColumns = 17;
}

bool TestModeReport::Parse(const std::string& csv) {
    rows_.clear();
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<long long> row;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) {
            row.push_back(std::atoll(field.c_str()));
        }
        // Lines of another width, such as a blank or cut-off one, are dropped, so column indexes
        // below 17 are valid in each kept row.
        if (row.size() != kColumns) {
            continue;
        }
        // Only the row just before is compared, so repeats must be adjacent to be merged.
        if (!rows_.empty() && rows_.back()[SpinsElapsed] == row[SpinsElapsed]) {
            rows_.back() = row;
        } else {
            rows_.push_back(row);
        }
    }
    return !rows_.empty();
}

TestModeReport::Share TestModeReport::ShareOf(const Terms& terms, bool perSpin) const {
    Share share;
    if (rows_.empty()) {
        return share;
    }
    const Column base = perSpin ? SpinsElapsed : CoinsSpent;
    // Columns are running totals, so subtracting the earlier row leaves one batch; without an
    // earlier row the total itself is used.
    const auto sum = [&terms](const std::vector<long long>& row, const std::vector<long long>* before) {
        double total = 0;
        for (const auto& term : terms) {
            const long long earlier = before ? (*before)[term.first] : 0;
            total += term.second * static_cast<double>(row[term.first] - earlier);
        }
        return total;
    };
    const std::vector<long long>& last = rows_.back();
    if (last[base] <= 0) {
        return share;
    }
    share.value = sum(last, nullptr) / static_cast<double>(last[base]);
    // A single batch has no spread and would make the divisor below zero, so the error stays 0.
    if (rows_.size() < 2) {
        return share;
    }
    double spread = 0;
    const std::vector<long long>* before = nullptr;
    for (const std::vector<long long>& row : rows_) {
        const long long amount = row[base] - (before ? (*before)[base] : 0);
        if (amount > 0) {
            const double batch = sum(row, before) / static_cast<double>(amount);
            spread += (batch - share.value) * (batch - share.value);
        }
        before = &row;
    }
    const double batches = static_cast<double>(rows_.size());
    // With coins spent 100 then 200 and won 90 then 200, the value is 1.0 and the batches are 0.9
    // and 1.1; the spread 0.02 over 1 and 2 gives an error of 0.1.
    share.error = std::sqrt(spread / (batches - 1.0) / batches);
    return share;
}

}  // namespace kestrane
