// Parsing and reading of the framework's JSON value tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "LMREngine/Json/LMRJson.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace json = lumora::LMRJson;

namespace {

// The message of the JsonError that parsing `text` throws; "" when it parses. Anything else escapes.
std::string parseError(const std::string& text) {
    try {
        json::Root root(text.c_str());
    } catch (const json::JsonError& error) {
        // The parser throws JsonError itself, never the access error JsonNull.
        EXPECT_EQ(typeid(error), typeid(json::JsonError)) << text;
        return error.what();
    }
    return "";
}

template <typename Error, typename Action>
std::string errorOf(Action action) {
    try {
        action();
    } catch (const Error& error) {
        EXPECT_EQ(typeid(error), typeid(Error));
        return error.what();
    }
    return "";
}

std::string nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

}  // namespace

TEST(LMRJson, ParserErrorMessages) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "unexpected character"},
        {" \t\r\n ", "unexpected character"},
        {"\f1", "unexpected character"},  // form feed is not whitespace
        {"x", "unexpected character"},
        {"tru", "unexpected character"},
        {"fals", "unexpected character"},
        {"nul", "unexpected character"},
        {"True", "unexpected character"},
        {".5", "unexpected character"},
        {"+1", "unexpected character"},
        {"[1,]", "unexpected character"},
        {"[,1]", "unexpected character"},
        {"{\"a\":}", "unexpected character"},
        {"[1 2]", "expected ']' or ',' after array element"},
        {"[truex]", "expected ']' or ',' after array element"},
        {"[1;2]", "expected ']' or ',' after array element"},
        {"{\"a\" 1}", "expected ':' before object value"},
        {"{\"a\":1,}", "expected ':' before object value"},
        {"{,}", "expected ':' before object value"},
        {"{\"a\":1 \"b\":2}", "expected '}' or ',' after object element"},
        {"{\"a\":1]", "expected '}' or ',' after object element"},
        {"01", "leading zeros are not allowed"},
        {"-00", "leading zeros are not allowed"},
        {"[1.]", "expected digit after '.'"},
        {"1.e5", "expected digit after '.'"},
        {"1e", "expected digit after 'e' or 'E'"},
        {"1e+", "expected digit after 'e' or 'E'"},
        {"1E-x", "expected digit after 'e' or 'E'"},
        {"\"\\u00g0\"", "bad escaped character"},
        {"\"\\u12\"", "bad escaped character"},
        {"\"\\u0000\"", "bad unicode character"},
        {"\"\\uDC00\"", "bad unicode character"},
        {"\"\\udfff\"", "bad unicode character"},
        {"\"\\uD83D\"", "expected second unicode surrogate part"},
        {"\"\\uD83Dx\"", "expected second unicode surrogate part"},
        {"\"\\uDBFF\\n\"", "expected second unicode surrogate part"},
        {"\"\\uD83D\\uZZZZ\"", "bad escaped character"},
        // Text that ends where more is due.
        {"{", "unexpected character"},
        {"{ ", "unexpected character"},
        {"{\"a\":1,", "unexpected character"},
        {"{\"a\":", "unexpected character"},
        {"[", "unexpected character"},
        {"[1,", "unexpected character"},
        {"[1", "expected ']' or ',' after array element"},
        {"{\"a\":1", "expected '}' or ',' after object element"},
        {"{\"a\"", "expected ':' before object value"},
        {"[\"ab", "expected ']' or ',' after array element"},
        {"-", ""},
        {"\"ab\\", "bad escaped character"},
        {"\"\\u", "bad escaped character"},
        {"\"\\u00e", "bad escaped character"},
        {"\"\\uD83D", "expected second unicode surrogate part"},
        {"\"\\uD83D\\", "expected second unicode surrogate part"},
        {"\"\\uD83D\\u", "bad escaped character"},
        {"\"\\uD83D\\uDE0", "bad escaped character"},
        {"1e99999999999999999999", ""},
        // Nesting is bounded.
        {nested(json::Root::kMaxDepth), ""},
        {nested(json::Root::kMaxDepth + 1), "nesting too deep"},
        {nested(json::Root::kMaxDepth - 1, "{\"a\":{}}"), "nesting too deep"},
        {std::string(100000, '['), "nesting too deep"},
        {std::string(json::Root::kMaxDepth, '['), "unexpected character"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseError(c.text), c.message) << "text: " << c.text.substr(0, 40);
    }
}

TEST(LMRJson, KeptLeniencies) {
    // Text after the top-level value is not read.
    EXPECT_EQ(json::Root("{} {\"b\":2}").getObject().childCount(), 0);
    EXPECT_EQ(json::Root("[1]xyz").getArray().childCount(), 1);
    EXPECT_TRUE(json::Root("truex").firstChild()->toBoolean().getValue());

    // Control bytes and bytes of 0x80 and above are copied as they stand.
    const std::string raw = "a\tb\x01\x1f\x7f\xff\xc3\xa9";
    EXPECT_EQ(json::Root(("\"" + raw + "\"").c_str()).firstChild()->toString().getValueStr(), raw);

    // A top-level string cut off at the end of the text is the text up to the end.
    EXPECT_EQ(json::Root("\"abc").firstChild()->toString().getValueStr(), "abc");
    EXPECT_EQ(json::Root("\"").firstChild()->toString().getValueStr(), "");

    // The second surrogate's range is not examined.
    EXPECT_EQ(json::Root("\"\\uD83D\\u0041\"").firstChild()->toString().getValueStr(), "\xF0\x9F\x91\x81");

    // A backslash before any other character gives that character.
    EXPECT_EQ(json::Root("\"\\q\\/\\\"\\\\\\'\"").firstChild()->toString().getValueStr(), "q/\"\\'");

    // The character where a member name starts is taken as its opening quote, whatever it is.
    json::Root unquoted("{x\":1, 'b\": 2}");
    EXPECT_EQ(unquoted.getObject().getNumber("").getValue(), 1.0);
    EXPECT_EQ(unquoted.getObject().getNumber("b").getValue(), 2.0);

    // A lone minus is negative zero.
    const double minusZero = json::Root("-").firstChild()->toNumber().getValue();
    EXPECT_EQ(minusZero, 0.0);
    EXPECT_TRUE(std::signbit(minusZero));
}

TEST(LMRJson, StringEscapesAndNumbers) {
    json::Root root(
        "[\"\\u00e9\", \"\\uD83D\\uDE00\", \"\\u20AC\", \"\\u0041\\u007f\\u0080\\u07FF\\u0800\\uFFFF\", "
        "\"\\b\\f\\n\\r\\t\", \"\\uDBFF\\uDFFF\", 12.5e-1, -0.5, 100, 1E2, 0, 1e400, -1e400, 1e-400, "
        "0e999999, "
        "-0E-99999999999]");
    const json::Array& a = root.getArray();
    EXPECT_EQ(a.getValue(0).toString().getValueStr(), "\xC3\xA9");
    EXPECT_EQ(a.getValue(1).toString().getValueStr(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(a.getValue(2).toString().getValueStr(), "\xE2\x82\xAC");
    EXPECT_EQ(a.getValue(3).toString().getValueStr(), "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
    EXPECT_EQ(a.getValue(4).toString().getValueStr(), "\b\f\n\r\t");
    EXPECT_EQ(a.getValue(5).toString().getValueStr(), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(a.getValue(6).toNumber().getValue(), 1.25);
    EXPECT_EQ(a.getValue(7).toNumber().getValue(), -0.5);
    EXPECT_EQ(a.getValue(8).toNumber().getValue(), 100.0);
    EXPECT_EQ(a.getValue(9).toNumber().getValue(), 100.0);
    EXPECT_EQ(a.getValue(10).toNumber().getValue(), 0.0);
    EXPECT_EQ(a.getValue(11).toNumber().getValue(), HUGE_VAL);
    EXPECT_EQ(a.getValue(12).toNumber().getValue(), -HUGE_VAL);
    EXPECT_EQ(a.getValue(13).toNumber().getValue(), 0.0);
    // At the ends of the range the scaling's rounding would overflow or vanish: those stay finite.
    EXPECT_EQ(json::Root("1.7976931348623157e308").firstChild()->toNumber().getValue(), DBL_MAX);
    EXPECT_EQ(json::Root("4.9406564584124654e-324").firstChild()->toNumber().getValue(), DBL_TRUE_MIN);
    EXPECT_EQ(json::Root(("1" + std::string(400, '0') + "e-400").c_str()).firstChild()->toNumber().getValue(),
              1.0);
    // A zero stays zero under any exponent, and keeps its sign.
    EXPECT_EQ(a.getValue(14).toNumber().getValue(), 0.0);
    EXPECT_TRUE(std::signbit(a.getValue(15).toNumber().getValue()));
}

TEST(LMRJson, TreeShapeAfterParsing) {
    json::Root root("{\"a\": [1, \"x\", true, false, null, {}], \"b\": {\"c\": 2}, \"a\": 3}");
    EXPECT_EQ(root.childCount(), 1);
    const json::Object& top = root.getObject();
    EXPECT_EQ(top.parent(), &root);
    EXPECT_EQ(top.getNameStr(), "");
    EXPECT_EQ(top.childCount(), 3);

    // Duplicate names are both kept; lookups find the first.
    const json::Array& a = top.getArray("a");
    EXPECT_EQ(top.lastChild()->getNameStr(), "a");
    EXPECT_EQ(top.lastChild()->toNumber().getValue(), 3.0);
    EXPECT_EQ(a.getNameStr(), "a");
    EXPECT_EQ(a.parent(), &top);
    EXPECT_EQ(a.previousSibling(), nullptr);
    EXPECT_EQ(top.getObject("b").previousSibling(), &a);

    const int kinds[] = {json::kNumber,  json::kString, json::kBoolean,
                         json::kBoolean, json::kNull,   json::kObject};
    ASSERT_EQ(a.childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.getValue(i).getType(), kinds[i]);
        EXPECT_EQ(a.getValue(i).getNameStr(), "");
        EXPECT_EQ(a.getValue(i).parent(), &a);
        EXPECT_EQ(a.getValue(i).isNull(), i == 4);
    }
    EXPECT_EQ(a.getValue(1).toString().getValue(), std::string("x"));
    EXPECT_FALSE(a.getValue(3).toBoolean().getValue());
    EXPECT_EQ(top.getObject("b").getNumber("c").getValue(), 2.0);
}

TEST(LMRJson, AccessErrors) {
    json::Root root("{\"n\": 1, \"s\": \"t\", \"list\": [1, {}], \"Flag\": true}");
    json::Object& top = root.getObject();
    struct Case {
        std::function<void()> access;
        const char* message;
    };
    const Case cases[] = {
        {[&] { top.getValue("missing"); }, "value not found: missing"},
        {[&] { top.getNumber("flag"); }, "value not found: flag"},  // names match letter case
        {[&] { top.getNumber("s"); }, "value is not a number"},
        {[&] { top.getString("n"); }, "value is not a string"},
        {[&] { top.getBoolean("n"); }, "value is not a boolean"},
        {[&] { top.getObject("list"); }, "value is not an object"},
        {[&] { top.getArray("n"); }, "value is not an array"},
        {[&] { top.getArray("list").getValue(-1); }, "index out of range"},
        {[&] { top.getArray("list").getValue(2); }, "index out of range"},
        {[&] { top.getArray("list").getObject(0); }, "value is not an object"},
        {[&] { top.getValue("n").toObject(); }, "value is not an object"},
        {[&] { static_cast<const json::Value&>(top.getValue("n")).toArray(); }, "value is not an array"},
        {[&] { root.toObject(); }, "value is not an object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf<json::JsonNull>(c.access), c.message);
    }
    EXPECT_EQ(top.getArray("list").getObject(1).childCount(), 0);

    // The root's own getters throw JsonError itself.
    const char* const documents[] = {nullptr, "[]", "{}", "1", "\"s\"", "true", "null"};
    for (const char* text : documents) {
        json::Root document(text);
        const bool isObject = text != nullptr && text[0] == '{';
        const bool isArray = text != nullptr && text[0] == '[';
        EXPECT_EQ(errorOf<json::JsonError>([&] { document.getObject(); }),
                  isObject ? "" : "value is not an object");
        EXPECT_EQ(errorOf<json::JsonError>([&] { document.getArray(); }),
                  isArray ? "" : "value is not an array");
    }
}

TEST(LMRJson, ParsingAgainReplacesTheDocument) {
    json::Root root("[1, 2, 3]");
    root.parse("{\"a\": 1}");
    EXPECT_EQ(root.childCount(), 1);
    EXPECT_EQ(root.firstChild(), root.lastChild());
    EXPECT_EQ(root.getObject().getNumber("a").getValue(), 1.0);

    root.parse(nullptr);  // a null text changes nothing
    EXPECT_EQ(root.getObject().childCount(), 1);

    // A failed parse leaves what was read so far; the next parse replaces it, and nothing leaks.
    EXPECT_THROW(root.parse("[1, 2, x]"), json::JsonError);
    EXPECT_EQ(root.getArray().childCount(), 2);
    root.parse("\"s\"");
    EXPECT_EQ(root.childCount(), 1);
    EXPECT_EQ(root.firstChild()->toString().getValueStr(), "s");

    EXPECT_THROW(json::Root("{\"a\": [1, {\"b\": \"long enough to need the heap\", \"c\": [}]}"),
                 json::JsonError);
}

TEST(LMRJson, ReadingByIndexInAnyOrder) {
    std::string text = "[";
    for (int i = 0; i < 300; ++i) {
        text += (i ? "," : "") + std::to_string(i);
    }
    json::Root root((text + "]").c_str());
    const json::Array& array = root.getArray();
    std::vector<int> order(300);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> backwards(order.rbegin(), order.rend());
    std::vector<int> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const std::vector<int>* indexes : {&order, &backwards, &shuffled}) {
        for (int i : *indexes) {
            ASSERT_EQ(array.getValue(i).toNumber().getValue(), i);
        }
    }
}

TEST(LMRJson, ReadingASpriteSheetDescription) {
    json::Root root(R"({
        "frames": [
            {"filename": "coins/coin_01.png", "frame": {"x": 2, "y": 4, "w": 30, "h": 32},
             "rotated": false, "trimmed": true,
             "spriteSourceSize": {"x": 1, "y": 0, "w": 30, "h": 32}, "sourceSize": {"w": 32, "h": 32}},
            {"filename": "coins/coin_02.png", "frame": {"x": 34, "y": 4, "w": 30, "h": 32},
             "rotated": true,
             "spriteSourceSize": {"x": 0, "y": 1}, "sourceSize": {"w": 32, "h": 34}}
        ],
        "meta": {"image": "coins-hd.png", "size": {"w": 128, "h": 64}, "scale": "1"}
    })");
    const json::Object& sheet = root.getObject();
    EXPECT_STREQ(sheet.getObject("meta").getString("image").getValue(), "coins-hd.png");
    const json::Array& frames = sheet.getArray("frames");
    ASSERT_EQ(frames.childCount(), 2);
    const json::Object& second = frames.getObject(1);
    EXPECT_EQ(second.getString("filename").getValueStr(), "coins/coin_02.png");
    EXPECT_EQ(second.getObject("frame").getNumber("x").getValue(), 34.0);
    EXPECT_TRUE(second.getBoolean("rotated").getValue());
    EXPECT_EQ(second.getObject("sourceSize").getNumber("h").getValue(), 34.0);
    EXPECT_EQ(second.getObject("spriteSourceSize").getNumber("y").getValue(), 1.0);
    EXPECT_EQ(errorOf<json::JsonNull>([&] { second.getObject("spriteSourceSize").getNumber("w"); }),
              "value not found: w");
}

TEST(LMRJson, TreesOfWorkerThreadsGoWithThem) {
    // Each thread carves nodes from a block of its own; a thread that ends must give back what it
    // holds (the leak checker sees any that it keeps), also when its tree is destroyed on another thread.
    std::unique_ptr<json::Root> handedOver;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            json::Root root("{\"orderId\": \"GPA.1234-5678-9012-34567\", \"items\": [1, 2, {\"a\": null}]}");
            EXPECT_EQ(root.getObject().getString("orderId").getValueStr(), "GPA.1234-5678-9012-34567");
        }
        handedOver = std::make_unique<json::Root>("[true, \"made on the worker\"]");
    });
    worker.join();
    EXPECT_EQ(handedOver->getArray().childCount(), 2);
    handedOver.reset();
    json::Root again("[1, 2, 3]");
    EXPECT_EQ(again.getArray().getValue(2).toNumber().getValue(), 3.0);
}

namespace {

// A document of many blocks' worth of nodes, with names and texts long enough to be kept apart
// from the nodes' fields.
std::string manyRows(int rows) {
    std::string text = "[";
    for (int i = 0; i < rows; ++i) {
        text += std::string(i ? "," : "") + "{\"row number " + std::to_string(i) +
                "\": " + std::to_string(i) + ", \"label\": \"row " + std::to_string(i) +
                " of the sheet, with \\\"escapes\\\"\"}";
    }
    return text + "]";
}

void expectRows(const json::Array& rows, int count) {
    ASSERT_EQ(rows.childCount(), count);
    for (int i = 0; i < count; i += 997) {
        const json::Object& row = rows.getObject(i);
        EXPECT_EQ(row.getNumber("row number " + std::to_string(i)).getValue(), i);
        EXPECT_EQ(row.getString("label").getValueStr(),
                  "row " + std::to_string(i) + " of the sheet, with \"escapes\"");
    }
}

}  // namespace

TEST(LMRJson, NodesTakenOutOutliveTheirDocument) {
    // A subtree taken out of a parsed tree keeps its names and texts after the document is gone,
    // and can join another tree.
    std::unique_ptr<json::Value> kept;
    std::unique_ptr<json::Value> swapped;
    {
        json::Root root(manyRows(20000).c_str());
        json::Array& rows = root.getArray();
        kept.reset(rows.removeValueInt(&rows.getValue(12345)));
        swapped.reset(rows.getValue(7).swapValueInt(new json::Null()));
        EXPECT_TRUE(kept->isFree());
        EXPECT_EQ(rows.childCount(), 19999);
    }
    const json::Object& row = kept->toObject();
    EXPECT_EQ(row.firstChild()->getNameStr(), "row number 12345");
    EXPECT_EQ(row.getString("label").getValueStr(), "row 12345 of the sheet, with \"escapes\"");
    EXPECT_EQ(std::string(swapped->toObject().getString("label").getValue()),
              "row 7 of the sheet, with \"escapes\"");
    json::Root other("{}");
    other.getObject().linkValue("moved", kept.release());
    EXPECT_EQ(other.getObject().getObject("moved").getNumber("row number 12345").getValue(), 12345.0);
}

TEST(LMRJson, TreesMoveBetweenThreads) {
    // Parsed on a worker that then ends, read and destroyed here; parsed here, destroyed on a worker
    // while this thread goes on making nodes in the blocks they shared.
    std::unique_ptr<json::Root> fromWorker;
    std::thread parser([&] { fromWorker = std::make_unique<json::Root>(manyRows(30000).c_str()); });
    parser.join();
    expectRows(fromWorker->getArray(), 30000);

    auto toWorker = std::make_unique<json::Root>(manyRows(30000).c_str());
    std::thread destroyer([&] {
        expectRows(toWorker->getArray(), 30000);
        toWorker.reset();
    });
    json::Root meanwhile(manyRows(5000).c_str());
    destroyer.join();
    fromWorker.reset();
    expectRows(meanwhile.getArray(), 5000);
}

TEST(LMRJson, DocumentsEndWithAllTheirNodesAndStrings) {
    // A parsed document goes with its blocks at once while all its nodes are in it; strings its
    // nodes made when asked, a node linked in from elsewhere, a node freed on its own after making
    // its string, each must still be freed exactly once (the sanitizers see a leak or a second free).
    const std::string text = manyRows(3000);
    {
        json::Root untouched(text.c_str());
        expectRows(untouched.getArray(), 3000);  // makes label strings
        EXPECT_EQ(untouched.getArray().getObject(5).firstChild()->getNameStr(), "row number 5");
    }
    {
        json::Root joined(text.c_str());
        json::Object& row = joined.getArray().getObject(9);
        row.linkValue("note", new json::String("a note longer than the short string buffer"));
        row.createArray("list")->linkValueInt(new json::Number(4), 0, 0);
        EXPECT_EQ(row.getString("note").getValueStr(), "a note longer than the short string buffer");
    }
    {
        json::Root edited(text.c_str());
        json::Array& rows = edited.getArray();
        EXPECT_EQ(rows.getObject(2).getString("label").getValueStr(), "row 2 of the sheet, with \"escapes\"");
        rows.getObject(2).setName("renamed");
        rows.removeValue(2);
        rows.getObject(0).removeValue("label");
        EXPECT_EQ(rows.childCount(), 2999);
    }
    json::Root replaced(text.c_str());
    replaced.getArray().getObject(1).getString("label").getValueStr();
    replaced.linkValue(new json::Array());
    replaced.parse(text.c_str());
    expectRows(replaced.getArray(), 3000);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(LMRJson, FreedNodesArePoisoned) {
    // Node memory is the value tree's own, so the address sanitizer learns of frees from it: a
    // freed node, and the body of a block whose nodes are all gone, may not be read.
    json::Root root(manyRows(2000).c_str());
    json::Array& rows = root.getArray();
    json::Value* removed = rows.removeValueInt(&rows.getValue(3));
    json::Value* member = removed->firstChild();
    delete removed;
    EXPECT_TRUE(__asan_address_is_poisoned(removed));
    EXPECT_TRUE(__asan_address_is_poisoned(member));
    json::Value* first = rows.firstChild();
    root.linkValue(nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    // A document that goes whole, blocks and all.
    root.parse(manyRows(2000).c_str());
    first = root.getArray().firstChild();
    root.linkValue(nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
}
#endif
