#pragma once

#include <cstdint>

#include "engine/platform/Random.h"

namespace kestrane {

// A uniform integer in [min, max] from a source of 32-bit outputs: min plus the remainder of an
// output by the interval length, where outputs from the incomplete top interval are drawn again so
// that every value is equally likely. A power-of-two length never rejects; min >= max gives min.
template <typename NextOutput>
std::int32_t DrawInRangeByRemainder(NextOutput&& next, std::int32_t min, std::int32_t max) {
    if (max <= min) {
        return min;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1;
    const std::uint64_t outputs = 1ULL << 32;
    const std::uint64_t limit = outputs - outputs % length;
    std::uint64_t output;
    do {
        output = static_cast<std::uint32_t>(next());
    } while (output >= limit);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(output % length));
}

// The reel-stop generator: a view of the engine's MT19937 spin stream, so that seeding the engine's
// streams (tests, the host's --seed) decides every reel stop.
class ReelStopGenerator {
public:
    explicit ReelStopGenerator(engine::Random::Mt19937& stream) : stream_(&stream) {}

    // The standard MT19937 initialisation, then 37 outputs drawn and thrown away.
    void Seed(std::uint32_t seed) {
        stream_->seed(seed);
        stream_->discard(kDiscardedAfterSeeding);
    }

    std::uint32_t NextOutput() { return stream_->next(); }

    std::int32_t IRandomX(std::int32_t min, std::int32_t max) {
        return DrawInRangeByRemainder([this] { return stream_->next(); }, min, max);
    }

    static constexpr unsigned kDiscardedAfterSeeding = 37;

private:
    engine::Random::Mt19937* stream_;
};

}  // namespace kestrane
