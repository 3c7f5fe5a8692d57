/*
 * Checks reel strips and stores them as plain integers, one row per reel, with the two numbers
 * that stop drawing needs worked out from each length. ReadFromReelValues looks up one key per
 * reel, converts that strip into a local buffer and hands it to AddStrip, which fills the next
 * free row. numReels is both the count and the next write position, and any failed read sets it
 * back to 0, so a half-read set is not left behind.
 */
#include "studio/slots/ReelStrips.h"

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "studio/slots/ReelStopGenerator.h"

namespace kestrane {

std::string ReelKey(int reelIndex) {
    return "reel_" + std::to_string(reelIndex + 1);
}

bool ReelStrips::AddStrip(const std::int32_t* symbols, int length) {
    // Checked before the first write: numReels still points one past the last stored strip, so a
    // refusal leaves the stored rows alone.
    if (numReels >= SlotLimits::kMaxCols || length <= 0 || length > SlotLimits::kMaxStripLength) {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        ids[numReels][i] = symbols[i];
    }
    lengths[numReels] = length;
    rejectionLimits[numReels] = RejectionLimit(static_cast<std::uint32_t>(length));
    remainderFactors[numReels] = RemainderFactor(static_cast<std::uint32_t>(length));
    ++numReels;
    return true;
}

bool ReelStrips::ReadFromReelValues(const engine::Dictionary* reelValues, int count, std::string& error) {
    numReels = 0;
    if (count < 0 || count > SlotLimits::kMaxCols) {
        error = "reel count " + std::to_string(count) + " is outside 0 to " +
                std::to_string(SlotLimits::kMaxCols);
        return false;
    }
    std::int32_t symbols[SlotLimits::kMaxStripLength];
    for (int reel = 0; reel < count; ++reel) {
        const std::string key = ReelKey(reel);
        // A null dictionary and a value that is not an array both end as a null strip and share
        // the refusal below.
        const auto* strip =
            reelValues ? dynamic_cast<const engine::Array*>(reelValues->objectForKey(key)) : nullptr;
        if (!strip || strip->empty() ||
            strip->count() > static_cast<std::size_t>(SlotLimits::kMaxStripLength)) {
            error = "strip " + key + " is missing, empty or longer than " +
                    std::to_string(SlotLimits::kMaxStripLength);
            numReels = 0;
            return false;
        }
        int length = 0;
        for (const engine::Object* element : *strip) {
            const auto* id = dynamic_cast<const engine::String*>(element);
            if (!id) {
                error = "strip " + key + " holds something that is not a symbol id";
                numReels = 0;
                return false;
            }
            symbols[length++] = id->intValue();
        }
        // The result needs no check: count is at most kMaxCols and the strip holds 1 to
        // kMaxStripLength ids, which is all AddStrip asks for.
        AddStrip(symbols, length);
    }
    return true;
}

}  // namespace kestrane
