/*
 * Checks the string class in three ways: tables of inputs and expected results, random texts
 * compared with a Python script, and counts of what the autorelease pool holds. Where a text
 * operation has one form for std::string and another for engine::String, the tables run both and
 * expect the same answer. The creators hand out objects owned by the pool, so the tests use them
 * without releasing them, while a copy belongs to its caller.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/support/PythonReference.h"

using lumora::LMRString;

namespace {

std::vector<std::string> texts(engine::Array* array) {
    std::vector<std::string> out;
    for (engine::Object* object : *array) {
        out.push_back(static_cast<engine::String*>(object)->text());
    }
    return out;
}

TEST(LMRString, TypedCreatorsFormatAndFlag) {
    struct Case {
        LMRString* string;
        const char* text;
        bool (LMRString::*flag)() const;
    };
    // Each row pairs a creator with the one flag it must set. The float types print six decimals,
    // as %f does, and the text with a zero byte inside ends at that byte, so five bytes become
    // "ab". The long row needs a 64-bit long.
    const Case cases[] = {
        {LMRString::createWithBool(true), "1", &LMRString::isBool},
        {LMRString::createWithBool(false), "0", &LMRString::isBool},
        {LMRString::createWithInt(-42), "-42", &LMRString::isInt},
        {LMRString::createWithUInt(7), "7", &LMRString::isUInt},
        {LMRString::createWithUInt(4294967295u), "4294967295", &LMRString::isUInt},
        {LMRString::createWithFloat(1.5f), "1.500000", &LMRString::isFloat},
        {LMRString::createWithDouble(2.5), "2.500000", &LMRString::isDouble},
        {LMRString::createWithLong(-9000000000L), "-9000000000", &LMRString::isLong},
        {LMRString::createWithLongLong(9223372036854775807LL), "9223372036854775807", &LMRString::isLongLong},
        {LMRString::createWithString(std::string("ab\0cd", 5)), "ab", &LMRString::isString},
    };
    bool (LMRString::*allFlags[])()
        const = {&LMRString::isBool, &LMRString::isInt,  &LMRString::isFloat,  &LMRString::isDouble,
                 &LMRString::isLong, &LMRString::isUInt, &LMRString::isString, &LMRString::isLongLong};
    for (const Case& c : cases) {
        EXPECT_EQ(c.string->stringValue(), c.text);
        // Every getter is tried on every string, and comparing the member pointers tells which one
        // should answer true. A creator that sets a second flag fails here.
        for (auto flag : allFlags) {
            // Exactly one flag per creator.
            EXPECT_EQ((c.string->*flag)(), flag == c.flag) << c.text;
        }
    }
    // Formatted text has no type of its own, so none of the flags tried here is set.
    LMRString* plain = LMRString::createWithFormat("%s-%d", "x", 3);
    EXPECT_EQ(plain->stringValue(), "x-3");
    EXPECT_FALSE(plain->isString() || plain->isBool() || plain->isInt());
}

TEST(LMRString, FlagsAreIndependentAndCopiesKeepThem) {
    LMRString* string = LMRString::createWithString("abc");
    // Setting one flag does not clear another, so the string now counts as both text and int.
    string->setAsInt();
    EXPECT_TRUE(string->isString());
    EXPECT_TRUE(string->isInt());

    auto* copy = static_cast<LMRString*>(string->copy());
    // A count of 1 means that the caller holds the only reference, hence the release at the end.
    EXPECT_EQ(copy->retainCount(), 1);
    EXPECT_EQ(copy->stringValue(), "abc");
    EXPECT_TRUE(copy->isString());
    EXPECT_TRUE(copy->isInt());
    EXPECT_FALSE(copy->isBool());
    copy->release();
}

TEST(LMRString, LongFormattedTextIsKeptWhole) {
    const std::string big(200000, 'q');
    LMRString* string = LMRString::createWithFormat("<%s>", big.c_str());
    // The 200000 letters and the two brackets make 200002, so nothing was cut to the size of a
    // buffer.
    EXPECT_EQ(string->length(), 200002u);
    EXPECT_EQ(string->stringValue(), "<" + big + ">");
    EXPECT_EQ(LMRString::createWithString(big)->length(), 200000u);
}

TEST(LMRString, LongLongValueReadsTheLeadingNumber) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is not
    // a digit. Text without a leading number gives 0, as empty text does.
    const std::pair<const char*, long long> cases[] = {
        {"", 0},   {"12abc", 12}, {"  -34", -34},
        {"+5", 5}, {"abc", 0},    {"9223372036854775807", 9223372036854775807LL},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(LMRString(text).LongLongValue(), value) << text;
        EXPECT_EQ(LMRString(text).longValue(), static_cast<long>(value)) << text;
    }
}

TEST(LMRString, TextOperations) {
    EXPECT_EQ(LMRString::stringByAppendingString("ab", "cd"), "abcd");
    EXPECT_EQ(LMRString::stringByRemovingLastIndex("abc"), "ab");
    EXPECT_EQ(LMRString::stringByRemovingLastIndex(""), "");
    EXPECT_EQ(LMRString::stringByRemovingFirstIndex("abc"), "bc");
    EXPECT_EQ(LMRString::stringByRemovingFirstIndex(""), "");
    EXPECT_TRUE(LMRString::isEqualToString("a", "a"));
    EXPECT_FALSE(LMRString::isEqualToString("a", "A"));
    // True means equal here, unlike strcasecmp, where 0 does.
    EXPECT_TRUE(LMRString::caseInsensitiveCompare("HeLLo", "hello"));
    EXPECT_FALSE(LMRString::caseInsensitiveCompare("hello", "hell"));
    EXPECT_EQ(LMRString::toUpper("abc-\xc3\xa9"), "ABC-\xc3\xa9");  // ASCII letters only
    EXPECT_EQ(LMRString::toLower("ABC1"), "abc1");
    EXPECT_TRUE(LMRString::hasAlpha("12z"));
    EXPECT_FALSE(LMRString::hasAlpha("12-\xc3\xa9"));
    EXPECT_TRUE(LMRString::hasPrefix("abc", "ab"));
    EXPECT_TRUE(LMRString::hasPrefix("abc", ""));
    EXPECT_FALSE(LMRString::hasPrefix("ab", "abc"));
    EXPECT_TRUE(LMRString::hasSuffix("abc", "bc"));
    EXPECT_FALSE(LMRString::hasSuffix("abc", "xabc"));
}

TEST(LMRString, ReplaceTable) {
    struct Case {
        const char* s;
        const char* find;
        const char* with;
        const char* result;
    };
    // The search goes on behind the inserted text: in "banana" each of the three a's is doubled
    // once, and "aaaa" has matches at 0 and 2, giving "aa" and not "a". An empty search text
    // leaves the input as it is.
    const Case cases[] = {
        {"banana", "a", "aa", "baanaanaa"},  // inserted text is never searched again
        {"banana", "", "x", "banana"},      {"aaaa", "aa", "a", "aa"}, {"abc", "abc", "", ""},
        {"abc", "d", "x", "abc"},           {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LMRString::replaceString(c.s, c.find, c.with), c.result) << c.s;
        EXPECT_EQ(
            LMRString::GetStringByReplacingOccuranceOfString(engine::String::create(c.s), c.find, c.with)
                ->stringValue(),
            c.result);
    }
}

TEST(LMRString, SplitTable) {
    struct Case {
        const char* s;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Pieces number one more than separators, so empty ones are kept at the start, middle and end:
    // "a,,b" gives three, and empty text gives one empty piece.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}}, {"a,", ",", {"a", ""}}, {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},         {"", ",", {""}},        {"a::b::", "::", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(LMRString::componentsSeparatedByString(c.s, c.separator)), c.pieces) << c.s;
        EXPECT_EQ(texts(LMRString::componentsSeparatedByString(engine::String::create(c.s),
                                                               engine::String::create(c.separator))),
                  c.pieces);
    }
}

TEST(LMRString, ReplaceAndSplitAgreeWithPythonOnRandomTexts) {
    // The fixed seed repeats the same texts in every run, so a mismatch can be reproduced.
    std::mt19937 random(20261226);
    auto randomText = [&](int maxLength) {
        // Three letters make matches and overlaps frequent. None of them is a tab, newline, colon
        // or bar, so the characters that frame the input and the joined pieces cannot occur in the
        // data.
        static const char alphabet[] = "ab,";
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text) {
            c = alphabet[random() % 3];
        }
        return text;
    };
    std::string input;
    std::vector<std::string> expected;
    for (int i = 0; i < 400; ++i) {
        const std::string s = randomText(12);
        std::string find = randomText(3);
        const std::string with = randomText(3);
        input += "replace\t" + s + "\t" + find + "\t" + with + "\n";
        expected.push_back(LMRString::replaceString(s, find, with));
        std::string separator = randomText(2);
        // Python's split raises an error on an empty separator, so a comma takes its place.
        if (separator.empty()) {
            separator = ",";
        }
        input += "split\t" + s + "\t" + separator + "\n";
        const auto pieces = texts(LMRString::componentsSeparatedByString(s, separator));
        // The count in front keeps results apart that would otherwise join alike: no pieces and
        // one empty piece would both give an empty text. "a,,b" split at commas becomes "3:a||b".
        std::string joined = std::to_string(pieces.size()) + ":";
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            joined += (p ? "|" : "") + pieces[p];
        }
        expected.push_back(joined);
    }
    const auto result = testing_support::runPythonReference("string_ops.py", {}, input);
    ASSERT_EQ(result.exitCode, 0);
    // Each round adds a replace line and then a split line, so the 800 answers must come back in
    // that order, blank ones included.
    EXPECT_EQ(testing_support::outputLines(result.output), expected);
}

TEST(LMRString, PathHelpers) {
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
        const char* withoutExtension;
        const char* extension;
    };
    // Both slashes count as separators. A helper that finds no separator or no dot returns the
    // whole path, so "README" comes back from all four and "dir/" is its own extension. In
    // "a/b.c/d" the last dot is at index 3, which gives "a/b" and "c/d".
    const Case cases[] = {
        {"a/b/icon.png", "icon.png", "a/b", "a/b/icon", "png"},
        {"README", "README", "README", "README", "README"},
        {"a/b.c/d", "d", "a/b.c", "a/b", "c/d"},  // the last "." even inside a folder name
        {"win\\dir\\f.txt", "f.txt", "win\\dir", "win\\dir\\f", "txt"},
        {"dir/", "", "dir", "dir/", "dir/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LMRString::getLastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(LMRString::getStringByRemovingLastPathComponent(c.path), c.parent) << c.path;
        EXPECT_EQ(LMRString::getStringByDeletingPathExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(LMRString::getFileExtensionFromPath(c.path), c.extension) << c.path;

        engine::String* path = engine::String::create(c.path);
        EXPECT_EQ(LMRString::GetLastPathComponent(path)->stringValue(), c.last);
        EXPECT_EQ(LMRString::GetStringByRemovingLastPathComponent(path)->stringValue(), c.parent);
        EXPECT_EQ(LMRString::GetStringByDeletingPathExtension(path)->stringValue(), c.withoutExtension);
        EXPECT_EQ(LMRString::GetFileExtensionFromPath(path)->stringValue(), c.extension);
    }
}

TEST(LMRString, CreatorsBelongToTheFrame) {
    engine::AutoreleasePool::instance().drain();
    LMRString::createWithInt(1);
    LMRString::componentsSeparatedByString("a,b", ",");
    // The first drain removes what earlier code left. The int string and the array account for at
    // least two entries; the pieces may add more, so the count is a lower bound.
    EXPECT_GE(engine::AutoreleasePool::instance().pendingCount(), 2u);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(engine::AutoreleasePool::instance().pendingCount(), 0u);
}

TEST(NumberTexts, NumberToStringAndStringToNumber) {
    EXPECT_EQ(lumora::NumberToString(-1234567890123LL), "-1234567890123");
    EXPECT_EQ(lumora::NumberToString(42), "42");
    EXPECT_EQ(lumora::NumberToString(-7L), "-7");
    EXPECT_EQ(lumora::NumberToString(std::string("as is")), "as is");
    // Reading follows the rule for whole numbers above: blanks are skipped, trailing text is
    // ignored, and no leading number gives 0.
    EXPECT_FLOAT_EQ(lumora::StringToNumber<float>("3.5x"), 3.5f);
    EXPECT_FLOAT_EQ(lumora::StringToNumber<float>("  2.25"), 2.25f);
    EXPECT_FLOAT_EQ(lumora::StringToNumber<float>("x3"), 0.0f);
}

}  // namespace
