#include "game/competition/JackpotCountUp.h"

#include <algorithm>

#include "studio/services/gamedata/sheets/ProgressiveJackpotVO.h"

namespace oxb {

std::uint64_t JackpotCountUp::TierAmount(const kestrane::ProgressiveJackpotVO* row, std::int64_t startTime,
                                         std::int64_t now) {
    if (row == nullptr) {
        return 0;
    }
    // Held at 0 or more: a negative double would turn into a huge unsigned amount.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, now - startTime));
    const double amount =
        static_cast<double>(row->defaultPrize) + elapsed * static_cast<double>(row->coinsPerSecond);
    return amount > 0.0 ? static_cast<std::uint64_t>(amount) : 0;
}

void JackpotCountUp::Jump(std::uint64_t amount) {
    step = 0;
    target = amount;
    shown = amount;
}

void JackpotCountUp::Grow(std::int64_t now, std::int64_t lastSecond, std::int64_t perSecond,
                          std::uint64_t liveAmount) {
    if (now <= lastSecond) {
        return;
    }
    if (now > lastSecond + 1) {
        target = liveAmount;
    } else {
        target += static_cast<std::uint64_t>(perSecond);
    }
}

bool JackpotCountUp::CountUp() {
    if (shown == target) {
        return false;
    }
    if (shown < target) {
        if (step == 0) {
            step = static_cast<std::int64_t>((target - shown) / 60);
            if (step == 0) {
                step = 1;
            }
        }
        shown += static_cast<std::uint64_t>(step);
        // Reaching the target ends the count as passing it does, so the next one takes a new step.
        if (shown >= target) {
            shown = target;
            step = 0;
        }
    } else {
        shown = target;
        step = 0;
    }
    return true;
}

}  // namespace oxb
