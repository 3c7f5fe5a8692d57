#pragma once

#include <cstdint>

#include "studio/slots/ReelStopGenerator.h"
#include "studio/slots/SlotEngineConstants.h"

namespace kestrane {

class ReelStripSimulator;

// The slot engine's process-wide state: the pay table of the machine loaded last, the reel-stop
// generator and the other random streams the engine draws from, and the open machine's reel display.
// GL thread only.
class SlotMachineUtils {
public:
    // The first call makes the singleton and seeds its streams (see SeedOnCreation).
    static SlotMachineUtils* GetInstance();

    // The seeding of the first GetInstance: the reel-stop and 48-bit streams take the time in
    // seconds, unless the reel-stop stream was seeded before (the host's --seed, a test), in which
    // case every stream keeps its seed. The reel-stop stream then discards 37 outputs either way.
    // A seed of 5489, the generator's default, cannot be told from none and gives way to the time.
    static void SeedOnCreation();

    // Seeds the reel-stop stream (then its 37 discards), the 48-bit stream and the rand-style stream.
    void SeedStreams(std::uint32_t seed);

    void ResetPayTable();
    // Copies the first numCols values into the row of the id; an id outside the table is refused.
    void SetPaytableValueForId(const std::int32_t* values, int id);
    // 0 for an id or column outside the table.
    std::int32_t GetPayTableValue(int id, int column) const {
        const bool inside =
            static_cast<unsigned>(id) < static_cast<unsigned>(SlotLimits::kPayTableSymbols) &&
            static_cast<unsigned>(column) < static_cast<unsigned>(SlotLimits::kPayTableColumns);
        return inside ? payTable[id][column] : 0;
    }
    int GetFreeSpinMultiplier(int count) const { return 5 * count; }

    virtual ReelStripSimulator* getCurrentReelStripSimulator() { return currentReelStripSimulator; }
    // Not retained: the machine screen that registers it outlives its registration.
    virtual void setCurrentReelStripSimulator(ReelStripSimulator* simulator) {
        currentReelStripSimulator = simulator;
    }

    ReelStopGenerator& getReelStopGenerator() { return reelStopGenerator; }
    std::int32_t IRandomX(std::int32_t min, std::int32_t max) { return reelStopGenerator.IRandomX(min, max); }
    // The 48-bit stream, as lrand48: 0 to 2^31 - 1.
    long Lrand48() { return engine::Random::lrand48().next(); }
    // The rand-style stream: 0 to 2^31 - 1.
    std::int32_t Rand() { return engine::Random::rand().next(); }
    // Draws that must never shift a spin's outcome (colours of lines and boxes).
    std::uint32_t CosmeticRandom() { return engine::Random::cosmetic().next(); }

    std::int32_t payTable[SlotLimits::kPayTableSymbols][SlotLimits::kPayTableColumns];
    ReelStripSimulator* currentReelStripSimulator = nullptr;
    ReelStopGenerator reelStopGenerator;
    bool isQuiet = false;
    bool isBonusMachineActive = false;

private:
    SlotMachineUtils();
    virtual ~SlotMachineUtils() = default;
};

}  // namespace kestrane
