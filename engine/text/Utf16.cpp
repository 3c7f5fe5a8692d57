/*
 * Converts by way of code points: fromUtf8 decodes the whole text and writes each point as one or
 * two units, toUtf8 joins units into points and appends their UTF-8 bytes.
 */
#include "engine/text/Utf16.h"

#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

std::u16string Utf16::fromUtf8(const std::string& text) {
    std::vector<char32_t> points;
    Utf8::decode(text, points);
    std::u16string units;
    units.reserve(points.size());
    for (const char32_t point : points) {
        if (point < 0x10000) {
            units += static_cast<char16_t>(point);
        } else {
            // U+1F600 has the offset 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits
            // 0x200 give 0xDE00.
            const char32_t offset = point - 0x10000;
            units += static_cast<char16_t>(0xD800 + (offset >> 10));
            units += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
    }
    return units;
}

std::string Utf16::toUtf8(const char16_t* units, std::size_t count) {
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate in last place has no partner to read and counts as lone. After a lone
        // one only that unit is consumed, so the next is converted by itself.
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            const char32_t point = 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) |
                                              static_cast<char32_t>(units[i + 1] - 0xDC00));
            Utf8::append(text, point);
            ++i;
        } else if (high || low) {
            Utf8::append(text, Utf8::kReplacement);
        } else {
            Utf8::append(text, unit);
        }
    }
    return text;
}

}  // namespace engine
