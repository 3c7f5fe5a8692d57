#pragma once

#include <cstdarg>
#include <sstream>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/String.h"

namespace lumora {

// The framework string: an engine string that remembers what kind of value its text was made from.
// The JSON writer reads the boolean and text flags to decide how the text goes out.
class LMRString : public engine::String {
public:
    LMRString() = default;
    explicit LMRString(std::string text) : engine::String(std::move(text)) {}

    // Flags; each setter sets one flag and leaves the others as they are.
    LMRString* setAsBool() {
        isBool_ = true;
        return this;
    }
    LMRString* setAsInt() {
        isInt_ = true;
        return this;
    }
    LMRString* setAsFloat() {
        isFloat_ = true;
        return this;
    }
    LMRString* setAsDouble() {
        isDouble_ = true;
        return this;
    }
    LMRString* setAsLong() {
        isLong_ = true;
        return this;
    }
    LMRString* setAsUInt() {
        isUInt_ = true;
        return this;
    }
    LMRString* setAsString() {
        isString_ = true;
        return this;
    }
    LMRString* setAsLongLong() {
        isLongLong_ = true;
        return this;
    }
    bool isBool() const { return isBool_; }
    bool isInt() const { return isInt_; }
    bool isFloat() const { return isFloat_; }
    bool isDouble() const { return isDouble_; }
    bool isLong() const { return isLong_; }
    bool isUInt() const { return isUInt_; }
    bool isString() const { return isString_; }
    bool isLongLong() const { return isLongLong_; }

    // A new string with the same text and flags, owned by the caller.
    engine::Object* copy() const override;

    std::string stringValue() const { return text_; }
    // The text read as a signed 64-bit integer from its start; 0 when there are no digits.
    long long LongLongValue() const;
    long longValue() const { return static_cast<long>(LongLongValue()); }

    // Creators: each string belongs to the current frame.
    static LMRString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static LMRString* createWithBool(bool value);
    static LMRString* createWithInt(int value);
    static LMRString* createWithUInt(unsigned int value);
    static LMRString* createWithFloat(float value);
    static LMRString* createWithDouble(double value);
    static LMRString* createWithLong(long value);
    static LMRString* createWithLongLong(long long value);
    // The text up to its first NUL byte.
    static LMRString* createWithString(const std::string& text);
    // A text-typed string for a raw text from code or a device (a name, an id): held in the
    // JSON-escaped form in which the JSON reader keeps texts, since the JSON writer writes text
    // strings between quotes as they stand. Use it wherever such a text enters a record or setting.
    static LMRString* createWithRawString(const std::string& text);

    // Replaces the text with the formatted one; false (text left empty) when formatting fails.
    bool initWithFormatAndValist(const char* format, va_list args);

    // Operations on standard texts; none changes its arguments.
    static std::string stringByAppendingString(const std::string& a, const std::string& b);
    static std::string stringByRemovingLastIndex(const std::string& s);
    static std::string stringByRemovingFirstIndex(const std::string& s);
    static bool isEqualToString(const std::string& a, const std::string& b);
    static bool caseInsensitiveCompare(const std::string& a, const std::string& b);
    static std::string toUpper(const std::string& s);
    static std::string toLower(const std::string& s);
    static bool hasAlpha(const std::string& s);
    static bool hasPrefix(const std::string& s, const std::string& prefix);
    static bool hasSuffix(const std::string& s, const std::string& suffix);
    // Every occurrence replaced, left to right; inserted text is never searched again.
    static std::string replaceString(const std::string& s, const std::string& find, const std::string& with);
    static std::string getLastPathComponent(const std::string& path);
    // RFC 3986: every byte but the unreserved characters as %XX, for a query value.
    static std::string percentEncoded(const std::string& text);
    static std::string getStringByRemovingLastPathComponent(const std::string& path);
    static std::string getStringByDeletingPathExtension(const std::string& path);
    static std::string getFileExtensionFromPath(const std::string& path);
    // The pieces between separators, empty ones included; the array belongs to the current frame.
    static engine::Array* componentsSeparatedByString(const std::string& s, const std::string& separator);

    // The same operations on engine strings; results belong to the current frame.
    static LMRString* GetLastPathComponent(const engine::String* path);
    static LMRString* GetStringByRemovingLastPathComponent(const engine::String* path);
    static LMRString* GetStringByDeletingPathExtension(const engine::String* path);
    static LMRString* GetFileExtensionFromPath(const engine::String* path);
    static LMRString* GetStringByReplacingOccuranceOfString(const engine::String* string,
                                                            const std::string& find, const std::string& with);
    static engine::Array* componentsSeparatedByString(const engine::String* string,
                                                      const engine::String* separator);

private:
    bool isBool_ = false;
    bool isInt_ = false;
    bool isFloat_ = false;
    bool isDouble_ = false;
    bool isLong_ = false;
    bool isUInt_ = false;
    bool isString_ = false;
    bool isLongLong_ = false;
};

// The decimal text of a number as a standard output stream writes it.
template <typename T>
std::string NumberToString(T value) {
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

inline std::string NumberToString(const std::string& text) {
    return text;
}

// A number read from the start of a text by a standard input stream; 0 when none can be read.
template <typename T>
T StringToNumber(const std::string& text) {
    std::istringstream stream(text);
    T value{};
    if (!(stream >> value)) {
        return T{};
    }
    return value;
}

}  // namespace lumora
