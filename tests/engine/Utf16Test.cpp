// UTF-16 conversions for texts that cross into the Java part.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf16.h"

namespace {

using engine::Utf16;

TEST(Utf16, TextsSurviveTheRoundTripAndMalformedInputBecomesReplacements) {
    using namespace std::string_literals;
    struct Case {
        std::string utf8;
        std::u16string utf16;
        bool roundTrip;  // false: malformed UTF-8, which comes back as U+FFFD
    };
    const Case cases[] = {
        {"", u"", true},
        {"a\0b"s, u"a\0b"s, true},                        // NUL inside a text
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", true},    // two-byte characters
        {"\xE2\x82\xAC", u"\u20AC", true},                // three bytes
        {"x\xF0\x9F\x8E\xB0y", u"x\xD83C\xDFB0y", true},  // four bytes: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},      // the last code point
        {"\x80z", u"\xFFFDz", false},                     // a stray continuation byte
        {"\xED\xA0\x80", u"\xFFFD", false},               // a surrogate written in UTF-8
        {"\xF0\x9F\x8E", u"\xFFFD", false},               // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf16::fromUtf8(c.utf8), c.utf16);
        if (c.roundTrip) {
            EXPECT_EQ(Utf16::toUtf8(c.utf16), c.utf8);
        }
    }
    // Lone surrogates from the Java side, high or low, at the end or not.
    EXPECT_EQ(Utf16::toUtf8(u"\xD83Cx"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16::toUtf8(u"x\xDFB0"), "x\xEF\xBF\xBD");
    EXPECT_EQ(Utf16::toUtf8(u"\xD83C"), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16::toUtf8(u"\xDFB0\xD83C"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
