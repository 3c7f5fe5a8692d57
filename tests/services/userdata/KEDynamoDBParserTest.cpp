/*
 * Checks the conversion between game records and DynamoDB attribute maps, in both directions.
 * Encoding turns each entry into a typed attribute inside a Value wrapper. Decoding has two entry
 * points, one for bare attributes and one that first unwraps a member such as Value or Updated.
 * Nested containers and flags travel as text under a key with a trailing underscore, so much of
 * the checking concerns how quotes and backslashes survive being escaped twice. Expected results
 * are literal JSON, a round trip through the game's own reader, or the answer of a Python script
 * run as a second opinion.
 */
#include <gtest/gtest.h>

#include <string>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "studio/services/userdata/KEDynamoDBParser.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/PythonReference.h"

using kestrane::KEDynamoDBParser;
using lumora::LMRJSONParser;
using lumora::LMRString;

using testing_support::json;
using testing_support::parseObject;

namespace {

// The cast gives null when the key holds a container instead of a text, so a test asserts on the
// result before using it where the kind of value is itself in question.
const LMRString* stringAt(const engine::Dictionary* dictionary, const std::string& key) {
    return dynamic_cast<const LMRString*>(dictionary->objectForKey(key));
}

// Numbers go out as N and texts as S. A flag or a container has no type of its own here: it
// becomes S text and its key gains an underscore, which tells the decoder to convert it back. An
// empty text is sent as the word null.
TEST(KEDynamoDBParser, EncodesTheExampleRecordByteForByte) {
    engine::Dictionary* record = engine::Dictionary::create();
    // The expected request lists its members in the order they are set here, so moving one of
    // these calls breaks the byte comparison.
    record->setObject(LMRString::createWithLongLong(25000), "coins");
    record->setObject(LMRString::createWithString("Guest"), "firstName");
    record->setObject(LMRString::createWithString(""), "lastName");
    record->setObject(LMRString::createWithBool(true), "welcomeBonusAwarded");
    engine::Dictionary* machines = engine::Dictionary::create();
    // The inner dictionary is written as JSON first and then escaped as a text: {"CREATION":1}
    // becomes {\"CREATION\":1} inside S.
    machines->setObject(LMRString::createWithInt(1), "CREATION");
    record->setObject(machines, "unlockedMachines");

    EXPECT_EQ(json(KEDynamoDBParser::encode(record)),
              R"({"coins":{"Value":{"N":"25000"}},"firstName":{"Value":{"S":"Guest"}},)"
              R"("lastName":{"Value":{"S":"null"}},"welcomeBonusAwarded_":{"Value":{"S":"true"}},)"
              R"("unlockedMachines_":{"Value":{"S":"{\"CREATION\":1}"}}})");
}

TEST(KEDynamoDBParser, EncodesEachKindOfValue) {
    engine::Dictionary* record = engine::Dictionary::create();
    record->setObject(LMRString::createWithBool(false), "off");
    // Built without a factory, this value carries no string flag and is sent as N, whereas a text
    // from createWithString is sent as S.
    record->setObject(engine::autoreleased(new LMRString("17")), "unflagged");
    record->setObject(LMRString::createWithFloat(0.5f), "factor");
    // A text that really reads null encodes exactly like an empty one, so the two cannot be told
    // apart afterwards and both decode as empty.
    record->setObject(LMRString::createWithString("null"), "literal");
    engine::Array* platforms = engine::Array::create();
    platforms->addObject(LMRString::createWithString("android"));
    record->setObject(platforms, "platformsPlayed");
    // Held texts are sent as they are; a raw quote is escaped so the request stays JSON.
    record->setObject(LMRString::createWithString(R"(held \"quote\")"), "held");
    record->setObject(LMRString::createWithString(R"(raw "quote" \ slash)"), "raw");

    const std::string request = json(KEDynamoDBParser::encode(record));
    EXPECT_EQ(request,
              R"({"off_":{"Value":{"S":"false"}},"unflagged":{"Value":{"N":"17"}},)"
              R"("factor":{"Value":{"N":"0.500000"}},"literal":{"Value":{"S":"null"}},)"
              R"("platformsPlayed_":{"Value":{"S":"[\"android\"]"}},)"
              R"("held":{"Value":{"S":"held \"quote\""}},"raw":{"Value":{"S":"raw \"quote\" \\ slash"}}})");
    // Parsing the request proves that the mixed escaping above is valid JSON, apart from matching
    // the expected bytes.
    EXPECT_NE(LMRJSONParser::ParseData(request), nullptr);

    // A null record gives an empty dictionary, not null, so the result can be used without a
    // check.
    EXPECT_EQ(KEDynamoDBParser::encode(nullptr)->count(), 0u);
}

// A key ending in an underscore loses it, and its text is parsed back into a value. The word null
// becomes an empty text with or without the suffix, and plain text that is not JSON is kept as it
// is. Entries of an unread type, entries that are not objects and JSON that breaks off are dropped
// while the rest of the item still decodes.
TEST(KEDynamoDBParser, DecodesAnItem) {
    engine::Dictionary* record = KEDynamoDBParser::decode(parseObject(R"({
        "coins": {"N": "25000"},
        "firstName": {"S": "Guest"},
        "lastName": {"S": "null"},
        "welcomeBonusAwarded_": {"S": "true"},
        "unlockedMachines_": {"S": "{\"CREATION\":1}"},
        "platformsPlayed_": {"S": "[\"android\",\"ios\"]"},
        "gender_": {"S": "null"},
        "note_": {"S": "plain"},
        "odd": {"B": "AAEC"},
        "broken_": {"S": "{\"unterminated\":"},
        "notAnObject": "S"
    })"));

    struct Case {
        const char* key;
        const char* text;
    };
    const Case texts[] = {{"coins", "25000"}, {"firstName", "Guest"},
                          {"lastName", ""},   {"welcomeBonusAwarded", "true"},
                          {"gender", ""},     {"note", "plain"}};
    for (const Case& c : texts) {
        SCOPED_TRACE(c.key);
        const LMRString* value = stringAt(record, c.key);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text(), c.text);
    }
    // The string flag matters as much as the text: an unflagged value such as the 17 above would
    // be sent back as N.
    EXPECT_TRUE(stringAt(record, "lastName")->isString());

    auto* machines = dynamic_cast<engine::Dictionary*>(record->objectForKey("unlockedMachines"));
    ASSERT_NE(machines, nullptr);
    ASSERT_NE(stringAt(machines, "CREATION"), nullptr);
    // The nested number comes from parsing the S text as JSON, so it is an int again and not a
    // text.
    EXPECT_TRUE(stringAt(machines, "CREATION")->isInt());
    EXPECT_EQ(json(record->objectForKey("platformsPlayed")), R"(["android","ios"])");

    // Both spellings are checked for the broken entry, and the suffixed name for a good one, so
    // neither a failed value nor a leftover underscore key can slip into the record.
    for (const char* skipped : {"odd", "broken", "broken_", "notAnObject", "unlockedMachines_"}) {
        EXPECT_FALSE(record->hasKey(skipped)) << skipped;
    }
    EXPECT_EQ(KEDynamoDBParser::decode(nullptr)->count(), 0u);
}

TEST(KEDynamoDBParser, DecodesAReplyWithTheValueWrapper) {
    engine::Dictionary* record = KEDynamoDBParser::decodeWithValue(parseObject(R"({
        "coins": {"Value": {"N": 200}},
        "tokens": {"Updated": {"N": "3"}},
        "achievements_": {"Value": {"S": "{\"firstSpin\":1}"}},
        "email": {"Value": {"S": "null"}},
        "ignored": {"Value": {"SS": ["a"]}}
    })"));
    // N arrives here as a bare JSON number and below as a quoted one; both are read as text.
    EXPECT_EQ(stringAt(record, "coins")->text(), "200");
    EXPECT_EQ(stringAt(record, "tokens")->text(), "3");  // a member of any name is read
    EXPECT_EQ(json(record->objectForKey("achievements")), R"({"firstSpin":1})");
    EXPECT_EQ(stringAt(record, "email")->text(), "");
    EXPECT_FALSE(record->hasKey("ignored"));
    EXPECT_EQ(KEDynamoDBParser::decodeWithValue(nullptr)->count(), 0u);
}

TEST(KEDynamoDBParser, NestedTextsWithQuotesAndBackslashesSurviveARoundTrip) {
    // Texts as the JSON reader holds them, and texts made in the game (raw).
    engine::Dictionary* gifted = parseObject(
        R"({"a \"quoted\" id":"1700000000","path":"C:\\games\\slots","nested":{"list":["x\"y","back\\slash\\"]},)"
        R"("unicode":"caf\u00e9 \u4e2d","control":"tab\there"})");
    // Added after parsing, so this text holds bare quotes and a bare backslash, unlike its
    // neighbours, which the reader left in escaped form.
    gifted->setObject(LMRString::createWithString(R"(she said "hi" \o/)"), "raw");
    engine::Dictionary* record = engine::Dictionary::create();
    record->setObject(gifted, "giftedFriends");
    engine::Array* platforms = engine::Array::create();
    platforms->addObject(LMRString::createWithString(R"(am"azon)"));
    record->setObject(platforms, "platformsPlayed");

    // What the server stores and hands back is the request's own attribute values.
    const std::string request = json(KEDynamoDBParser::encode(record));
    engine::Dictionary* reply = parseObject(request);
    ASSERT_NE(reply, nullptr) << request;
    engine::Dictionary* back = KEDynamoDBParser::decodeWithValue(reply);

    auto* giftedBack = dynamic_cast<engine::Dictionary*>(back->objectForKey("giftedFriends"));
    ASSERT_NE(giftedBack, nullptr) << request;
    // Keys come back unescaped, while the values below keep their backslash escapes; a lookup with
    // the escaped spelling would miss.
    EXPECT_EQ(stringAt(giftedBack, "a \"quoted\" id")->text(), "1700000000");
    EXPECT_EQ(stringAt(giftedBack, "path")->text(), R"(C:\\games\\slots)");
    EXPECT_EQ(json(giftedBack->objectForKey("nested")), R"({"list":["x\"y","back\\slash\\"]})");
    // A raw text changes form on the way: it returns escaped, as if the JSON reader had produced
    // it.
    EXPECT_EQ(stringAt(giftedBack, "raw")->text(), R"(she said \"hi\" \\o/)");
    EXPECT_EQ(stringAt(giftedBack, "control")->text(), R"(tab\there)");
    // Unicode escapes are the exception to the held form: the reader turns them into UTF-8 bytes,
    // while the tab above stays a backslash and a t.
    EXPECT_EQ(stringAt(giftedBack, "unicode")->text(), "caf\xC3\xA9 \xE4\xB8\xAD");
    EXPECT_EQ(json(back->objectForKey("platformsPlayed")), R"(["am\"azon"])");
}

// Records whose texts hold everything JSON escapes: quotes, backslashes, control characters, a
// slash, non-ASCII text and a character outside the basic plane.
const char* const kReferenceRecord = R"({
    "coins": 25000, "factor": 0.5, "name": "a \"b\" \\ c \/ d", "empty": "", "on": true, "off": false,
    "gifted": {"id \"1\"": "1700000000", "path": "C:\\x\\y", "tab": "a\tb\nc\u0001", "deep": {"l": [[], {}, [1, "x"]]}},
    "platforms": ["caf\u00e9", "\u4e2d\u6587", "\ud83d\ude00", "plain"],
    "big": {"n": 12345678901234567, "neg": -42, "real": 2.5}
})";

TEST(KEDynamoDBParser, RequestsReadBackByAnIndependentJsonReader) {
    auto* record = dynamic_cast<engine::Dictionary*>(LMRJSONParser::ParseData(kReferenceRecord));
    ASSERT_NE(record, nullptr);
    const std::string request = json(KEDynamoDBParser::encode(record));
    // The record's source text is pasted in unchanged instead of being written out again, so a
    // fault in the game's own reader or writer cannot hide on both sides of the comparison.
    const std::string document =
        std::string(R"({"record":)") + kReferenceRecord + R"(,"request":)" + request + "}";
    const auto result = testing_support::runPythonReference("attribute_form.py", {"check"}, document);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "ok\n") << request;
}

TEST(KEDynamoDBParser, DecodesItemsWrittenByAnIndependentJsonWriter) {
    auto* record = dynamic_cast<engine::Dictionary*>(LMRJSONParser::ParseData(kReferenceRecord));
    ASSERT_NE(record, nullptr);
    engine::Dictionary* containers = engine::Dictionary::create();
    // Just the three containers are passed on, since they are the values that travel as JSON
    // inside a text.
    for (const char* key : {"gifted", "platforms", "big"}) {
        containers->setObject(record->objectForKey(key), key);
    }
    const auto result =
        testing_support::runPythonReference("attribute_form.py", {"encode"}, json(containers));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    engine::Dictionary* decoded = KEDynamoDBParser::decode(parseObject(result.output));
    for (const char* key : {"gifted", "platforms", "big"}) {
        SCOPED_TRACE(key);
        // Both sides are written by the same writer, so differences in Python's spacing or choice
        // of escapes do not count, only the values.
        EXPECT_EQ(json(decoded->objectForKey(key)), json(record->objectForKey(key))) << result.output;
    }
}

TEST(KEDynamoDBParser, ObjectTextConversions) {
    engine::Dictionary* dictionary = parseObject(R"({"k":"v \"q\""})");
    const std::string text = KEDynamoDBParser::getStringOfObject(dictionary);
    // The result is JSON escaped once more for use inside a text. The inner \" therefore grows to
    // \\\", one escaped backslash followed by one escaped quote.
    EXPECT_EQ(text, R"({\"k\":\"v \\\"q\\\"\"})");
    EXPECT_EQ(json(KEDynamoDBParser::getObjectOfString(text)), json(dictionary));

    EXPECT_EQ(KEDynamoDBParser::getObjectOfString(std::string("{\"k\":")),
              nullptr);  // a raw quote: not escaped
    // Here the escaping is right but the object never closes, so parsing fails and gives null.
    EXPECT_EQ(KEDynamoDBParser::getObjectOfString(std::string(R"({\"k\":)")), nullptr);
    EXPECT_EQ(KEDynamoDBParser::getObjectOfString(static_cast<const engine::String*>(nullptr)), nullptr);

    // HeldForm leaves a text that is already escaped alone, so applying it twice does no harm.
    EXPECT_EQ(KEDynamoDBParser::HeldForm(R"(a\"b)"), R"(a\"b)");
    EXPECT_EQ(KEDynamoDBParser::HeldForm(R"(a"b)"), R"(a\"b)");
    // A final backslash has nothing after it to escape, so it counts as a raw character and is
    // doubled.
    EXPECT_EQ(KEDynamoDBParser::HeldForm(R"(end\)"), R"(end\\)");
    EXPECT_EQ(KEDynamoDBParser::HeldForm(R"(\u00e9 \x)"), R"(\\u00e9 \\x)");
    EXPECT_EQ(KEDynamoDBParser::HeldForm("line\nbreak"), R"(line\nbreak)");
}

}  // namespace
