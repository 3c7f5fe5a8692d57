#pragma once

#include <cstdint>
#include <string>

namespace server {

// Reads a decimal whole number, also when written with zero decimals ("200.000000", as the game
// writes some numbers); false for anything else or a value beyond 64 bits.
bool parseWholeNumber(const std::string& text, std::int64_t& out);

// Reads a decimal number of any form; false unless the whole text is one finite number.
bool parseRealNumber(const std::string& text, double& out);

}  // namespace server
