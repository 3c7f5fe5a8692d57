/*
 * Turns an event into one line of six parts split by bars, and reads such a line back. Writing
 * escapes each text and then joins the parts; reading splits first and unescapes each part
 * afterwards, so a bar inside a text cannot shift the later parts. The line holds the event's own
 * time unless the caller passes an offset, which changes the printed number and leaves the event
 * as it was.
 */
#include "LMREngine/Analytics/LMRAnalyticsEvent.h"

#include <cctype>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace aam {

const std::string LMRAnalyticsEvent::APP_STARTUP = "APPSTARTUP";
const std::string LMRAnalyticsEvent::PREVIOUS_SESSION_DURATION = "SESSIONDURATION";
const std::string LMRAnalyticsEvent::PURCHASE = "PURCHASE";
const std::string LMRAnalyticsEvent::COINSOURCE = "CURRENCYSOURCE";
const std::string LMRAnalyticsEvent::SECONDARYSOURCE = "SECONDARYSOURCE";
const std::string LMRAnalyticsEvent::COINSINK = "CURRENCYSINK";
const std::string LMRAnalyticsEvent::SECONDARYSINK = "SECONDARYSINK";
const std::string LMRAnalyticsEvent::ACTIVITY_START = "ACTIVITYSTART";
const std::string LMRAnalyticsEvent::ACTIVITY_END = "ACTIVITYEND";
const std::string LMRAnalyticsEvent::LOAD_TIME = "LOADTIME";
const std::string LMRAnalyticsEvent::NEW_INSTALL = "NEWINSTALL";
const std::string LMRAnalyticsEvent::LEVEL_UP = "LEVELUP";

namespace {

// Reading stops at the first character that is not a digit, so "12ab" gives 12 and "-5" gives 0.
// The limit is tested before multiplying, which keeps number * 10 + 9 inside 64 bits.
std::int64_t leadingNumber(const std::string& text) {
    std::int64_t number = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || number > (INT64_MAX - 9) / 10) {
            break;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

LMRAnalyticsEvent::LMRAnalyticsEvent() : time_(engine::Clock::nowSeconds()) {}

LMRAnalyticsEvent::LMRAnalyticsEvent(std::string type, std::string text1, std::string text2,
                                     std::string text3, int value, std::int64_t time)
    : type_(std::move(type)),
      text1_(std::move(text1)),
      text2_(std::move(text2)),
      text3_(std::move(text3)),
      value_(value),
      time_(time == 0 ? engine::Clock::nowSeconds() : time) {}

std::string LMRAnalyticsEvent::EscapeText(const std::string& text) {
    if (text.find_first_of("\\|\n") == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\\' || c == '|') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string LMRAnalyticsEvent::UnescapeText(const std::string& text) {
    if (text.find('\\') == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            // Taking each pair in a single pass keeps an escaped backslash followed by a plain n
            // from turning into a line feed. A lone backslash at the end of the text is kept.
            out += text[i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// For time 100, type LEVELUP, texts 3, 50 and 0, and value 1, an offset of 5 gives
// 105|LEVELUP|3|50|0|1.
std::string LMRAnalyticsEvent::ToStringWithTimeOffset(std::int64_t offset) const {
    std::string line = std::to_string(time_ + offset);
    for (const std::string* text : {&type_, &text1_, &text2_, &text3_}) {
        line += '|';
        line += EscapeText(*text);
    }
    line += '|';
    line += std::to_string(value_);
    return line;
}

LMRAnalyticsEvent* LMRAnalyticsEvent::ParseFromString(const std::string& line) {
    // Parts end at each "|" that no backslash escapes.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The pair is copied with its backslash still on, because UnescapeText decodes each part
        // below; decoding here as well would do it twice.
        if (line[i] == '\\' && i + 1 < line.size()) {
            parts.back() += line[i];
            parts.back() += line[++i];
        } else if (line[i] == '|') {
            parts.emplace_back();
        } else {
            parts.back() += line[i];
        }
    }
    if (parts.size() != 6) {
        engine::log(engine::LogPriority::Error, "LMRAdvanceAnalyticsManager",
                    "ERROR: Invalid data format to parse for old analytics data");
        return nullptr;
    }
    return engine::autoreleased(new LMRAnalyticsEvent(
        UnescapeText(parts[1]), UnescapeText(parts[2]), UnescapeText(parts[3]), UnescapeText(parts[4]),
        static_cast<int>(leadingNumber(parts[5])), leadingNumber(parts[0])));
}

}  // namespace aam
