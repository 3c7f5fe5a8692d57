#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace aam {

// One event of the event tracker: a type name, three detail texts, a count and its local Unix time.
// Its line form, "TIME|TYPE|TEXT1|TEXT2|TEXT3|VALUE", is what reports carry and the stored state
// keeps; the texts escape "\", "|" and line feeds ("\\", "\|", "\n") so any text reads back as it
// was, and a line without such characters is the plain printf form.
class LMRAnalyticsEvent : public engine::Object {
public:
    static const std::string APP_STARTUP;
    static const std::string PREVIOUS_SESSION_DURATION;
    static const std::string PURCHASE;
    static const std::string COINSOURCE;
    static const std::string SECONDARYSOURCE;
    static const std::string COINSINK;
    static const std::string SECONDARYSINK;
    static const std::string ACTIVITY_START;
    static const std::string ACTIVITY_END;
    static const std::string LOAD_TIME;
    static const std::string NEW_INSTALL;
    static const std::string LEVEL_UP;

    // Four empty texts, value 1, the current time.
    LMRAnalyticsEvent();
    // A time of 0 is the current time.
    LMRAnalyticsEvent(std::string type, std::string text1, std::string text2, std::string text3, int value,
                      std::int64_t time);

    const std::string& type() const { return type_; }
    const std::string& text1() const { return text1_; }
    const std::string& text2() const { return text2_; }
    const std::string& text3() const { return text3_; }
    int value() const { return value_; }
    std::int64_t time() const { return time_; }

    std::string ToString() const { return ToStringWithTimeOffset(0); }
    // The line with time + offset, the form of reports.
    std::string ToStringWithTimeOffset(std::int64_t offset) const;
    // An autoreleased event read from a line, or null (logged) for a line of other than six parts.
    // Time and value are read from their leading digits, 0 without any; a time of 0 is now.
    static LMRAnalyticsEvent* ParseFromString(const std::string& line);

    // A text as a line holds it, and back.
    static std::string EscapeText(const std::string& text);
    static std::string UnescapeText(const std::string& text);

private:
    std::string type_;
    std::string text1_;
    std::string text2_;
    std::string text3_;
    int value_ = 1;
    std::int64_t time_ = 0;
};

}  // namespace aam
