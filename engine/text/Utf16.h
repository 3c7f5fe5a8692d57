#pragma once

#include <cstddef>
#include <string>

namespace engine {

// UTF-16 to and from the engine's UTF-8 texts, for the Java part: texts cross JNI as UTF-16 rather
// than as JNI's modified UTF-8, so characters beyond U+FFFF and NUL characters survive both ways.
// Malformed input never stops a conversion: a bad UTF-8 sequence or a lone surrogate comes out as
// U+FFFD.
class Utf16 {
public:
    static std::u16string fromUtf8(const std::string& text);
    static std::string toUtf8(const char16_t* units, std::size_t count);
    static std::string toUtf8(const std::u16string& text) { return toUtf8(text.data(), text.size()); }
};

}  // namespace engine
