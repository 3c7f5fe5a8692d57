/*
 * Breaks a count of seconds into calendar fields once, in the constructor; the factories all end
 * there and autorelease the new date. The instance formatter reads the stored local tm, while the
 * static one breaks its seconds down afresh in UTC. Comparing, differences and logging start from
 * the stored seconds instead.
 */
#include "LMREngine/Utils/LMRDate.h"

#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kLogTag = "LMRDate";
constexpr std::size_t kFormatRoom = 500;

std::string format(const std::tm& info, const std::string& pattern) {
    std::vector<char> room(pattern.size() + kFormatRoom);
    const std::size_t length = std::strftime(room.data(), room.size(), pattern.c_str(), &info);
    // strftime's length leaves out the terminator and is 0 when the text does not fit, so the
    // buffer's unspecified rest is not read.
    return std::string(room.data(), length);
}

}  // namespace

LMRDate::LMRDate(long secondsSince1970) : time_(secondsSince1970) {
    const std::time_t seconds = secondsSince1970;
    if (localtime_r(&seconds, &timeInfo_) == nullptr) {
        // Only a year beyond int's range fails; such a date reads all zeros.
        timeInfo_ = std::tm{};
    }
    // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2. A zeroed tm
    // therefore gives year 1900, month 1, day 0.
    year_ = timeInfo_.tm_year + 1900;
    month_ = timeInfo_.tm_mon + 1;
    day_ = timeInfo_.tm_mday;
    hour_ = timeInfo_.tm_hour;
    minute_ = timeInfo_.tm_min;
    seconds_ = timeInfo_.tm_sec;
    weekDay_ = timeInfo_.tm_wday;
    yearDay_ = timeInfo_.tm_yday;
    offsetGMT_ = static_cast<double>(timeInfo_.tm_gmtoff);
}

LMRDate* LMRDate::date() {
    return dateWithTimeIntervalSinceNow(0);
}

LMRDate* LMRDate::dateWithTimeIntervalSinceNow(long seconds) {
    return dateWithTimeIntervalSince1970(static_cast<long>(engine::Clock::nowSeconds()) + seconds);
}

LMRDate* LMRDate::dateWithTimeIntervalSince1970(long seconds) {
    return engine::autoreleased(new LMRDate(seconds));
}

std::string LMRDate::stringWithFormat(const std::string& pattern) const {
    return format(timeInfo_, pattern);
}

std::string LMRDate::StringWithFormat(long secondsSince1970, const std::string& pattern) {
    const std::time_t seconds = secondsSince1970;
    std::tm info{};
    if (gmtime_r(&seconds, &info) == nullptr) {
        return std::string();
    }
    return format(info, pattern);
}

bool LMRDate::isEqualToDate(const LMRDate* other) const {
    return other != nullptr && other->getTime() == getTime();
}

LMRDate* LMRDate::difference(const LMRDate* first, const LMRDate* second) {
    // Local time adds the zone's offset back, so it is taken off first: with +3600 at both
    // moments, a span of 3661 is stored as 61 and reads 01:01:01.
    const double span = static_cast<double>(first->getTime() - second->getTime()) - first->getOffsetGMT();
    return dateWithTimeIntervalSince1970(static_cast<long>(span));
}

void LMRDate::log() const {
    const std::time_t seconds = time_;
    char text[64];
    if (ctime_r(&seconds, text) == nullptr) {
        return;
    }
    engine::log(engine::LogPriority::Debug, kLogTag, "%s", text);
}

}  // namespace lumora
