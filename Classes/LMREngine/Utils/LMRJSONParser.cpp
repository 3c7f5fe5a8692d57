#include "LMREngine/Utils/LMRJSONParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <json/reader.h>

namespace lumora {
namespace {

// Integers at or beyond this magnitude lose digits in a double, so they keep their exact text.
constexpr double kExactDoubleLimit = 9007199254740992.0;  // 2^53
// Integer tokens that fit in 64 bits arrive typed as integers; a real this large may be an
// integer token that did not fit.
constexpr double kInt64Magnitude = 9.0e18;

const Json::CharReaderBuilder& readerBuilder() {
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["allowComments"] = true;
        b["collectComments"] = false;
        b["strictRoot"] = false;
        // Text after the value makes the whole text something other than JSON.
        b["failIfExtra"] = true;
        return b;
    }();
    return builder;
}

LMRString* frameString(std::string text) {
    return engine::autoreleased(new LMRString(std::move(text)));
}

// The same texts as the typed creators ("%d", "%u", "%lf"), without a printf per number: to_chars
// formats as printf does in the C locale.
template <typename Number, typename... Format>
LMRString* numberText(Number value, Format... format) {
    char buffer[400];  // the longest "%lf" text of a finite double is 317 bytes
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return frameString(std::string(buffer, result.ptr));
}

LMRString* intText(int value) {
    return numberText(value)->setAsInt();
}

LMRString* unsignedText(unsigned int value) {
    return numberText(value)->setAsUInt();
}

LMRString* doubleText(double value) {
    return numberText(value, std::chars_format::fixed, 6)->setAsDouble();
}

// "-0042" -> "-42"; empty when the token is not a plain integer.
std::string integerDigits(const std::string& token) {
    std::size_t at = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (negative) {
        at = 1;
    }
    if (at == token.size()) {
        return {};
    }
    for (std::size_t i = at; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') {
            return {};
        }
    }
    while (at + 1 < token.size() && token[at] == '0') {
        ++at;
    }
    std::string digits = token.substr(at);
    return negative && digits != "0" ? "-" + digits : digits;
}

std::string tokenOf(const Json::Value& value, const std::string& source) {
    const std::ptrdiff_t start = value.getOffsetStart();
    const std::ptrdiff_t limit = value.getOffsetLimit();
    if (start < 0 || limit <= start || static_cast<std::size_t>(limit) > source.size()) {
        return {};
    }
    return source.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(limit - start));
}

LMRString* integerString(std::int64_t value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        return intText(static_cast<int>(value));
    }
    if (value >= 2147483648LL && value <= 4294967295LL) {
        return unsignedText(static_cast<unsigned int>(value));
    }
    if (std::fabs(static_cast<double>(value)) < kExactDoubleLimit) {
        return doubleText(static_cast<double>(value));
    }
    return frameString(std::to_string(value))->setAsLongLong();
}

LMRString* unsignedString(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return integerString(static_cast<std::int64_t>(value));
    }
    return frameString(std::to_string(value))->setAsLongLong();
}

LMRString* realString(const Json::Value& value, const std::string& source) {
    const double number = value.asDouble();
    if (std::isfinite(number) && std::fabs(number) < kInt64Magnitude) {
        return doubleText(number);
    }
    const std::string digits = integerDigits(tokenOf(value, source));
    if (!digits.empty()) {
        return frameString(digits)->setAsLongLong();
    }
    return doubleText(number);
}

void appendEscaped(std::string& out, const char* text, std::size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        out.append(text + run, i - run);
        run = i + 1;
        switch (byte) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default: {
                // NUL included: held as its escape so the text never ends early.
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
                out.append(escape, sizeof escape);
            }
        }
    }
    out.append(text + run, length - run);
}

}  // namespace

engine::Object* LMRJSONParser::ParseData(const std::string& text) {
    const std::unique_ptr<Json::CharReader> reader(readerBuilder().newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
            return nullptr;
        }
    } catch (const Json::Exception&) {
        // jsoncpp throws instead of failing when the nesting passes its depth limit.
        return nullptr;
    }
    return CheckAndCreateJSON(root, text);
}

engine::Object* LMRJSONParser::CheckAndCreateJSON(const Json::Value& value, const std::string& source) {
    switch (value.type()) {
        case Json::nullValue:
        case Json::objectValue:
            return CreateDictionary(value, source);
        case Json::arrayValue:
            return CreateArray(value, source);
        default:
            return CreateObject(value, source);
    }
}

engine::Dictionary* LMRJSONParser::CreateDictionary(const Json::Value& value, const std::string& source) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->reserve(value.size());
    // jsoncpp keeps members ordered by the bytes of their names.
    for (auto member = value.begin(); member != value.end(); ++member) {
        dictionary->setObject(CheckAndCreateJSON(*member, source), member.name());
    }
    return dictionary;
}

engine::Array* LMRJSONParser::CreateArray(const Json::Value& value, const std::string& source) {
    engine::Array* array = engine::Array::createWithCapacity(value.size());
    for (const Json::Value& element : value) {
        array->addObject(CheckAndCreateJSON(element, source));
    }
    return array;
}

LMRString* LMRJSONParser::CreateObject(const Json::Value& value, const std::string& source) {
    // jsoncpp's isDouble() and isInt() answer for any number whose value fits, so dispatch on the
    // stored type and on ranges.
    switch (value.type()) {
        case Json::booleanValue:
            return LMRString::createWithBool(value.asBool());
        case Json::realValue:
            return realString(value, source);
        case Json::intValue:
            return integerString(value.asInt64());
        case Json::uintValue:
            return unsignedString(value.asUInt64());
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            value.getString(&begin, &end);
            auto* string =
                new LMRString(begin ? EscapeString(begin, static_cast<std::size_t>(end - begin)) : "");
            return engine::autoreleased(string)->setAsString();
        }
        default:
            return frameString("")->setAsString();
    }
}

std::string LMRJSONParser::EscapeString(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    appendEscaped(out, text, length);
    return out;
}

std::string LMRJSONParser::GetJsonString(const engine::Object* object) {
    std::string out;
    if (object) {
        WriteObject(object, out);
    }
    return out;
}

void LMRJSONParser::WriteObject(const engine::Object* object, std::string& out) {
    if (const auto* string = dynamic_cast<const engine::String*>(object)) {
        WriteString(string, out);
    } else if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        WriteDictionary(dictionary, out);
    } else if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
        WriteArray(array, out);
    } else {
        // Not a kind the writer knows; null keeps the text around it valid.
        out.append("null");
    }
}

void LMRJSONParser::WriteDictionary(const engine::Dictionary* dictionary, std::string& out) {
    out.push_back('{');
    for (const engine::Dictionary::Entry& entry : *dictionary) {
        out.push_back('"');
        appendEscaped(out, entry.key.data(), entry.key.size());
        out.append("\":");
        WriteObject(entry.value, out);
        out.push_back(',');
    }
    if (!dictionary->empty()) {
        out.pop_back();
    }
    out.push_back('}');
}

void LMRJSONParser::WriteArray(const engine::Array* array, std::string& out) {
    out.push_back('[');
    for (const engine::Object* element : *array) {
        WriteObject(element, out);
        out.push_back(',');
    }
    if (!array->empty()) {
        out.pop_back();
    }
    out.push_back(']');
}

void LMRJSONParser::WriteString(const engine::String* string, std::string& out) {
    const auto* typed = dynamic_cast<const LMRString*>(string);
    if (typed && typed->isBool()) {
        out.append(typed->boolValue() ? "true" : "false");
    } else if (typed && typed->isString()) {
        // Held already escaped.
        out.push_back('"');
        out.append(typed->text());
        out.push_back('"');
    } else {
        out.append(string->text());
    }
}

}  // namespace lumora
