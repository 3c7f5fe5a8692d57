#pragma once

#include <cstdint>
#include <string>

#include "studio/slots/SlotEngineConstants.h"

namespace engine {
class Dictionary;
}

namespace kestrane {

// The reel strips as plain integers, the form the spin generator's core reads without touching
// engine objects. Filled once per machine (or per test), never per spin.
struct ReelStrips {
    int numReels = 0;
    std::int32_t lengths[SlotLimits::kMaxCols] = {};
    std::int32_t ids[SlotLimits::kMaxCols][SlotLimits::kMaxStripLength] = {};
    // RejectionLimit and RemainderFactor of each strip's length, so that a stop costs no division.
    std::uint32_t rejectionLimits[SlotLimits::kMaxCols] = {};
    std::uint64_t remainderFactors[SlotLimits::kMaxCols] = {};

    // Appends one strip; false (nothing added) when there are already kMaxCols strips or the strip is
    // empty or longer than kMaxStripLength.
    bool AddStrip(const std::int32_t* symbols, int length);

    // Reads "reel_1" ... "reel_<numReels>" (engine arrays of engine strings) from reel values; false
    // with the reason in error when a strip is missing, empty, too long or not an array of strings.
    bool ReadFromReelValues(const engine::Dictionary* reelValues, int numReels, std::string& error);
};

// The key of reel index i (0 for the left reel) in reel values: "reel_%d" with i + 1.
std::string ReelKey(int reelIndex);

}  // namespace kestrane
