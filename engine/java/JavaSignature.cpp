/*
 * Reads a JNI signature from left to right with one index that readType moves past each type it
 * accepts. parse collects the argument kinds up to the closing parenthesis, then takes exactly one
 * result type; accepts compares a call's values with what was collected.
 */
#include "engine/java/JavaSignature.h"

namespace engine {
namespace {

// The one class type that is read; jniTypeName must spell it the same way.
constexpr const char kStringType[] = "Ljava/lang/String;";

// Reads one type at `at`, moving past it; empty for a type JavaValue cannot carry.
std::optional<JavaValue::Kind> readType(const std::string& text, std::size_t& at) {
    if (at >= text.size()) {
        return std::nullopt;
    }
    switch (text[at]) {
        case 'V':
            ++at;
            return JavaValue::Kind::Void;
        case 'Z':
            ++at;
            return JavaValue::Kind::Boolean;
        case 'I':
            ++at;
            return JavaValue::Kind::Int;
        case 'J':
            ++at;
            return JavaValue::Kind::Long;
        case 'F':
            ++at;
            return JavaValue::Kind::Float;
        case 'D':
            ++at;
            return JavaValue::Kind::Double;
        default:
            break;
    }
    const bool isArray = text[at] == '[';
    // For a lone "[" at the end, from equals text.size(), which compare allows; it then compares
    // an empty rest and fails.
    const std::size_t from = at + (isArray ? 1 : 0);
    if (text.compare(from, sizeof kStringType - 1, kStringType) != 0) {
        return std::nullopt;
    }
    // sizeof counts the closing zero, hence the minus one: 18 characters. In
    // "([Ljava/lang/String;Z)V" the array starts at 1, from is 2 and at becomes 20, the Z.
    at = from + sizeof kStringType - 1;
    return isArray ? JavaValue::Kind::TextArray : JavaValue::Kind::Text;
}

}  // namespace

std::optional<JavaSignature> JavaSignature::parse(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') {
        return std::nullopt;
    }
    JavaSignature parsed;
    std::size_t at = 1;
    while (at < signature.size() && signature[at] != ')') {
        const auto kind = readType(signature, at);
        // V is a type to readType but valid only as a result, so "(V)V" is refused here.
        if (!kind || *kind == JavaValue::Kind::Void) {
            return std::nullopt;
        }
        parsed.arguments.push_back(*kind);
    }
    if (at >= signature.size()) {
        return std::nullopt;
    }
    ++at;
    const auto result = readType(signature, at);
    // Text left after the result type makes the whole signature invalid, as in "()VZ".
    if (!result || at != signature.size()) {
        return std::nullopt;
    }
    parsed.result = *result;
    return parsed;
}

bool JavaSignature::accepts(const std::vector<JavaValue>& values) const {
    if (values.size() != arguments.size()) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].kind() != arguments[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
