#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// UTF-8 helpers for text layout and input. Malformed bytes never stop a decode: each one comes
// out as U+FFFD and decoding goes on with the next byte.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    static std::vector<char32_t> decode(const std::string& text);
    // The same into `points` (emptied first), keeping its capacity for the next text.
    static void decode(const std::string& text, std::vector<char32_t>& points);
    // Appends the code point's UTF-8 bytes; a surrogate or a value beyond U+10FFFF goes as U+FFFD.
    static void append(std::string& text, char32_t point);
    // Byte length of the text's last character: a lead byte with its continuation bytes, never
    // reaching before the first byte. 0 for an empty text.
    static std::size_t lastCharacterLength(const char* text, std::size_t length);
    static bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }
};

}  // namespace engine
