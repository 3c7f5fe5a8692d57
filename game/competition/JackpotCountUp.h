#pragma once

#include <cstdint>

namespace kestrane {
class ProgressiveJackpotVO;
}

namespace oxb {

// A jackpot amount as the meter and the information popup show it: the target grows by the tier's
// rate each second (or jumps to the live amount after a gap of more than a second), and the shown
// amount counts up to it over about 60 frames.
struct JackpotCountUp {
    std::uint64_t target = 0;
    std::uint64_t shown = 0;
    std::int64_t step = 0;

    // The live amount of a tier: its default prize plus its rate for every second since its pot
    // started; a start in the future counts as now.
    static std::uint64_t TierAmount(const kestrane::ProgressiveJackpotVO* row, std::int64_t startTime,
                                    std::int64_t now);

    // Both amounts set at once.
    void Jump(std::uint64_t amount);
    // The growth of one frame, given the last second already counted; the caller moves that on.
    void Grow(std::int64_t now, std::int64_t lastSecond, std::int64_t perSecond, std::uint64_t liveAmount);
    // One frame's step toward the target; true when the shown amount changed.
    bool CountUp();
};

}  // namespace oxb
