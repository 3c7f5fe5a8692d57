/*
 * Checks the date class first against a Python script, for fixed and random moments in four time
 * zones, and then against values worked out by hand. The C library keeps one time zone for the
 * whole process, so each test opens a ScopedTimeZone before it makes its dates, and the zone must
 * stay in place until the last conversion or format. The dates come from factory calls and the
 * tests do not release them. Expected text from Python arrives as one tab-separated line per
 * moment, in the order in which the moments were sent.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRDate.h"
#include "engine/platform/Clock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

using lumora::LMRDate;

namespace {

// POSIX zone rules, so the tests need no zoneinfo files: UTC, a zone with daylight saving, one with
// a half-hour offset and one fixed at UTC+02:00.
constexpr const char* kUtc = "UTC0";
// POSIX offsets are what must be added to local time to reach UTC, so zones west of Greenwich are
// positive and EET-2 lies two hours east. M3.2.0 is the second Sunday of March and M11.1.0 the
// first Sunday of November, both at the default 02:00 local time.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kIndia = "IST-5:30";
constexpr const char* kPlusTwo = "EET-2";

// Sets TZ for one test and puts the old value back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // The text is copied because the pointer from getenv may go stale once setenv changes
            // the same variable.
            previous_ = old;
        }
        setenv("TZ", zone, 1);
        // The C library works from its own parsed copy of TZ, and tzset makes it read the variable
        // again.
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            // An unset TZ is not the same setting as an empty one, so a variable that was absent
            // is removed again rather than set to nothing.
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore the old zone a second time, possibly in the middle of another test.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// The order of the fields has to match the first column of the script's output. The offset is cast
// to a whole number because to_string would print a floating value as 7200.000000.
std::string fieldsOf(const LMRDate* date) {
    return std::to_string(date->getYear()) + " " + std::to_string(date->getMonth()) + " " +
           std::to_string(date->getDay()) + " " + std::to_string(date->getHour()) + " " +
           std::to_string(date->getMinute()) + " " + std::to_string(date->getSeconds()) + " " +
           std::to_string(date->getWeekDay()) + " " + std::to_string(date->getYearDay()) + " " +
           std::to_string(static_cast<long>(date->getOffsetGMT()));
}

// Empty pieces are kept, so a format with no output still holds its column: "a", tab, tab, "b"
// gives three pieces. On the last piece tab is npos, and substr cuts the oversized count down to
// the end of the line.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        pieces.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos) {
            return pieces;
        }
        from = tab + 1;
    }
}

}  // namespace

TEST(LMRDate, FieldsFormatsAndCtimeMatchPythonInSeveralZones) {
    const std::vector<std::string> formats = {"%T", "%Y-%m-%d %H:%M:%S %Z %z", "%a %b %e %j %U %w %p %I",
                                              "%c"};
    // The fixed moments sit on edges: both sides of the epoch and of a day's end, a leap day, both
    // ends of the signed 32-bit range and one second past the upper one. In New York 1710053999 is
    // 01:59:59 EST and the next second is 03:00:00 EDT.
    std::vector<long> seconds = {
        0,
        -1,
        59,
        86399,
        86400,
        951782400 /* 2000-02-29 */,
        1703419200 /* a December Sunday */,
        1710054000,
        1710053999 /* around the 2024 spring-forward in New York */,
        1730613600,
        1730613599 /* around the 2024 fall-back */,
        2147483647,
        2147483648L,
        -2147483648L,
    };
    // The fixed seed makes a failing moment come up again on the next run with the same standard
    // library.
    std::mt19937_64 random(20261226);
    std::uniform_int_distribution<long> anySecond(-2208988800L /* 1900 */, 4102444800L /* 2100 */);
    for (int i = 0; i < 300; ++i) {
        seconds.push_back(anySecond(random));
    }
    std::string input;
    for (long s : seconds) {
        input += std::to_string(s) + "\n";
    }

    for (const char* zone : {kUtc, kNewYork, kIndia, kPlusTwo}) {
        std::vector<std::string> arguments = {zone};
        arguments.insert(arguments.end(), formats.begin(), formats.end());
        const auto reference = testing_support::runPythonReference("dates.py", arguments, input);
        ASSERT_EQ(reference.exitCode, 0) << zone;
        const auto lines = testing_support::outputLines(reference.output);
        ASSERT_EQ(lines.size(), seconds.size()) << zone;

        ScopedTimeZone timeZone(zone);
        testing_support::LogCapture capture;
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const auto expected = splitTabs(lines[i]);
            // Each line holds the fields, the logged text, the local formats and then the UTC
            // formats. With four formats that makes 10 columns, and format 1 is found at 3 for
            // local time and at 7 for UTC.
            ASSERT_EQ(expected.size(), 2 + 2 * formats.size());
            auto* date = LMRDate::dateWithTimeIntervalSince1970(seconds[i]);
            const std::string where = std::string(zone) + " at " + std::to_string(seconds[i]);
            EXPECT_EQ(date->getTime(), seconds[i]);
            EXPECT_EQ(fieldsOf(date), expected[0]) << where;
            // Clearing first leaves just the one line that log() writes, so index 0 below belongs
            // to this date.
            capture.clear();
            date->log();
            ASSERT_EQ(capture.lines().size(), 1u);
            EXPECT_EQ(capture.lines()[0].text, expected[1] + "\n") << where;
            for (std::size_t f = 0; f < formats.size(); ++f) {
                EXPECT_EQ(date->stringWithFormat(formats[f]), expected[2 + f]) << where << " " << formats[f];
                // The static form takes plain seconds and formats them in UTC whatever TZ says,
                // while the member form above follows the zone.
                EXPECT_EQ(LMRDate::StringWithFormat(seconds[i], formats[f]), expected[2 + formats.size() + f])
                    << where << " UTC " << formats[f];
            }
        }
    }
}

TEST(LMRDate, EpochAtPlusTwoHoursAndADecemberSunday) {
    ScopedTimeZone timeZone(kPlusTwo);
    auto* epoch = LMRDate::dateWithTimeIntervalSince1970(0);
    EXPECT_EQ(epoch->getYear(), 1970);
    // Months count from 1, unlike tm_mon, but the day of the year counts from 0 and the weekday
    // runs from Sunday as 0, which makes this Thursday 4.
    EXPECT_EQ(epoch->getMonth(), 1);
    EXPECT_EQ(epoch->getDay(), 1);
    EXPECT_EQ(epoch->getHour(), 2);
    EXPECT_EQ(epoch->getMinute(), 0);
    EXPECT_EQ(epoch->getSeconds(), 0);
    EXPECT_EQ(epoch->getWeekDay(), 4);
    EXPECT_EQ(epoch->getYearDay(), 0);
    EXPECT_EQ(epoch->getOffsetGMT(), 7200.0);
    EXPECT_EQ(epoch->getTimeInfo()->tm_hour, 2);

    auto* sunday = LMRDate::dateWithTimeIntervalSince1970(1703419200);
    EXPECT_EQ(sunday->getMonth(), 12);
    EXPECT_EQ(sunday->getWeekDay(), 0);
}

TEST(LMRDate, FormattingRoomAndEmptyResults) {
    ScopedTimeZone timeZone(kUtc);
    auto* date = LMRDate::dateWithTimeIntervalSince1970(9 * 3600 + 5 * 60 + 3);
    EXPECT_EQ(date->stringWithFormat("%T"), "09:05:03");
    // strftime returns 0 both for an empty result and for one that does not fit, so the two cases
    // give the same empty string.
    EXPECT_EQ(date->stringWithFormat(""), "");
    EXPECT_EQ(date->stringWithFormat("%p"), "AM");
    // Room is the format's length plus 500: each "%Y" turns 2 characters into 4.
    const auto repeated = [](const char* piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) {
            text += piece;
        }
        return text;
    };
    EXPECT_EQ(date->stringWithFormat(repeated("%Y", 249)), repeated("1970", 249));  // 996 + NUL fit 998
    EXPECT_EQ(date->stringWithFormat(repeated("%Y", 250)), "");                     // 1000 + NUL exceed 1000
    EXPECT_EQ(LMRDate::StringWithFormat(0, repeated("%Y", 250)), "");
    EXPECT_EQ(LMRDate::StringWithFormat(0, "%F %T"), "1970-01-01 00:00:00");
}

TEST(LMRDate, DatesKeepTheirOwnTimeInfoAndFields) {
    ScopedTimeZone timeZone(kNewYork);
    auto* first = LMRDate::dateWithTimeIntervalSince1970(1000000000);
    const std::string before = first->stringWithFormat("%F %T %Z");
    // This is a copy of the structure and not the pointer, so it would show a later change made
    // behind that pointer.
    const std::tm infoBefore = *first->getTimeInfo();
    // Later conversions must not reach into the first date's broken-down time.
    LMRDate::dateWithTimeIntervalSince1970(1710054000);
    LMRDate::StringWithFormat(123456789, "%F");
    EXPECT_EQ(first->stringWithFormat("%F %T %Z"), before);
    EXPECT_EQ(before, "2001-09-08 21:46:40 EDT");
    EXPECT_EQ(first->getTimeInfo()->tm_hour, infoBefore.tm_hour);
    EXPECT_EQ(first->getTimeInfo()->tm_mday, infoBefore.tm_mday);

    // A setter changes its own field only.
    first->setHour(5);
    first->setYear(1999);
    EXPECT_EQ(first->getHour(), 5);
    EXPECT_EQ(first->getYear(), 1999);
    EXPECT_EQ(first->getDay(), 8);
    EXPECT_EQ(first->getTime(), 1000000000);
    EXPECT_EQ(first->getTimeInfo()->tm_hour, 21);

    std::tm replaced = *first->getTimeInfo();
    replaced.tm_hour = 7;
    // Formatting reads the broken-down time while getHour reads a separate field, so the new
    // structure changes "%H" to 07 and leaves the hour at the 5 set earlier.
    first->setTimeInfo(replaced);
    EXPECT_EQ(first->stringWithFormat("%H"), "07");
    EXPECT_EQ(first->getHour(), 5);
}

TEST(LMRDate, EqualityComparesTheTimeOnly) {
    ScopedTimeZone timeZone(kUtc);
    auto* a = LMRDate::dateWithTimeIntervalSince1970(5000);
    auto* b = LMRDate::dateWithTimeIntervalSince1970(5000);
    // These fields now disagree with the stored time, and the dates must still count as equal.
    b->setMinute(59);
    b->setOffsetGMT(3600);
    b->setWeekDay(6);
    EXPECT_TRUE(a->isEqualToDate(b));
    EXPECT_TRUE(b->isEqualToDate(a));
    EXPECT_FALSE(a->isEqualToDate(LMRDate::dateWithTimeIntervalSince1970(5001)));
    EXPECT_FALSE(a->isEqualToDate(nullptr));
    b->setTime(5001);
    EXPECT_FALSE(a->isEqualToDate(b));
}

TEST(LMRDate, DifferenceReadsTheSpanAsAnEarly1970Moment) {
    struct Case {
        long span;
        int day, hour, minute, seconds;
    };
    const Case cases[] = {
        {3661, 1, 1, 1, 1},
        {0, 1, 0, 0, 0},
        {86399, 1, 23, 59, 59},
        {2 * 86400 + 5, 3, 0, 0, 5},
    };
    // Zones whose offset in January 1970 is the one in force at the first date.
    const std::pair<const char*, long> zones[] = {{kUtc, 1700000000},
                                                  {kPlusTwo, 1700000000},
                                                  {kIndia, 1700000000},
                                                  {kNewYork, 1705000000 /* January */}};
    for (const auto& [zone, start] : zones) {
        ScopedTimeZone timeZone(zone);
        for (const Case& c : cases) {
            auto* second = LMRDate::dateWithTimeIntervalSince1970(start);
            auto* first = LMRDate::dateWithTimeIntervalSince1970(start + c.span);
            auto* span = LMRDate::difference(first, second);
            // The offset is taken off so that showing the result in local time adds it back. In
            // India the span of 172805 seconds is stored as 153005 and reads as day 3, 00:00:05;
            // the day is one more than the whole days elapsed.
            EXPECT_EQ(span->getTime(), c.span - static_cast<long>(first->getOffsetGMT())) << zone;
            EXPECT_EQ(span->getYear(), 1970) << zone << " " << c.span;
            EXPECT_EQ(span->getMonth(), 1) << zone << " " << c.span;
            EXPECT_EQ(span->getDay(), c.day) << zone << " " << c.span;
            EXPECT_EQ(span->getHour(), c.hour) << zone << " " << c.span;
            EXPECT_EQ(span->getMinute(), c.minute) << zone << " " << c.span;
            EXPECT_EQ(span->getSeconds(), c.seconds) << zone << " " << c.span;
        }
    }
    // The other way round the span is negative: one second before the start of 1970 local.
    ScopedTimeZone timeZone(kPlusTwo);
    auto* later = LMRDate::dateWithTimeIntervalSince1970(1000);
    auto* earlier = LMRDate::dateWithTimeIntervalSince1970(999);
    auto* negative = LMRDate::difference(earlier, later);
    // The stored value is -7201, which two hours east of UTC reads as 23:59:59 on the last day of
    // 1969.
    EXPECT_EQ(negative->getTime(), -1 - 7200);
    EXPECT_EQ(negative->getYear(), 1969);
    EXPECT_EQ(negative->getHour(), 23);
    EXPECT_EQ(negative->getSeconds(), 59);
}

TEST(LMRDate, NowComesFromTheEngineClock) {
    ScopedTimeZone timeZone(kUtc);
    engine::Clock::setFixedMilliseconds(1703419200999LL);
    auto* now = LMRDate::date();
    // The 999 milliseconds are cut off, not rounded up, so a single further millisecond below
    // moves the date to the next second.
    EXPECT_EQ(now->getTime(), 1703419200);
    EXPECT_EQ(now->retainCount(), 1);  // the frame's reference only
    EXPECT_EQ(LMRDate::dateWithTimeIntervalSinceNow(90)->getTime(), 1703419290);
    EXPECT_EQ(LMRDate::dateWithTimeIntervalSinceNow(-86400)->stringWithFormat("%F"), "2023-12-23");
    engine::Clock::advanceMilliseconds(1);
    EXPECT_EQ(LMRDate::date()->getTime(), 1703419201);
}
