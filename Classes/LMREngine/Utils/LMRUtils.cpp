/*
 * Computes plane geometry, easing steps, random floats, picture file names and number texts
 * without keeping any state here. Both number formatters split off the sign, pass the unsigned
 * magnitude to a helper and put the minus back, so the helpers never meet a negative number. Two
 * functions depend on shared state: a random draw advances the stream from engine::Random::rand,
 * and the suffix follows the display setting in EngineUtils.
 */
#include "LMREngine/Utils/LMRUtils.h"

#include <cmath>

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/platform/Random.h"

namespace lumora {
namespace {

// Magnitudes as unsigned, so that the most negative number has one too.
std::uint64_t magnitudeOf(std::int64_t n) {
    // Unsigned subtraction wraps, so -9223372036854775808 gives 9223372036854775808, where
    // negating the signed value would overflow.
    return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// Builds the text from the last digit forward. The comma waits until more digits are known to
// follow, so 123456 gives "123,456" with no leading comma.
std::string withCommas(std::uint64_t n) {
    std::string text;
    int digits = 0;
    do {
        text.insert(text.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
        if (++digits == 3 && n != 0) {
            text.insert(text.begin(), ',');
            digits = 0;
        }
    } while (n != 0);
    return text;
}

std::string withSigns(std::uint64_t n) {
    struct Threshold {
        std::uint64_t value;
        char letter;
    };
    // Largest first, because the loop takes the first threshold that n reaches.
    static constexpr Threshold kThresholds[] = {
        {1000000000000000ULL, 'Q'},
        {1000000000000ULL, 'T'},
        {1000000000ULL, 'B'},
    };
    for (const Threshold& threshold : kThresholds) {
        if (n < threshold.value) {
            continue;
        }
        // Dividing the threshold instead of multiplying n keeps the sum within 64 bits: 2345678901
        // / 10000 is 234567, which splits into 2 and "34567".
        const std::uint64_t scaled = n / (threshold.value / 100000);
        // Filled from the right over zeros, so leading zeros survive: 1000020000 gives "1.00002B".
        std::string fraction(5, '0');
        std::uint64_t rest = scaled;
        for (int i = 4; i >= 0; --i) {
            fraction[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        return withCommas(scaled / 100000) + "." + fraction + threshold.letter;
    }
    return withCommas(n);
}

}  // namespace

float LMRUtils::DistanceBetween(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

bool LMRUtils::IsPointInsideRectangle(float px, float py, float x, float y, float width, float height) {
    return px >= x && px <= x + width && py >= y && py <= y + height;
}

bool LMRUtils::IsPointInEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    const float dx = px - cx;
    const float dy = py - cy;
    return dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0f;
}

bool LMRUtils::IsPoint(float px, float py, float x1, float y1, float x2, float y2) {
    return px > x1 && px < x2 && py > y1 && py < y2;
}

float LMRUtils::AngleBetween(float x1, float y1, float x2, float y2) {
    return std::atan2(y2 - y1, x2 - x1);
}

float LMRUtils::FollowValue(float current, float target, float divisor) {
    const float gap = target - current;
    // Without the snap, a divisor above 1 would leave an ever smaller gap. With divisor 5, 0 moves
    // to 2 on the way to 10, while 9 lands on 10 at once.
    if (std::fabs(gap) < 2.0f) {
        return target;
    }
    return current + gap / divisor;
}

float LMRUtils::RandomFloatBetween(float low, float high) {
    const double draw = static_cast<double>(engine::Random::rand().next());
    const float value = static_cast<float>(low + static_cast<double>(high - low) * draw / 2147483648.0);
    // Rounding to float can land a draw just below high on high itself; keep the range half open.
    if (value == high && high != low) {
        return std::nextafter(high, low);
    }
    return value;
}

engine::Point LMRUtils::RotatePoint(const engine::Point& point, const engine::Point& centre, float angle) {
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    return {centre.x + dx * cosine - dy * sine, centre.y + dx * sine + dy * cosine};
}

std::string LMRUtils::AppendSuffix(const std::string& name, const std::string& extension) {
    const char* suffix = EngineUtils::GetInstance()->getIsHDDisplay() ? "-hd." : ".";
    return name + suffix + extension;
}

std::string LMRUtils::FormatNumberWithComma(std::int64_t n) {
    const std::string text = withCommas(magnitudeOf(n));
    return n < 0 ? "-" + text : text;
}

std::string LMRUtils::FormatNumberWithSigns(std::int64_t n) {
    const std::string text = withSigns(magnitudeOf(n));
    return n < 0 ? "-" + text : text;
}

}  // namespace lumora
