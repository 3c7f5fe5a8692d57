/*
 * Works from the lead byte's bit pattern when decoding and from the size of the value when
 * encoding. Both directions replace surrogates and values beyond U+10FFFF, so whatever decode
 * yields can go through append unchanged.
 */
#include "engine/text/Utf8.h"

namespace engine {

std::vector<char32_t> Utf8::decode(const std::string& text) {
    std::vector<char32_t> points;
    decode(text, points);
    return points;
}

void Utf8::decode(const std::string& text, std::vector<char32_t>& points) {
    points.clear();
    // Each point uses up at least one byte, so this is enough for the whole text.
    points.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        char32_t point = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, minimum = 0x10000;
        } else {
            points.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t used = 1;
        // Stops in front of a byte that does not continue the sequence, which is then read as the
        // next lead. E2 82 AC builds 0x2, 0x82, 0x20AC.
        while (used < length && i + used < size && isContinuationByte(bytes[i + used])) {
            point = (point << 6) | (bytes[i + used] & 0x3F);
            ++used;
        }
        // The minimum rejects values spelled with more bytes than they need: C0 80 gives 0, below
        // 0x80, and is replaced.
        const bool valid =
            used == length && point >= minimum && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
        points.push_back(valid ? point : kReplacement);
        // A bad sequence is skipped together with the continuation bytes it took, for one
        // replacement: E2 82 41 gives U+FFFD and then "A".
        i += used;
    }
}

void Utf8::append(std::string& text, char32_t point) {
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        point = kReplacement;
    }
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::size_t Utf8::lastCharacterLength(const char* text, std::size_t length) {
    if (length == 0) {
        return 0;
    }
    std::size_t k = 1;
    // Steps back over continuation bytes: for "a" followed by E2 82 AC, k goes from 1 to 3 and
    // stops at the lead E2.
    while (k < length && isContinuationByte(static_cast<unsigned char>(text[length - k]))) {
        ++k;
    }
    return k;
}

}  // namespace engine
