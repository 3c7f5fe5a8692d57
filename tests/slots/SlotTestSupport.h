#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "studio/slots/ReelStrips.h"
#include "studio/slots/SlotEngineConstants.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SlotStateEvaluator.h"

namespace slots_test {

// Keeps the slot engine's process-wide state (tunables, pay table, shared line table) as a test
// found it and puts it back afterwards, so tests can set machines up freely.
class SlotStateGuard {
public:
    SlotStateGuard() {
        using namespace kestrane::SlotEngineConstants;
        saved_ = {lineAnimDuration,
                  winAnimDuration,
                  numSymbolsForBonus,
                  minSymbolsForFreespin,
                  componentVariance,
                  bonusPayoutFactor,
                  symWild,
                  symFreeSpin,
                  symBonus,
                  symJackpot,
                  numRows,
                  numCols};
        std::memcpy(payTable_, kestrane::SlotMachineUtils::GetInstance()->payTable, sizeof payTable_);
        std::memcpy(lines_, kestrane::SlotStateEvaluator::_lines, sizeof lines_);
        quiet_ = kestrane::SlotMachineUtils::GetInstance()->isQuiet;
    }
    ~SlotStateGuard() {
        using namespace kestrane::SlotEngineConstants;
        int* targets[] = {&lineAnimDuration,
                          &winAnimDuration,
                          &numSymbolsForBonus,
                          &minSymbolsForFreespin,
                          &componentVariance,
                          &bonusPayoutFactor,
                          &symWild,
                          &symFreeSpin,
                          &symBonus,
                          &symJackpot,
                          &numRows,
                          &numCols};
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            *targets[i] = saved_[i];
        }
        std::memcpy(kestrane::SlotMachineUtils::GetInstance()->payTable, payTable_, sizeof payTable_);
        auto* restorer = new kestrane::SlotStateEvaluator();
        restorer->SetLines(&lines_[0][0], kestrane::SlotLimits::kMaxLines, kestrane::SlotLimits::kMaxCols);
        restorer->release();
        kestrane::SlotMachineUtils::GetInstance()->isQuiet = quiet_;
    }
    SlotStateGuard(const SlotStateGuard&) = delete;
    SlotStateGuard& operator=(const SlotStateGuard&) = delete;

private:
    std::vector<int> saved_;
    std::int32_t payTable_[kestrane::SlotLimits::kPayTableSymbols][kestrane::SlotLimits::kPayTableColumns];
    std::int32_t lines_[kestrane::SlotLimits::kMaxLines][kestrane::SlotLimits::kMaxCols];
    bool quiet_;
};

// Sets the grid shape and the special symbols the way a machine does when it loads.
inline void setMachine(int cols, int rows, int wild, int freeSpin, int bonus, int jackpot) {
    using namespace kestrane::SlotEngineConstants;
    numCols = cols;
    numRows = rows;
    symWild = wild;
    symFreeSpin = freeSpin;
    symBonus = bonus;
    symJackpot = jackpot;
}

// An engine array of symbol ids as framework strings, the JSON reader's form.
inline engine::Array* stripArray(const std::vector<int>& ids) {
    engine::Array* array = engine::Array::create();
    for (int id : ids) {
        array->addObject(lumora::LMRString::createWithInt(id));
    }
    return array;
}

// Reel values: "reel_1" ... under the strips given, left reel first.
inline engine::Dictionary* reelValues(const std::vector<std::vector<int>>& strips) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    for (std::size_t i = 0; i < strips.size(); ++i) {
        dictionary->setObject(stripArray(strips[i]), kestrane::ReelKey(static_cast<int>(i)));
    }
    return dictionary;
}

inline kestrane::ReelStrips plainStrips(const std::vector<std::vector<int>>& strips) {
    kestrane::ReelStrips result;
    for (const auto& strip : strips) {
        result.AddStrip(strip.data(), static_cast<int>(strip.size()));
    }
    return result;
}

// The reel-stop draws written out again from their definition, for predicting stops: the standard
// MT19937 after 37 discards, and min plus the remainder with the incomplete top interval rejected.
class ReferenceStops {
public:
    explicit ReferenceStops(std::uint32_t seed) : engine_(seed) { engine_.discard(37); }
    int draw(int min, int max) {
        if (max <= min) {
            return min;
        }
        const std::uint64_t length = static_cast<std::uint64_t>(max - min) + 1;
        const std::uint64_t limit = (1ULL << 32) / length * length;
        std::uint64_t output;
        do {
            output = engine_();
        } while (output >= limit);
        return min + static_cast<int>(output % length);
    }

private:
    std::mt19937 engine_;
};

// The game's 30 win lines on the 5 x 4 grid, the rows each line passes on reels 1 to 5.
inline const std::vector<std::vector<int>>& gameLineRows() {
    static const std::vector<std::vector<int>> rows = {
        {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {0, 0, 0, 0, 0}, {3, 3, 3, 3, 3}, {0, 1, 2, 1, 0}, {3, 2, 1, 2, 3},
        {1, 2, 3, 2, 1}, {2, 1, 0, 1, 2}, {1, 0, 0, 0, 1}, {2, 3, 3, 3, 2}, {3, 2, 2, 2, 3}, {0, 1, 1, 1, 0},
        {0, 0, 1, 0, 0}, {3, 3, 2, 3, 3}, {1, 1, 2, 1, 1}, {2, 2, 1, 2, 2}, {0, 0, 3, 0, 0}, {3, 3, 0, 3, 3},
        {2, 1, 1, 1, 2}, {1, 2, 2, 2, 1}, {3, 1, 1, 1, 3}, {0, 2, 2, 2, 0}, {2, 0, 0, 0, 2}, {1, 3, 3, 3, 1},
        {1, 0, 1, 0, 1}, {2, 3, 2, 3, 2}, {0, 1, 0, 1, 0}, {3, 2, 3, 2, 3}, {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}};
    return rows;
}

// Cell indices (row * cols + reel) of line rows, flattened for SetLines.
inline std::vector<std::int32_t> lineCells(const std::vector<std::vector<int>>& rows, int cols) {
    std::vector<std::int32_t> cells;
    for (const auto& line : rows) {
        for (int reel = 0; reel < cols; ++reel) {
            cells.push_back(line[static_cast<std::size_t>(reel)] * cols + reel);
        }
    }
    return cells;
}

}  // namespace slots_test
