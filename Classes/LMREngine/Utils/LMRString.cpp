/*
 * Builds framework strings that carry a value kind, and the text operations used around them. The
 * number and boolean creators format through initWithFormatAndValist, hand the string to the
 * current frame and then set one kind flag, which the JSON writer may consult later. Path, replace
 * and split helpers do their work on standard strings. Their engine-string counterparts unwrap the
 * arguments through textOf and call those helpers, so the resulting strings have no kind flag set.
 */
#include "LMREngine/Utils/LMRString.h"

#include "LMREngine/Utils/LMRJSONParser.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lumora {

engine::Object* LMRString::copy() const {
    auto* copy = new LMRString(text_);
    // The constructor takes only the text, so the flags are carried over one by one. A flag added
    // to the class needs a line here too, or copies would lose that kind.
    copy->isBool_ = isBool_;
    copy->isInt_ = isInt_;
    copy->isFloat_ = isFloat_;
    copy->isDouble_ = isDouble_;
    copy->isLong_ = isLong_;
    copy->isUInt_ = isUInt_;
    copy->isString_ = isString_;
    copy->isLongLong_ = isLongLong_;
    return copy;
}

long long LMRString::LongLongValue() const {
    // Parsing stops at the first character that is not a digit, so "12.9" gives 12. Values out of
    // range are clamped to the largest or smallest long long.
    return std::strtoll(text_.c_str(), nullptr, 10);
}

bool LMRString::initWithFormatAndValist(const char* format, va_list args) {
    // Short texts format on the stack; longer ones get exactly the room they need, so no text is
    // ever cut and a short string costs a short allocation.
    char small[256];
    // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand. The
    // copy must be ended on both ways out.
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    if (needed < 0) {
        va_end(again);
        text_.clear();
        return false;
    }
    // The count leaves out the closing NUL, hence the strict comparison: 255 characters still fit
    // the buffer, while 256 take the second pass.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        text_.assign(small, static_cast<std::size_t>(needed));
    } else {
        // One extra character makes room for the NUL that vsnprintf writes; pop_back then drops
        // it, so the size equals the formatted length.
        text_.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text_.data(), text_.size(), format, again);
        text_.pop_back();
    }
    va_end(again);
    return true;
}

LMRString* LMRString::createWithFormat(const char* format, ...) {
    auto* string = new LMRString();
    va_list args;
    va_start(args, format);
    // The result is not checked: a failed format gives an empty string, not null, so the creators
    // below can chain their flag setter directly.
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return engine::autoreleased(string);
}

LMRString* LMRString::createWithBool(bool value) {
    // The text is "1" or "0", the same as for an integer; only the flag tells the two apart.
    return createWithFormat("%d", value ? 1 : 0)->setAsBool();
}

LMRString* LMRString::createWithInt(int value) {
    return createWithFormat("%d", value)->setAsInt();
}

LMRString* LMRString::createWithUInt(unsigned int value) {
    return createWithFormat("%u", value)->setAsUInt();
}

LMRString* LMRString::createWithFloat(float value) {
    // %f keeps six decimals, so 0.5 is held as "0.500000" and anything finer is rounded away.
    return createWithFormat("%f", static_cast<double>(value))->setAsFloat();
}

LMRString* LMRString::createWithDouble(double value) {
    return createWithFormat("%lf", value)->setAsDouble();
}

LMRString* LMRString::createWithLong(long value) {
    return createWithFormat("%ld", value)->setAsLong();
}

LMRString* LMRString::createWithLongLong(long long value) {
    return createWithFormat("%lld", value)->setAsLongLong();
}

LMRString* LMRString::createWithString(const std::string& text) {
    // Nothing is escaped here, so the text must already be in its JSON-escaped form. Going through
    // c_str() is what ends it at the first NUL.
    return engine::autoreleased(new LMRString(std::string(text.c_str())))->setAsString();
}

LMRString* LMRString::createWithRawString(const std::string& text) {
    // A raw a"b is held as a\"b, which can later stand between quotes in JSON without ending the
    // text early.
    return engine::autoreleased(new LMRString(LMRJSONParser::EscapeString(text)))->setAsString();
}

std::string LMRString::stringByAppendingString(const std::string& a, const std::string& b) {
    return a + b;
}

std::string LMRString::stringByRemovingLastIndex(const std::string& s) {
    // Removes one byte, which is a whole character only for single-byte text.
    return s.empty() ? std::string() : s.substr(0, s.size() - 1);
}

std::string LMRString::stringByRemovingFirstIndex(const std::string& s) {
    // substr(1) throws out_of_range on an empty text, hence the guard.
    return s.empty() ? std::string() : s.substr(1);
}

bool LMRString::isEqualToString(const std::string& a, const std::string& b) {
    return a == b;
}

bool LMRString::caseInsensitiveCompare(const std::string& a, const std::string& b) {
    // Answers whether the texts are equal, not how they sort: true means a match, unlike the zero
    // of strcmp-style functions.
    return toUpper(a) == toUpper(b);
}

std::string LMRString::toUpper(const std::string& s) {
    std::string result(s);
    for (char& c : result) {
        // toupper is undefined for negative values other than EOF, so bytes above 127 must go
        // through unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string LMRString::toLower(const std::string& s) {
    std::string result(s);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

bool LMRString::hasAlpha(const std::string& s) {
    for (const char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII letters count; bytes of accented or other multi-byte characters do not.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
            return true;
        }
    }
    return false;
}

bool LMRString::hasPrefix(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool LMRString::hasSuffix(const std::string& s, const std::string& suffix) {
    // The length test must come first: with a longer suffix the subtraction would wrap around and
    // compare would throw. An empty suffix matches any text.
    return suffix.size() <= s.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string LMRString::replaceString(const std::string& s, const std::string& find, const std::string& with) {
    // An empty search text matches everywhere without moving forward, so the loop below would
    // never end.
    if (find.empty()) {
        return s;
    }
    std::string result;
    result.reserve(s.size());
    std::size_t from = 0;
    for (std::size_t at = s.find(find); at != std::string::npos; at = s.find(find, from)) {
        // Copies the stretch between matches, then continues after the match in the source.
        // Replacing "aa" with "a" in "aaa" gives "aa": one match at 0, then the remaining "a".
        result.append(s, from, at - from);
        result.append(with);
        from = at + find.size();
    }
    result.append(s, from, std::string::npos);
    return result;
}

std::string LMRString::getLastPathComponent(const std::string& path) {
    // Both slash styles separate. "a/b.txt" gives "b.txt", and a path ending in a separator gives
    // an empty text.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LMRString::getStringByRemovingLastPathComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // The separator goes too, so "a/b/c" gives "a/b" and "/c" gives an empty text.
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string LMRString::getStringByDeletingPathExtension(const std::string& path) {
    // Only the part from the last dot is cut: "a.tar.gz" becomes "a.tar".
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string LMRString::getFileExtensionFromPath(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

// N separators give N + 1 pieces, so "a,,b" split at "," gives "a", "" and "b", and an empty text
// gives one empty piece. The pieces carry no kind flag.
engine::Array* LMRString::componentsSeparatedByString(const std::string& s, const std::string& separator) {
    engine::Array* pieces = engine::Array::create();
    auto addPiece = [pieces](std::string text) {
        auto* piece = new LMRString(std::move(text));
        pieces->addObject(piece);
        // Drops the creating reference, leaving the piece to the array's own.
        piece->release();
    };
    if (separator.empty()) {
        addPiece(s);
        return pieces;
    }
    std::size_t from = 0;
    for (std::size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, from)) {
        addPiece(s.substr(from, at - from));
        from = at + separator.size();
    }
    addPiece(s.substr(from));
    return pieces;
}

namespace {
LMRString* frameString(std::string text) {
    return engine::autoreleased(new LMRString(std::move(text)));
}

const std::string& textOf(const engine::String* string) {
    // Static because a reference to it is returned; a null string thus reads as empty text in the
    // wrappers below.
    static const std::string empty;
    return string ? string->text() : empty;
}
}  // namespace

LMRString* LMRString::GetLastPathComponent(const engine::String* path) {
    return frameString(getLastPathComponent(textOf(path)));
}

LMRString* LMRString::GetStringByRemovingLastPathComponent(const engine::String* path) {
    return frameString(getStringByRemovingLastPathComponent(textOf(path)));
}

LMRString* LMRString::GetStringByDeletingPathExtension(const engine::String* path) {
    return frameString(getStringByDeletingPathExtension(textOf(path)));
}

LMRString* LMRString::GetFileExtensionFromPath(const engine::String* path) {
    return frameString(getFileExtensionFromPath(textOf(path)));
}

LMRString* LMRString::GetStringByReplacingOccuranceOfString(const engine::String* string,
                                                            const std::string& find,
                                                            const std::string& with) {
    return frameString(replaceString(textOf(string), find, with));
}

engine::Array* LMRString::componentsSeparatedByString(const engine::String* string,
                                                      const engine::String* separator) {
    return componentsSeparatedByString(textOf(string), textOf(separator));
}

std::string LMRString::percentEncoded(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // The high four bits come first, then the low four: a space, byte 0x20, becomes %20.
            // The unsigned byte keeps both indexes within 0 to 15.
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

}  // namespace lumora
