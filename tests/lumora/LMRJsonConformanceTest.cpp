// The framework's JSON parser against a corpus of documents, python's json module, strtod, and
// truncated and mutated input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Json/LMRJson.h"
#include "LMREngine/Json/LMRJsonPrinter.h"
#include "tests/support/PythonReference.h"

namespace json = lumora::LMRJson;

namespace {

const std::string kCorpus = std::string(GLH_FIXTURES_DIR) + "/json/";

// A file that can't be opened records a failure but does not stop the test, and the caller then
// gets an empty string. Binary mode keeps line endings and odd bytes exactly as they are stored.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string print(const json::Value& node, bool pretty = false) {
    std::ostringstream out;
    json::Printer printer(out, pretty);
    node.traverse(printer);
    return out.str();
}

// "\xHH" in a manifest line stands for the byte HH.
std::string decodeBytes(const std::string& text) {
    // The result is built byte by byte, and whatever is not a complete escape is copied through
    // unchanged.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound makes sure both digits exist before they are looked at. In "a\x41" the
        // backslash is at 1 and the size is 5, so 1 + 3 still fits and the result is "aA"; a
        // trailing "\x4" stays as text.
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() && std::isxdigit(text[i + 2]) &&
            std::isxdigit(text[i + 3])) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            // Three characters are skipped here and the loop's own step takes the fourth.
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Empty fields are kept, so a line with two separators in a row gives an empty string between
// them. The result holds at least one field, even for an empty line.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(separator, from)) != std::string::npos; from = at + 1) {
        fields.push_back(line.substr(from, at - from));
    }
    fields.push_back(line.substr(from));
    return fields;
}

// The distance in representable doubles between two finite values.
std::uint64_t ulpDistance(double a, double b) {
    auto ordered = [](double x) {
        std::int64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // Doubles store sign and magnitude, so negative bit patterns run backwards. Subtracting
        // from the minimum turns them round: -0.0 has the minimum as its bits and maps to 0, the
        // same as +0.0, and the smallest negative denormal maps to -1.
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t x = ordered(a);
    const std::int64_t y = ordered(b);
    // With operands of opposite sign a signed difference could overflow, so the larger minus the
    // smaller is taken in unsigned arithmetic, where it comes out exact.
    return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
                 : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
}

// The text in a heap block of exactly its length and the NUL, so that AddressSanitizer sees any read
// past the end.
std::unique_ptr<char[]> exactCopy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// The temporary tree lives until the end of the full expression, so the double is copied out
// before its node is destroyed. The text must be a valid document holding a single number.
double parseNumber(const std::string& text) {
    return json::Root(text.c_str()).firstChild()->toNumber().getValue();
}

std::string digits(std::mt19937& random, int count, bool leadingNonZero) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // A nonzero first digit comes from 1 to 9, because JSON allows no leading zero in a longer
        // integer.
        out.push_back(static_cast<char>('0' + (i == 0 && leadingNonZero ? 1 + random() % 9 : random() % 10)));
    }
    return out;
}

}  // namespace

TEST(LMRJsonConformance, Corpus) {
    // Each manifest line holds a file name, a verdict and, for "error" and "value", the expected
    // message or printout, separated by tabs.
    const std::vector<std::string> lines = testing_support::outputLines(readFile(kCorpus + "MANIFEST.tsv"));
    std::string pairs;
    int accepted = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> fields = split(line, '\t');
        ASSERT_GE(fields.size(), 2u) << line;
        const std::string text = readFile(kCorpus + fields[0]);
        std::string error;
        std::string compact;
        std::string pretty;
        try {
            // The heap copy is freed at the end of this declaration, before anything is printed. A
            // tree that still pointed into the source text would therefore be caught reading freed
            // memory under AddressSanitizer.
            json::Root root(exactCopy(text).get());
            compact = print(root);
            pretty = print(root, true);
        } catch (const json::JsonError& e) {
            error = e.what();
        }
        if (fields[1] == "ok") {
            EXPECT_EQ(error, "") << fields[0];
            // Our printout, compact and pretty, reads back in python as the original does, and in our
            // own parser as one and the same tree.
            pairs += text + '\0' + compact + '\0' + text + '\0' + pretty + '\0';
            // After a failed parse the printouts are not complete documents, and parsing them here
            // could throw out of the test. The failure has already been recorded above.
            if (error.empty()) {
                EXPECT_EQ(print(json::Root(pretty.c_str())), print(json::Root(compact.c_str()))) << fields[0];
            }
            // Each accepted document adds two pairs to the input, compact and pretty, which is why
            // twice this count of verdicts is expected below.
            ++accepted;
        } else if (fields[1] == "error") {
            ASSERT_EQ(fields.size(), 3u) << line;
            // The message must match in full. A document that parses by mistake leaves the error
            // empty and so differs from any message in the manifest.
            EXPECT_EQ(error, fields[2]) << fields[0];
        } else {
            ASSERT_EQ(fields[1], "value") << line;
            ASSERT_EQ(fields.size(), 3u) << line;
            EXPECT_EQ(error, "") << fields[0];
            EXPECT_EQ(compact, decodeBytes(fields[2])) << fields[0];
        }
    }
    const testing_support::ReferenceResult reference =
        testing_support::runPythonReference("json_values.py", {"same"}, pairs);
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    const std::vector<std::string> verdicts = testing_support::outputLines(reference.output);
    // Checking the count first keeps a short reply from passing just because the verdicts it does
    // hold are good.
    ASSERT_EQ(verdicts.size(), static_cast<std::size_t>(accepted) * 2);
    for (const std::string& verdict : verdicts) {
        EXPECT_EQ(verdict, "same");
    }
}

TEST(LMRJsonConformance, StringsMatchPython) {
    // Plain text, every escape, code points of each UTF-8 length, surrogate pairs and raw UTF-8.
    const std::vector<std::string> pieces = {"a",
                                             "Z",
                                             " ",
                                             "~",
                                             "\\\"",
                                             "\\\\",
                                             "\\/",
                                             "\\b",
                                             "\\f",
                                             "\\n",
                                             "\\r",
                                             "\\t",
                                             "\\u0001",
                                             "\\u001F",
                                             "\\u0041",
                                             "\\u007f",
                                             "\\u0080",
                                             "\\u00e9",
                                             "\\u07FF",
                                             "\\u0800",
                                             "\\u20ac",
                                             "\\uD7FF",
                                             "\\uE000",
                                             "\\uFFFD",
                                             "\\uffff",
                                             "\\uD800\\uDC00",
                                             "\\uD83D\\uDE00",
                                             "\\udbff\\udfff",
                                             "\\uD834\\uDD1E",
                                             "\xc3\xa9",
                                             "\xe6\x97\xa5",
                                             "\xf0\x9f\x98\x80"};
    // The fixed seed repeats the same literals on each run. The generator's sequence is set by the
    // C++ standard, while the library's distributions may differ between implementations, so plain
    // remainders are used.
    std::mt19937 random(20241226);
    std::vector<std::string> literals;
    for (int i = 0; i < 400; ++i) {
        std::string literal = "\"";
        // Lengths run from 0 to 11, so the empty string is covered too.
        const int length = static_cast<int>(random() % 12);
        for (int j = 0; j < length; ++j) {
            literal += pieces[random() % pieces.size()];
        }
        literals.push_back(literal + "\"");
    }
    std::string input;
    for (const std::string& literal : literals) {
        // One literal per line is unambiguous because no piece holds a raw line break; "\\n" is a
        // backslash and a letter.
        input += literal + "\n";
    }
    const testing_support::ReferenceResult reference =
        testing_support::runPythonReference("json_values.py", {"strings"}, input);
    ASSERT_EQ(reference.exitCode, 0);
    const std::vector<std::string> expected = testing_support::outputLines(reference.output);
    ASSERT_EQ(expected.size(), literals.size());
    for (std::size_t i = 0; i < literals.size(); ++i) {
        std::string hex;
        // The tree needs a name here: a temporary in the loop's range expression could be
        // destroyed before the loop body reads the string.
        const json::Root root(literals[i].c_str());
        // Unsigned bytes keep both table indexes within 0 to 15. The byte 0xc3 gives "c3", whereas
        // a negative char would index before the table.
        for (unsigned char byte : root.firstChild()->toString().getValueStr()) {
            static const char kHex[] = "0123456789abcdef";
            hex += kHex[byte >> 4];
            hex += kHex[byte & 0xF];
        }
        // Comparing in hex keeps control characters and line breaks from upsetting the
        // line-by-line reply.
        EXPECT_EQ(hex, expected[i]) << literals[i];
    }
}

TEST(LMRJsonConformance, NumbersMatchStrtod) {
    std::mt19937 random(8259);
    std::uint64_t worst = 0;
    for (int i = 0; i < 20000; ++i) {
        // Up to 17 significant digits, split between the integer part and the fraction, and an
        // exponent mostly near zero but sometimes near the ends of the double range.
        const int total = 1 + static_cast<int>(random() % 17);
        // The split may fall at either end. Zero integer digits still write "0", since JSON
        // requires a digit before the point, and a full count leaves out the fraction. A total of
        // 5 with 2 integer digits gives a form such as 12.345.
        const int integerDigits = static_cast<int>(random() % (total + 1));
        std::string text = random() % 2 ? "-" : "";
        text += integerDigits == 0 ? "0" : digits(random, integerDigits, true);
        if (integerDigits < total) {
            text += "." + digits(random, total - integerDigits, false);
        }
        if (random() % 3 != 0) {
            // With at most 17 digits, an exponent of 290 stays below 1e307 and one of -290 leaves
            // nonzero values at 1e-307 or above. Both are finite, normal doubles, as the distance
            // measure needs.
            const int range = random() % 8 == 0 ? 290 : 25;
            text += (random() % 2 ? "e" : "E") +
                    std::to_string(static_cast<int>(random() % (2 * range + 1)) - range);
        }
        const double expected = std::strtod(text.c_str(), nullptr);
        const double actual = parseNumber(text);
        const std::uint64_t distance = ulpDistance(actual, expected);
        worst = std::max(worst, distance);
        EXPECT_LE(distance, 8u) << text << " gives " << actual << ", strtod " << expected;
    }
    // The largest distance goes into the test report, so a drift in accuracy shows even while it
    // stays within the limit of 8.
    RecordProperty("worst_ulp", static_cast<int>(worst));

    // Exact where the arithmetic is: integers below 2^53, and such an integer scaled once by an exactly
    // representable power of ten.
    for (int i = 0; i < 5000; ++i) {
        // Fifteen digits stay below 10^15, which is less than 2^53, so the integer has an exact
        // double.
        std::string integer = digits(random, 1 + static_cast<int>(random() % 15), true);
        EXPECT_EQ(parseNumber(integer), std::strtod(integer.c_str(), nullptr)) << integer;
        // Powers of ten are exact in a double up to 10^22, so one multiplication or division by
        // these rounds only once and must equal strtod's result.
        const int powers[] = {1, 2, 4, 8, 16};
        const int power = powers[random() % 5];
        const std::string scaled = integer + "e" + (random() % 2 ? "-" : "") + std::to_string(power);
        EXPECT_EQ(parseNumber(scaled), std::strtod(scaled.c_str(), nullptr)) << scaled;
    }
    EXPECT_EQ(parseNumber("9007199254740992"), 9007199254740992.0);
    EXPECT_EQ(parseNumber("0.5"), 0.5);
    EXPECT_EQ(parseNumber("12.5e-1"), 1.25);
}

TEST(LMRJsonConformance, TruncatedAndMutatedInputNeverCrashes) {
    std::vector<std::string> seeds = {
        readFile(kCorpus + "rfc_image_object.json"),
        readFile(kCorpus + "rfc_locations_array.json"),
        readFile(kCorpus + "strings.json"),
        readFile(kCorpus + "numbers.json"),
        readFile(kCorpus + "nesting.json"),
        "{\"frames\": [{\"filename\": \"a/b.png\", \"frame\": {\"x\": 1, \"y\": 2.5e1, \"w\": -3, \"h\": 0}, "
        "\"rotated\": false}], \"meta\": {\"image\": \"s-hd.png\"}}",
        "[\"\\uD83D\\uDE00\\u00e9\\\\\\\"\", 1e-5, -0.0E+3, true, null, {\"\": [[]]}]",
    };
    // Structural characters, number parts, first letters of the literals, whitespace, and control
    // and non-ASCII bytes make an edit more likely to hit a parser branch than random bytes would.
    const std::string specials = "{}[],:\"\\u0123456789.eE+-tfn \t\r\n\x01\x7f\x80\xff";
    std::mt19937 random(42);
    int parsed = 0;
    int refused = 0;
    // Only JsonError counts as a refusal. Any other exception leaves the lambda and fails the
    // test.
    auto attempt = [&](const std::string& text) {
        try {
            json::Root root(exactCopy(text).get());
            ++parsed;
            // What parses also prints, copies and prints again the same way.
            const std::string printout = print(root);
            std::unique_ptr<json::Value> copy(root.clone());
            EXPECT_EQ(print(*copy), printout);
            // A stream writes infinities and NaN as these words, which JSON cannot express, so
            // such a printout is not parsed again. Strings that happen to contain them are skipped
            // as well.
            if (printout.find("inf") == std::string::npos && printout.find("nan") == std::string::npos) {
                EXPECT_NO_THROW(json::Root again(printout.c_str())) << printout;
            }
        } catch (const json::JsonError&) {
            ++refused;
        }
    };
    for (const std::string& seed : seeds) {
        // Both ends are included: the empty text and the whole seed.
        for (std::size_t length = 0; length <= seed.size(); ++length) {
            attempt(seed.substr(0, length));
        }
    }
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // An erase can leave nothing, and the remainder by a size of zero below would be
        // undefined.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 5) {
                case 0:
                    // Flipping one bit can also produce a NUL, which ends the text early for a
                    // reader of C strings.
                    text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8)));
                    break;
                case 1:
                    text[at] = specials[random() % specials.size()];
                    break;
                case 2:
                    text.insert(at, 1, specials[random() % specials.size()]);
                    break;
                case 3:
                    text.erase(at, 1 + random() % 4);
                    break;
                default:
                    // The slice is copied by substr before the insert, so the string is not read
                    // while it changes. Repeating up to 63 characters can duplicate brackets,
                    // quotes or whole members.
                    text.insert(at, text.substr(at, random() % 64));
                    break;
            }
        }
        if (random() % 4 == 0) {
            // Adding one lets the full length be drawn and keeps the divisor above zero when the
            // text is empty.
            text.resize(random() % (text.size() + 1));
        }
        attempt(text);
    }
    // Both counters must move, otherwise the run would have exercised only one of the two
    // outcomes.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(refused, 0);
}
