#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// True when the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing past U+10FFFF. Replies are JSON text, which must be UTF-8.
bool isValidUtf8(std::string_view text);

// The longest start of the text, at most maxBytes long, that does not end inside a character.
std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);

}  // namespace server
