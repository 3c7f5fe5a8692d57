#include "LMREngine/Utils/LMRJSONParser.h"

#include "LMREngine/Json/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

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

// Reads the plain JSON that server replies and stored files hold straight into engine containers,
// giving what jsoncpp's reading and the conversion below give. Where the two might differ it gives
// up, and jsoncpp reads the text: comments, a byte-order mark, control characters or escapes of
// code points outside the basic plane in strings, integers of 19 digits or more, reals that are
// not normal doubles below 9e18, numbers outside the JSON grammar, trailing commas, repeated names
// in an object, deep nesting, and anything after the value. Every object made belongs to the
// current frame, so giving up halfway leaves nothing behind.
class PlainReader {
public:
    explicit PlainReader(const std::string& text) : position_(text.data()), end_(text.data() + text.size()) {}

    // The tree, or null when the text is not one this reader takes.
    engine::Object* read() {
        try {
            engine::Object* tree = value(0);
            skipWhitespace();
            return position_ == end_ ? tree : nullptr;
        } catch (const GiveUp&) {
            return nullptr;
        }
    }

private:
    struct GiveUp {};
    // Well inside jsoncpp's own limit of 1000.
    static constexpr int kMaxDepth = 500;

    struct Member {
        std::string name;
        engine::Object* value;
    };

    [[noreturn]] static void giveUp() { throw GiveUp{}; }

    void skipWhitespace() {
        while (position_ != end_ &&
               (*position_ == ' ' || *position_ == '\t' || *position_ == '\n' || *position_ == '\r')) {
            ++position_;
        }
    }

    char peek() const { return position_ != end_ ? *position_ : '\0'; }

    engine::Object* value(int depth) {
        skipWhitespace();
        switch (peek()) {
            case '{':
                return object(depth + 1);
            case '[':
                return array(depth + 1);
            case '"': {
                readString(text_);
                auto* string = new LMRString(LMRJSONParser::EscapeString(text_));
                return engine::autoreleased(string)->setAsString();
            }
            case 't':
                literal("true");
                return LMRString::createWithBool(true);
            case 'f':
                literal("false");
                return LMRString::createWithBool(false);
            case 'n': {
                // A null reads as an empty dictionary.
                literal("null");
                engine::Dictionary* dictionary = engine::Dictionary::create();
                dictionary->reserve(0);
                return dictionary;
            }
            default:
                if (peek() == '-' || atDigit()) {
                    return number();
                }
                giveUp();
        }
    }

    // After an element: true past a comma, false past the closing bracket.
    bool another(char close) {
        skipWhitespace();
        if (position_ == end_ || (*position_ != ',' && *position_ != close)) {
            giveUp();
        }
        return *position_++ == ',';
    }

    void literal(const char* word) {
        for (const char* c = word; *c != '\0'; ++c, ++position_) {
            if (position_ == end_ || *position_ != *c) {
                giveUp();
            }
        }
    }

    // On an opening bracket: true when the container is empty (and read).
    bool opensEmpty(int depth, char close) {
        if (depth > kMaxDepth) {
            giveUp();
        }
        ++position_;
        skipWhitespace();
        if (peek() == close) {
            ++position_;
            return true;
        }
        return false;
    }

    engine::Object* object(int depth) {
        const std::size_t first = members_.size();
        if (!opensEmpty(depth, '}')) {
            for (;;) {
                skipWhitespace();
                if (peek() != '"') {
                    giveUp();
                }
                std::string name;
                readString(name);
                skipWhitespace();
                if (peek() != ':') {
                    giveUp();
                }
                ++position_;
                engine::Object* member = value(depth);
                members_.push_back({std::move(name), member});
                if (!another('}')) {
                    break;
                }
            }
        }
        // jsoncpp keeps members ordered by the bytes of their names.
        const auto begin = members_.begin() + static_cast<std::ptrdiff_t>(first);
        std::sort(begin, members_.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
        for (auto member = begin; member != members_.end(); ++member) {
            if (member + 1 != members_.end() && member->name == (member + 1)->name) {
                giveUp();
            }
        }
        engine::Dictionary* dictionary = engine::Dictionary::create();
        dictionary->reserve(static_cast<std::size_t>(members_.end() - begin));
        for (auto member = begin; member != members_.end(); ++member) {
            dictionary->setObject(member->value, member->name);
        }
        members_.erase(begin, members_.end());
        return dictionary;
    }

    engine::Object* array(int depth) {
        const std::size_t first = elements_.size();
        if (!opensEmpty(depth, ']')) {
            for (;;) {
                elements_.push_back(value(depth));
                if (!another(']')) {
                    break;
                }
            }
        }
        engine::Array* array = engine::Array::createWithCapacity(elements_.size() - first);
        for (std::size_t i = first; i < elements_.size(); ++i) {
            array->addObject(elements_[i]);
        }
        elements_.resize(first);
        return array;
    }

    bool atDigit() const { return position_ != end_ && *position_ >= '0' && *position_ <= '9'; }

    // The JSON number grammar; integers go as jsoncpp's 64-bit integers do, reals as its doubles.
    engine::Object* number() {
        const char* const start = position_;
        const bool negative = *position_ == '-';
        if (negative) {
            ++position_;
        }
        const char* const digitsStart = position_;
        if (peek() == '0') {
            ++position_;
        } else if (atDigit()) {
            while (atDigit()) {
                ++position_;
            }
        } else {
            giveUp();
        }
        const std::size_t integerDigits = static_cast<std::size_t>(position_ - digitsStart);
        bool integer = true;
        bool nonzero = false;
        for (const char* c = digitsStart; c != position_; ++c) {
            nonzero = nonzero || *c != '0';
        }
        if (peek() == '.') {
            ++position_;
            if (!atDigit()) {
                giveUp();
            }
            while (atDigit()) {
                nonzero = nonzero || *position_ != '0';
                ++position_;
            }
            integer = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++position_;
            if (peek() == '+' || peek() == '-') {
                ++position_;
            }
            if (!atDigit()) {
                giveUp();
            }
            while (atDigit()) {
                ++position_;
            }
            integer = false;
        }
        if (integer) {
            if (integerDigits > 18) {
                giveUp();
            }
            std::int64_t value = 0;
            for (const char* c = digitsStart; c != position_; ++c) {
                value = value * 10 + (*c - '0');
            }
            return integerString(negative ? -value : value);
        }
        double value = 0;
        const auto result = std::from_chars(start, position_, value);
        if (result.ec != std::errc() || result.ptr != position_ || !std::isfinite(value) ||
            std::fabs(value) >= kInt64Magnitude ||
            (nonzero && std::fabs(value) < std::numeric_limits<double>::min())) {
            giveUp();
        }
        return doubleText(value);
    }

    // The position is on the opening quote; the decoded bytes go to `out`.
    void readString(std::string& out) {
        out.clear();
        ++position_;
        for (;;) {
            const char* run = position_;
            while (position_ != end_ && *position_ != '"' && *position_ != '\\' &&
                   static_cast<unsigned char>(*position_) >= 0x20) {
                ++position_;
            }
            out.append(run, static_cast<std::size_t>(position_ - run));
            if (position_ == end_ || static_cast<unsigned char>(*position_) < 0x20) {
                giveUp();
            }
            if (*position_ == '"') {
                ++position_;
                return;
            }
            ++position_;
            switch (peek()) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(*position_);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                    unicode(out);
                    break;
                default:
                    giveUp();
            }
            ++position_;
        }
    }

    // The position is on the "u" and is left on the last hexadecimal digit.
    void unicode(std::string& out) {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            ++position_;
            const int digit = JsonText::hexDigitValue(peek());
            if (digit < 0) {
                giveUp();
            }
            code = code << 4 | static_cast<unsigned>(digit);
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
            giveUp();
        }
        JsonText::appendUtf8(out, code);
    }

    const char* position_;
    const char* const end_;
    std::string text_;
    std::vector<Member> members_;
    std::vector<engine::Object*> elements_;
};

}  // namespace

engine::Object* LMRJSONParser::ParseData(const std::string& text) {
    // Most texts are plain JSON: read them without building jsoncpp's tree first.
    if (engine::Object* tree = PlainReader(text).read()) {
        return tree;
    }
    return ParseWithJsoncpp(text);
}

engine::Object* LMRJSONParser::ParseWithJsoncpp(const std::string& text) {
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

std::string LMRJSONParser::UnescapeString(const std::string& held) {
    if (held.find('\\') == std::string::npos) {
        return held;
    }
    thread_local const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const std::string quoted = "\"" + held + "\"";
    Json::Value value;
    if (!reader->parse(quoted.data(), quoted.data() + quoted.size(), &value, nullptr) || !value.isString()) {
        return held;
    }
    return value.asString();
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
