/*
 * Interprets the stored text on each call, caching no number, and narrows results through
 * clampedCast so that large values stop at the type's limits.
 */
#include "engine/base/String.h"

#include <cstdlib>

#include "engine/base/NumberRange.h"

namespace engine {

String* String::create(std::string text) {
    return autoreleased(new String(std::move(text)));
}

bool String::boolValue() const {
    return !(text_.empty() || text_ == "0" || text_ == "false");
}

int String::intValue() const {
    // Where long has 64 bits, "3000000000" becomes 2147483647 instead of wrapping. A double holds
    // every 32-bit int exactly.
    return clampedCast<int>(static_cast<double>(std::strtol(text_.c_str(), nullptr, 10)));
}

long long String::longLongValue() const {
    return std::strtoll(text_.c_str(), nullptr, 10);
}

double String::doubleValue() const {
    return std::strtod(text_.c_str(), nullptr);
}

float String::floatValue() const {
    return clampedCast<float>(doubleValue());
}

Object* String::copy() const {
    return new String(text_);
}

bool String::isEqual(const Object* other) const {
    if (other == this) {
        return true;
    }
    // The cast gives null for a null argument or another type, and both compare unequal.
    const auto* string = dynamic_cast<const String*>(other);
    return string && string->text_ == text_;
}

}  // namespace engine
