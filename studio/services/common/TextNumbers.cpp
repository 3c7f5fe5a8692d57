/*
 * Turns text into numbers without throwing: unreadable text gives 0, and overlong whole numbers
 * saturate or give 0, depending on the reader. leadingInt narrows what leadingLongLong read, while
 * leadingDouble screens the text before strtod sees it.
 */
#include "studio/services/common/TextNumbers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kestrane {

int leadingInt(const std::string& text) {
    const long long value = leadingLongLong(text);
    // The wider value is clamped before the cast: "3000000000" gives 2147483647.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

long long leadingLongLong(const std::string& text) {
    // strtoll saturates at the 64-bit limits, which is the reading we want for an overlong number.
    return std::strtoll(text.c_str(), nullptr, 10);
}

double leadingDouble(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    const bool digitFirst = at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    const bool pointFirst =
        at + 1 < text.size() && text[at] == '.' && std::isdigit(static_cast<unsigned char>(text[at + 1]));
    // strtod itself would also accept "inf", "nan" and hexadecimal such as "0x10", so only a
    // digit, or a point followed by a digit, may go on to it.
    if (!digitFirst && !pointFirst) {
        return 0.0;
    }
    if (digitFirst && text[at] == '0' && at + 1 < text.size() &&
        (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        return 0.0;
    }
    return std::strtod(text.c_str(), nullptr);
}

int positiveWholeNumber(const std::string& text) {
    // INT_MAX has ten digits, so a longer text is refused even with leading zeros, and ten digits
    // cannot overflow the long long.
    if (text.empty() || text.size() > 10) {
        return 0;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

bool textIsTrue(const std::string& text) {
    return !(text.empty() || text == "0" || text == "false");
}

}  // namespace kestrane
