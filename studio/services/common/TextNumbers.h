#pragma once

#include <string>

namespace kestrane {

// How the studio's services read numbers and truth values out of the texts that server rows and
// stored records carry. Each reader takes the text's leading number (leading blanks skipped, an
// optional sign, then decimal digits) and gives 0 when the text does not start with one.

// Clamped to the 32-bit range.
int leadingInt(const std::string& text);
long long leadingLongLong(const std::string& text);
// Digits, a decimal point and an exponent; hexadecimal, "inf" and "nan" give 0.
double leadingDouble(const std::string& text);
// The value of a text that is nothing but decimal digits and names a whole number from 1 to the
// 32-bit limit; 0 for every other text (signs, blanks, fractions, overlong numbers).
int positiveWholeNumber(const std::string& text);
// False for the empty text, "0" and "false"; true for every other text.
bool textIsTrue(const std::string& text);

}  // namespace kestrane
