#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/platform/Random.h"

namespace kestrane {

// Where the incomplete top interval of 32-bit outputs begins for an interval of the length
// (2^32 minus 2^32 mod length); 0 stands for 2^32, when nothing is rejected.
inline std::uint32_t RejectionLimit(std::uint32_t length) {
    return 0u - (0u - length) % length;
}

// A uniform integer in [0, length) from a source of 32-bit outputs: the remainder of an output by
// the length, where outputs from the incomplete top interval are drawn again so that every value is
// equally likely. limit is RejectionLimit(length), which callers may keep for a fixed length.
template <typename NextOutput>
inline std::uint32_t DrawBelow(NextOutput&& next, std::uint32_t length, std::uint32_t limit) {
    std::uint32_t output = static_cast<std::uint32_t>(next());
    while (limit != 0 && output >= limit) {
        output = static_cast<std::uint32_t>(next());
    }
    return output % length;
}

// The factor that lets RemainderByFactor take remainders by the length: 2^64 / length rounded up
// (0 for a length of 1).
inline std::uint64_t RemainderFactor(std::uint32_t length) {
    return ~std::uint64_t{0} / length + 1;
}

// value % length for every 32-bit value and a length of at least 1, by two multiplications instead
// of a division; factor is RemainderFactor(length).
inline std::uint32_t RemainderByFactor(std::uint32_t value, std::uint32_t length, std::uint64_t factor) {
    const std::uint64_t fraction = factor * value;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(fraction) * length) >> 64);
}

// A uniform integer in [min, max]: min plus DrawBelow over the interval's length. A power-of-two
// length never rejects; min >= max gives min without a draw.
template <typename NextOutput>
inline std::int32_t DrawInRangeByRemainder(NextOutput&& next, std::int32_t min, std::int32_t max) {
    if (max <= min) {
        return min;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min + 1);
    if (length == 0) {
        // The whole 32-bit range: every output is a value.
        return static_cast<std::int32_t>(static_cast<std::int64_t>(min) + static_cast<std::uint32_t>(next()));
    }
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) +
                                     DrawBelow(next, length, RejectionLimit(length)));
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
        if (scriptedNext_ < scripted_.size()) {
            return NextScripted(min, max);
        }
        return DrawInRangeByRemainder([this] { return stream_->next(); }, min, max);
    }

    // Test seam: the next draws give these values in order (each brought into its draw's range)
    // instead of the stream's, which is left untouched; tests name each spin's stops with it.
    void ScriptDraws(std::vector<std::int32_t> values) {
        scripted_ = std::move(values);
        scriptedNext_ = 0;
    }
    std::size_t ScriptedDrawsLeft() const { return scripted_.size() - scriptedNext_; }

    // IRandomX(0, length - 1) for a length whose rejection limit and remainder factor the caller
    // keeps: the same draws and the same value.
    std::int32_t IRandomXBelow(std::int32_t length, std::uint32_t limit, std::uint64_t factor) {
        if (length <= 1) {
            return 0;
        }
        if (scriptedNext_ < scripted_.size()) {
            return NextScripted(0, length - 1);
        }
        std::uint32_t output = stream_->next();
        while (limit != 0 && output >= limit) {
            output = stream_->next();
        }
        return static_cast<std::int32_t>(
            RemainderByFactor(output, static_cast<std::uint32_t>(length), factor));
    }

    // IRandomXBelow for each of count strips in order, into stops: the same draws and values, with
    // the scripted-draw test made once for the whole spin instead of once a reel.
    void DrawStopsBelow(const std::int32_t* lengths, const std::uint32_t* limits,
                        const std::uint64_t* factors, int count, std::int32_t* stops) {
        if (scriptedNext_ < scripted_.size()) {
            for (int i = 0; i < count; ++i) {
                stops[i] = IRandomXBelow(lengths[i], limits[i], factors[i]);
            }
            return;
        }
        for (int i = 0; i < count; ++i) {
            const std::int32_t length = lengths[i];
            if (length <= 1) {
                stops[i] = 0;
                continue;
            }
            std::uint32_t output = stream_->next();
            while (limits[i] != 0 && output >= limits[i]) {
                output = stream_->next();
            }
            stops[i] = static_cast<std::int32_t>(
                RemainderByFactor(output, static_cast<std::uint32_t>(length), factors[i]));
        }
    }

    static constexpr unsigned kDiscardedAfterSeeding = 37;

private:
    std::int32_t NextScripted(std::int32_t min, std::int32_t max) {
        const std::int32_t value = scripted_[scriptedNext_++];
        return value < min ? min : value > max ? max : value;
    }

    engine::Random::Mt19937* stream_;
    std::vector<std::int32_t> scripted_;
    std::size_t scriptedNext_ = 0;
};

}  // namespace kestrane
