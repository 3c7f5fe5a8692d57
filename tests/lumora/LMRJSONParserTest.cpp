/*
 * Checks JSON reading and writing against a Python script, against exact bytes and against
 * jsoncpp's own reading. ParseData turns text into dictionaries, arrays and LMRString leaves, and
 * GetJsonString writes such a tree back. A leaf holds a text plus kind flags, and the flags decide
 * how it is written, so several tests look at both. A refused text gives a null pointer, while the
 * JSON word null gives an empty dictionary, which keeps the two apart. The last part compares the
 * two readers on fixed and random documents.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "tests/support/PythonReference.h"

using lumora::LMRJSONParser;
using lumora::LMRString;

namespace {

std::string roundTrip(const std::string& text) {
    return LMRJSONParser::GetJsonString(LMRJSONParser::ParseData(text));
}

// Puts the byte count before the bytes, so texts with line breaks or quotes need no escaping:
// "true" becomes "4", a line break, then "true". The count is in bytes, not characters.
std::string record(const std::string& bytes) {
    return std::to_string(bytes.size()) + "\n" + bytes;
}

TEST(LMRJSONParser, RoundTripAgreesWithPythonReference) {
    std::string deep;
    // Builds 200 nested levels, arrays at even steps and objects at odd ones. The closing loop
    // runs backwards from 199 so that each bracket matches the one opened last.
    for (int i = 0; i < 200; ++i) {
        deep += i % 2 ? "{\"k\":" : "[";
    }
    deep += "1";
    for (int i = 199; i >= 0; --i) {
        deep += i % 2 ? "}" : "]";
    }
    const std::vector<std::string> corpus = {
        R"({"b":1,"a":[true,false,null],"c":{"x":"y","e":{},"l":[]},"":""})",
        // Unicode: escaped, raw UTF-8, a surrogate pair.
        R"(["\u00e9\u4e2d", "raw é 中", "\ud83d\ude00", "😀", "\u2028"])",
        // Control characters and the escapes of the table; a slash escaped and not.
        R"(["\u0001\u001f\u0000\n\t\r\b\f\"\\\/ /", "tab	raw", "end\u007f"])",
        // Integers on both sides of every range boundary, and beyond 64 bits.
        "[0, -0, -1, 2147483647, -2147483648, 2147483648, 4294967295, 4294967296, -2147483649, "
        "9007199254740991, -9007199254740991, 9007199254740992, -9007199254740992, 12345678901234567, "
        "9223372036854775807, -9223372036854775808, 18446744073709551615, 123456789012345678901234567890, "
        "-98765432109876543210987]",
        "[2.5, -0.1, 1e5, 1E-7, 3.14159265358979, 1e300, -0.0, 0.0000005, 2e-1]",
        R"({"a\"b":1, "tab\tkey":2, "é":3, "\u0000k":4, "back\\slash":5})",
        deep,
        "  null ",
        "true",
        "\"just text\"",
        "-12.75",
        "[]",
    };
    std::string input;
    for (const std::string& text : corpus) {
        // Each corpus entry is sent as a pair, original first and rewritten text second, and the
        // script answers with one line per pair.
        input += record(text) + record(roundTrip(text));
    }
    const auto result = testing_support::runPythonReference("json_roundtrip.py", {}, input);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto lines = testing_support::outputLines(result.output);
    ASSERT_EQ(lines.size(), corpus.size()) << result.output;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        EXPECT_EQ(lines[i], "ok") << corpus[i].substr(0, 200)
                                  << "\nwritten: " << roundTrip(corpus[i]).substr(0, 200);
    }
}

TEST(LMRJSONParser, ByteExactRoundTrips) {
    const std::pair<std::string, std::string> cases[] = {
        {R"("\u001f")", R"("\u001F")"},
        {R"("a\/b/c")", R"("a/b/c")"},
        {R"("\u00e9")", "\"\xC3\xA9\""},
        {R"("x\u0000y")", R"("x\u0000y")"},
        {R"("q\"\\\n\t\r\b\f")", R"("q\"\\\n\t\r\b\f")"},
        {"12345678901234567", "12345678901234567"},
        {"-12345678901234567", "-12345678901234567"},
        {"9007199254740993", "9007199254740993"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"[2.5,7,true,false,null]", "[2.500000,7,true,false,{}]"},
        {"1e5", "100000.000000"},
        {"4294967295", "4294967295"},
        {"4294967296", "4294967296.000000"},
        {"-2147483649", "-2147483649.000000"},
        {R"({"b":1,"a":2,"B":3,"aa":4})", R"({"B":3,"a":2,"aa":4,"b":1})"},
        {R"({"k\"q":{"\n":1}})", R"({"k\"q":{"\n":1}})"},
        {" [ ] ", "[]"},
        {"{}", "{}"},
        {"null", "{}"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(roundTrip(input), expected) << input;
    }
}

TEST(LMRJSONParser, CommentsAreAcceptedOnReading) {
    // Comments are read past and not stored, so nothing of them returns on writing.
    EXPECT_EQ(roundTrip("/* head */ {\"a\": 1, // line\n \"b\": [2 /* in */]} // tail"),
              R"({"a":1,"b":[2]})");
}

TEST(LMRJSONParser, TextThatIsNotJsonGivesNull) {
    // Covers empty input, broken syntax, text after a complete value, half a surrogate pair and a
    // number too large for a double.
    for (const char* text : {"", "   ", "{", "[1 2]", "1 2", "{\"a\" 1}", "tru", "\"open", "'single'",
                             "{\"a\":1}}", "\"\\ud800\"", "1e400"}) {
        EXPECT_EQ(LMRJSONParser::ParseData(text), nullptr) << text;
    }
    // Nesting beyond the reader's depth limit is refused like any other text that does not read.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    EXPECT_EQ(LMRJSONParser::ParseData(deep), nullptr);
    // A refusal deep inside a member refuses the whole document, with no partial tree.
    EXPECT_EQ(LMRJSONParser::ParseData("{\"a\":" + deep + "}"), nullptr);
}

TEST(LMRJSONParser, HeldTextsAndTypeFlags) {
    auto* root = dynamic_cast<engine::Dictionary*>(LMRJSONParser::ParseData(
        R"({"d":2.5,"i":7,"t":true,"u":3000000000,"id":12345678901234567,"big":5000000000,"s":"\nA","q":"a\"b","n":null})"));
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* key;
        const char* text;
        bool (LMRString::*flag)() const;
    };
    // Strings are held in escaped form: "\nA" is kept as a backslash, n and A, three characters.
    // True is held as "1" and is told from a number by its flag. 3000000000 is too large for int
    // but fits unsigned int, while 5000000000 fits neither and becomes a double.
    const Case cases[] = {
        {"d", "2.500000", &LMRString::isDouble},
        {"i", "7", &LMRString::isInt},
        {"t", "1", &LMRString::isBool},
        {"u", "3000000000", &LMRString::isUInt},
        {"id", "12345678901234567", &LMRString::isLongLong},
        {"big", "5000000000.000000", &LMRString::isDouble},
        {"s", "\\nA", &LMRString::isString},
        {"q", "a\\\"b", &LMRString::isString},
    };
    for (const Case& c : cases) {
        auto* value = dynamic_cast<LMRString*>(root->objectForKey(c.key));
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_EQ(value->stringValue(), c.text) << c.key;
        EXPECT_TRUE((value->*c.flag)()) << c.key;
    }
    auto* null = dynamic_cast<engine::Dictionary*>(root->objectForKey("n"));
    ASSERT_NE(null, nullptr);
    EXPECT_TRUE(null->empty());
    // The text starts with "d", but reading sorts the keys, and "big" comes first.
    EXPECT_EQ(root->keys().front(), "big");
}

TEST(LMRJSONParser, NumbersHoldTheTextsOfTheTypedCreators) {
    // Covers small and huge values and whole numbers just past 32 bits, which must also come out
    // as doubles. 5e-7 and 0.0000015 lie about halfway between two six-decimal steps, where a
    // different way of rounding would show.
    for (const char* text : {"0.1", "-0.0", "2.5", "1e-7", "5e-7", "0.0000015", "123456.7890125",
                             "1.7976931348623157e308", "-2.2250738585072014e-308", "3.14159265358979", "1e22",
                             "4294967296", "-4294967296", "9007199254740991"}) {
        auto* value = dynamic_cast<LMRString*>(LMRJSONParser::ParseData(text));
        ASSERT_NE(value, nullptr) << text;
        EXPECT_EQ(value->stringValue(),
                  LMRString::createWithDouble(std::strtod(text, nullptr))->stringValue())
            << text;
        EXPECT_TRUE(value->isDouble()) << text;
    }
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
    // the list needs elements of a single type.
    for (const int number : {0, -1, 7, 2147483647, -2147483647 - 1}) {
        const std::string text = std::to_string(number);
        auto* value = dynamic_cast<LMRString*>(LMRJSONParser::ParseData(text));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->stringValue(), LMRString::createWithInt(number)->stringValue());
    }
}

TEST(LMRJSONParser, LongStringIsKeptWhole) {
    std::string text(200000, 'x');
    text[100000] = '\\';  // one escape in the middle, held as two bytes
    // Escaping doubles the one backslash, so 200000 characters become 200001, and that is the
    // length the value reports.
    const std::string json = "\"" + LMRJSONParser::EscapeString(text) + "\"";
    auto* value = dynamic_cast<LMRString*>(LMRJSONParser::ParseData(json));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->length(), 200001u);
    EXPECT_EQ(LMRJSONParser::GetJsonString(value), json);
}

TEST(LMRJSONParser, WriterFormsOfBuiltTrees) {
    EXPECT_EQ(LMRJSONParser::GetJsonString(nullptr), "");

    engine::Dictionary* dictionary = engine::Dictionary::create();
    auto put = [dictionary](const std::string& key, engine::Object* value) {
        dictionary->setObject(value, key);
    };
    // Only a string flag brings quotes: a bare LMRString and an engine::String are written as they
    // are, and createWithString gives "abc" in quotes. With the bool flag the text decides:
    // "false", "0" and the empty text write false, others here write true.
    put("z", engine::autoreleased(new LMRString("abc")));
    put("text", LMRString::createWithString("abc"));
    put("engine", engine::String::create("12"));
    put("no", engine::autoreleased(new LMRString("false"))->setAsBool());
    put("zero", engine::autoreleased(new LMRString("0"))->setAsBool());
    put("empty", engine::autoreleased(new LMRString(""))->setAsBool());
    put("yes", engine::autoreleased(new LMRString("yes"))->setAsBool());
    // Carries the string and the bool flag at once; bool wins, so true is written without quotes.
    put("both", LMRString::createWithString("x")->setAsBool());
    put("a\"b\\\n", engine::Array::create());
    engine::Array* array = engine::Array::create();
    array->addObject(engine::Dictionary::create());
    array->addObject(LMRString::createWithInt(-3));
    put("list", array);
    // Insertion order is kept on writing.
    EXPECT_EQ(LMRJSONParser::GetJsonString(dictionary),
              R"({"z":abc,"text":"abc","engine":12,"no":false,"zero":false,"empty":false,"yes":true,)"
              R"("both":true,"a\"b\\\n":[],"list":[{},-3]})");
}

}  // namespace

namespace {

// Containers, key order, texts and kind flags, as one line per node.
void describe(const engine::Object* node, std::ostringstream& out) {
    // A null pointer gets its own line, so a refused text never looks like JSON null, which prints
    // as "{0".
    if (node == nullptr) {
        out << "null\n";
    } else if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(node)) {
        // The count comes before the entries, so the end of each container is clear without a
        // closing line: {"a":[]} gives "{1", "key a", "[0". Entries appear in stored order, so a
        // difference in key order shows too.
        out << "{" << dictionary->count() << "\n";
        for (const engine::Dictionary::Entry& entry : *dictionary) {
            out << "key " << entry.key << "\n";
            describe(entry.value, out);
        }
    } else if (const auto* array = dynamic_cast<const engine::Array*>(node)) {
        out << "[" << array->count() << "\n";
        for (const engine::Object* element : *array) {
            describe(element, out);
        }
    } else if (const auto* string = dynamic_cast<const LMRString*>(node)) {
        // Eight flags print as eight digits in this fixed order. A leaf with text 7 and only the
        // int flag set gives "01000000 7".
        out << string->isBool() << string->isInt() << string->isFloat() << string->isDouble()
            << string->isLong() << string->isUInt() << string->isString() << string->isLongLong() << " "
            << string->text() << "\n";
    } else {
        out << "other\n";
    }
}

std::string description(const engine::Object* node) {
    std::ostringstream out;
    describe(node, out);
    return out.str();
}

// Random documents that mix what the plain reading takes with what it leaves to jsoncpp.
class DocumentMaker {
public:
    // The generator's sequence for a seed is fixed, so a failing document comes up again on the
    // next run of the same build.
    explicit DocumentMaker(std::uint32_t seed) : random_(seed) {}

    std::string document() {
        std::string text = space();
        value(text, 0);
        return text + space();
    }

private:
    // Gives 0 to n - 1; n must be above zero because it is the divisor.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::string space() {
        static const char* const spaces[] = {"",         "", "", " ", "\n  ", "\t", "\r\n", " /* note */ ",
                                             "// line\n"};
        // The first seven entries are plain white space or nothing, and the last two are comments,
        // used about 3 times in 100. The indices rely on that order. The line comment brings its
        // own line break, or it would swallow what follows.
        return spaces[pick(100) < 97 ? pick(7) : 7 + pick(2)];
    }

    void value(std::string& text, int depth) {
        // Below depth 4 only kinds 2 to 5 are drawn, which are numbers, strings and words.
        // Containers therefore stop there and the recursion ends at depth 5.
        const int kind = depth > 4 ? 2 + pick(4) : pick(6);
        if (kind == 0) {
            text += "{" + space();
            const int members = pick(5);
            for (int i = 0; i < members; ++i) {
                text += (i ? "," + space() : "") + quoted(name()) + space() + ":" + space();
                value(text, depth + 1);
                text += space();
            }
            // About one object in sixty with members gets a trailing comma. Empty ones are left
            // out, since "{,}" would be a different error.
            text += pick(60) == 0 && members > 0 ? ",}" : "}";
        } else if (kind == 1) {
            text += "[" + space();
            const int elements = pick(5);
            for (int i = 0; i < elements; ++i) {
                text += i ? "," + space() : "";
                value(text, depth + 1);
            }
            text += pick(60) == 0 && elements > 0 ? ",]" : "]";
        } else if (kind == 2 || kind == 3) {
            text += number();
        } else if (kind == 4) {
            text += quoted(stringText());
        } else {
            static const char* const words[] = {"true", "false", "null", "nul", "True"};
            // The first three words are valid JSON; the two misspelt ones come up about 3 times in
            // 100.
            text += words[pick(100) < 97 ? pick(3) : 3 + pick(2)];
        }
    }

    std::string name() {
        // With nine names and up to four members, an object can repeat a key, and both readers
        // must then settle it alike.
        static const char* const names[] = {"id", "name",          "coins", "a",    "b",
                                            "",   "\u00e9t\u00e9", "z\"q",  "ratio"};
        return names[pick(9)];
    }

    std::string stringText() {
        static const char* const pieces[] = {
            "plain",   " ",       "caf\xC3\xA9",    "\\n",     "\\\"", "\\/",  "\\t",       "\\u20ac",
            "\\u00e9", "\\u0041", "\\ud83d\\ude00", "\\u0000", "\\x",  "\x01", "\\b\\f\\r", "\x7F",
            "\xFF"};
        std::string text;
        const int count = pick(5);
        for (int i = 0; i < count; ++i) {
            // Pieces 0 to 10 are ordinary text and common escapes, taken 9 times in 10. Pieces 11
            // to 16 are the awkward ones, such as an escaped NUL, the unknown escape \x, a raw
            // control byte and a byte that is not UTF-8. A new piece has to go in the right group,
            // with both counts adjusted.
            const int piece = pick(100) < 90 ? pick(11) : 11 + pick(6);
            text += pieces[piece];
        }
        return text;
    }

    static std::string quoted(const std::string& text) { return "\"" + text + "\""; }

    std::string number() {
        static const char* const special[] = {"01",
                                              "-",
                                              "1.",
                                              ".5",
                                              "1e400",
                                              "-1e400",
                                              "1e-400",
                                              "4e-320",
                                              "9223372036854775807",
                                              "9223372036854775808",
                                              "-9223372036854775808",
                                              "18446744073709551615",
                                              "18446744073709551616",
                                              "123456789012345678",
                                              "1234567890123456789",
                                              "9.5e18",
                                              "8.9e18",
                                              "-0",
                                              "-0.0",
                                              "0e5",
                                              "1E+2",
                                              "2.5E-3",
                                              "+1",
                                              "0x10",
                                              "1.5.2"};
        // About 15 in 100 numbers come from the list of malformed and boundary forms; 25 is its
        // length and must follow it.
        if (pick(100) < 15) {
            return special[pick(25)];
        }
        std::string text = pick(3) == 0 ? "-" : "";
        // One in four takes the generator's full 32-bit value, which can pass the int limit:
        // 3000000000 needs unsigned int, and with a minus sign it fits neither. The rest stay
        // below 1000.
        text += std::to_string(pick(4) == 0 ? random_() : static_cast<unsigned>(pick(1000)));
        if (pick(3) == 0) {
            text += "." + std::to_string(pick(100000));
        }
        if (pick(5) == 0) {
            // Exponents run from 0 to 29 with either sign, far from overflow, so the extreme cases
            // come only from the list above.
            text += std::string(pick(2) ? "e" : "E") + (pick(2) ? "-" : "") + std::to_string(pick(30));
        }
        return text;
    }

    std::mt19937 random_;
};

}  // namespace

// ParseData reads plain JSON itself and leaves the rest to jsoncpp: either way the tree is the one
// jsoncpp's reading gives, down to key order, texts and kind flags.
TEST(LMRJSONParser, ReadsEveryTextAsJsoncppDoes) {
    std::string deep(600, '[');
    deep += std::string(600, ']');
    const std::vector<std::string> texts = {
        R"({"b": 2, "a": 1, "B": 3, "aa": [], "": null})",
        R"({"a": 1, "a": 2})",
        R"([1, 2,])",
        R"({"a": 1,})",
        "\xEF\xBB\xBF[1]",
        "[1] // done",
        "[1] x",
        "",
        "  ",
        "null",
        "\"top\"",
        "-12",
        "3.25",
        "true",
        R"(["\ud83d\ude00", "\ud83d", "\u0000", "\uDE00x"])",
        "[\"tab\there\"]",
        "[\"nul\0in\"]",
        deep,
        R"([1e400, 1e-400, 5e-324, 2.2250738585072014e-308, 9223372036854775807, -9223372036854775808])",
        R"([18446744073709551615, 18446744073709551616, 123456789012345678, 1234567890123456789])",
        R"([0.1, 1e22, 1e23, 9.5e18, 8.9e18, -0, -0.0, 0e5, 1E+2, 2.5E-3])",
        "[01]",
        "[-]",
        "[.5]",
        "[1.]",
        "[+1]",
        "[1.5.2]",
        "{\"k\" \"v\"}",
        "{\"k\": }",
        "[nul]",
        "[True]",
        "\"unterminated"};
    for (const std::string& text : texts) {
        // Comparing descriptions covers refusals as well: if one reader gives null and the other a
        // tree, the texts differ. It does not say which outcome is right, only that both agree.
        EXPECT_EQ(description(LMRJSONParser::ParseData(text)),
                  description(LMRJSONParser::ParseWithJsoncpp(text)))
            << text;
    }
    DocumentMaker maker(2024);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = maker.document();
        // ASSERT stops at the first document that differs and prints it, instead of reporting
        // thousands of follow-ups.
        ASSERT_EQ(description(LMRJSONParser::ParseData(text)),
                  description(LMRJSONParser::ParseWithJsoncpp(text)))
            << text;
    }
    // Lets go of the autoreleased objects that thousands of readings have left in the pool.
    engine::AutoreleasePool::instance().drain();
}
