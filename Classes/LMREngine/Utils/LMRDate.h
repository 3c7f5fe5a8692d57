#pragma once

#include <ctime>
#include <string>

#include "engine/base/Object.h"

namespace lumora {

// A moment in whole seconds since 1970 with its calendar fields in local time. The fields are
// copies taken when the date is made: a setter changes its own field only.
class LMRDate : public engine::Object {
public:
    explicit LMRDate(long secondsSince1970);

    // New dates that belong to the current frame. "Now" is read through engine::Clock.
    static LMRDate* date();
    static LMRDate* dateWithTimeIntervalSinceNow(long seconds);
    static LMRDate* dateWithTimeIntervalSince1970(long seconds);

    virtual long getTime() const { return time_; }
    virtual void setTime(long value) { time_ = value; }
    // The date's own broken-down local time, which stringWithFormat formats.
    virtual const std::tm* getTimeInfo() const { return &timeInfo_; }
    virtual void setTimeInfo(const std::tm& value) { timeInfo_ = value; }
    virtual int getYear() const { return year_; }
    virtual void setYear(int value) { year_ = value; }
    // 1 to 12.
    virtual int getMonth() const { return month_; }
    virtual void setMonth(int value) { month_ = value; }
    virtual int getDay() const { return day_; }
    virtual void setDay(int value) { day_ = value; }
    virtual int getHour() const { return hour_; }
    virtual void setHour(int value) { hour_ = value; }
    virtual int getMinute() const { return minute_; }
    virtual void setMinute(int value) { minute_ = value; }
    virtual int getSeconds() const { return seconds_; }
    virtual void setSeconds(int value) { seconds_ = value; }
    // 0 (Sunday) to 6.
    virtual int getWeekDay() const { return weekDay_; }
    virtual void setWeekDay(int value) { weekDay_ = value; }
    // 0 to 365.
    virtual int getYearDay() const { return yearDay_; }
    virtual void setYearDay(int value) { yearDay_ = value; }
    // Seconds east of UTC in force at the date's moment.
    virtual double getOffsetGMT() const { return offsetGMT_; }
    virtual void setOffsetGMT(double value) { offsetGMT_ = value; }

    // The date's local time through strftime; empty when the result does not fit the format's
    // length plus 500 bytes, or when the format produces nothing.
    std::string stringWithFormat(const std::string& format) const;
    // The same for a count of seconds, in UTC.
    static std::string StringWithFormat(long secondsSince1970, const std::string& format);

    // Compares the time only.
    bool isEqualToDate(const LMRDate* other) const;
    // A date made from (first − second − first's GMT offset) seconds, so that its local fields read
    // the span as a moment early in 1970: 3661 s reads day 1, 01:01:01.
    static LMRDate* difference(const LMRDate* first, const LMRDate* second);

    // Writes the time to the log in ctime form.
    void log() const;

private:
    long time_ = 0;
    std::tm timeInfo_{};
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
    int hour_ = 0;
    int minute_ = 0;
    int seconds_ = 0;
    int weekDay_ = 0;
    int yearDay_ = 0;
    double offsetGMT_ = 0.0;
};

}  // namespace lumora
