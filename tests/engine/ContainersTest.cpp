/*
 * Pins down the rules of the engine's base types: how a String reads as truth or number, what
 * equality and copying mean, in which order a Dictionary iterates, how an Array treats an index
 * past its end, and which edges belong to a Rect. The dictionary tests keep their own model beside
 * the container, a vector of keys or a value derived from each key, and compare the two after
 * removals. Objects from create() are not released here, while the one from copy() is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"

namespace {

TEST(EngineString, TruthAndNumberReadings) {
    struct Case {
        const char* text;
        bool truth;
        int integer;
        double real;
    };
    // Truth goes by the exact text, not by the number: "00" and "False" are true although both
    // read as 0. Numbers skip leading space and stop at the first character that does not fit, so
    // " 42x" gives 42, and -7.5 as an integer drops its fraction and gives -7.
    const Case cases[] = {
        {"", false, 0, 0.0},      {"0", false, 0, 0.0},     {"false", false, 0, 0.0},
        {"1", true, 1, 1.0},      {"true", true, 0, 0.0},   {"False", true, 0, 0.0},
        {" 42x", true, 42, 42.0}, {"-7.5", true, -7, -7.5}, {"00", true, 0, 0.0},
    };
    for (const Case& c : cases) {
        engine::String string(c.text);
        EXPECT_EQ(string.boolValue(), c.truth) << c.text;
        EXPECT_EQ(string.intValue(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(string.doubleValue(), c.real) << c.text;
    }
    // This is 2^53 + 1, the first whole number a double cannot hold. Reading it by way of a double
    // would give 9007199254740992.
    EXPECT_EQ(engine::String("9007199254740993").longLongValue(), 9007199254740993LL);
    // Numbers beyond the reading's type, as a layout or sheet may hold, come back held to its range.
    EXPECT_EQ(engine::String("99999999999").intValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(engine::String("-99999999999").intValue(), std::numeric_limits<int>::min());
    EXPECT_EQ(engine::String("1e300").floatValue(), std::numeric_limits<float>::max());
    EXPECT_EQ(engine::String("-1e300").floatValue(), -std::numeric_limits<float>::max());
    // NaN lies at neither end of the range, so it reads as 0 instead of being held to a limit.
    EXPECT_EQ(engine::String("nan").floatValue(), 0.0f);
    EXPECT_EQ(engine::String("2.5").floatValue(), 2.5f);
}

TEST(EngineString, EqualityByTextAndCopy) {
    engine::String* a = engine::String::create("abc");
    engine::String* b = engine::String::create("abc");
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(engine::String::create("abd")));
    engine::Object* copy = a->copy();
    EXPECT_TRUE(copy->isEqual(a));
    EXPECT_NE(copy, a);
    // copy() hands its caller a reference, which has to be given back.
    copy->release();
}

// Collects the keys through the dictionary's iterators, so comparing the result checks the
// iteration order itself and not the list allKeys() builds.
std::vector<std::string> keysOf(const engine::Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& entry : dictionary) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(EngineDictionary, IteratesInInsertionOrderAndReplacingKeepsThePlace) {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    for (const char* key : {"zeta", "alpha", "mid"}) {
        dictionary->setObject(engine::String::create(key), key);
    }
    dictionary->setObject(engine::String::create("new"), "alpha");
    EXPECT_EQ(keysOf(*dictionary), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(static_cast<engine::String*>(dictionary->objectForKey("alpha"))->text(), "new");

    dictionary->removeObjectForKey("zeta");
    // Setting a key again after its removal counts as a new entry: "zeta" was first and now comes
    // last, whereas replacing "alpha" above left it in the middle.
    dictionary->setObject(engine::String::create("z"), "zeta");
    EXPECT_EQ(keysOf(*dictionary), (std::vector<std::string>{"alpha", "mid", "zeta"}));
    EXPECT_EQ(dictionary->objectForKey("missing"), nullptr);

    engine::Array* keys = dictionary->allKeys();
    ASSERT_EQ(keys->count(), 3u);
    EXPECT_EQ(static_cast<engine::String*>(keys->objectAt(2))->text(), "zeta");
    // Lookups still find every key after removals shifted the entries.
    for (const char* key : {"alpha", "mid", "zeta"}) {
        EXPECT_TRUE(dictionary->hasKey(key)) << key;
    }
}

TEST(EngineDictionary, LargeDictionariesKeepOrderAndLookupsThroughRemovals) {
    // Crosses the size at which the dictionary starts indexing its keys, in both directions.
    engine::Dictionary* dictionary = engine::Dictionary::create();
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        const std::string key = "key" + std::to_string(i);
        dictionary->setObject(engine::String::create(key), key);
        expected.push_back(key);
    }
    // Removes key0, key3 and so on up to key18, seven entries in all, which leaves 13.
    for (int i = 0; i < 20; i += 3) {
        dictionary->removeObjectForKey("key" + std::to_string(i));
        expected.erase(std::find(expected.begin(), expected.end(), "key" + std::to_string(i)));
    }
    // key4 is not a multiple of 3, so it is still present. Only its value is replaced, and the
    // expected order stays as it is.
    dictionary->setObject(engine::String::create("again"), "key4");
    EXPECT_EQ(keysOf(*dictionary), expected);
    // Taking the front entry moves every other one down a place, so each key left is looked up
    // after each step. A position remembered from before the removal would show up here.
    while (dictionary->count() > 3) {
        const std::string key = expected.front();
        expected.erase(expected.begin());
        dictionary->removeObjectForKey(key);
        for (const std::string& left : expected) {
            ASSERT_TRUE(dictionary->hasKey(left)) << left << " after removing " << key;
        }
        ASSERT_FALSE(dictionary->hasKey(key));
    }
    dictionary->setObject(engine::String::create("new"), "fresh");
    expected.push_back("fresh");
    EXPECT_EQ(keysOf(*dictionary), expected);
}

// Each removal mends the index in place: every key left must still find its own value, whichever
// entry went (the first, one in the middle, the last), also when the key given is the removed
// entry's own string.
TEST(EngineDictionary, RemovalsFromALargeDictionaryLeaveEveryKeyOnItsOwnValue) {
    // A missing key gives a null value, which the cast passes on. The caller then sees "(none)" in
    // the failure message instead of a crash.
    const auto valueOf = [](const engine::Dictionary& dictionary, const std::string& key) {
        const auto* value = dynamic_cast<const engine::String*>(dictionary.objectForKey(key));
        return value ? value->text() : std::string("(none)");
    };
    struct Case {
        const char* name;
        std::size_t position;  // of the entry removed, in iteration order
    };
    for (const Case& c : {Case{"first", 0}, Case{"middle", 7}, Case{"last", 15}}) {
        engine::Dictionary* dictionary = engine::Dictionary::create();
        for (int i = 0; i < 16; ++i) {
            const std::string key = "key" + std::to_string(i);
            dictionary->setObject(engine::String::create("value of " + key), key);
        }
        // Down to the size at which the index goes, one removal at a time.
        while (dictionary->count() > 8) {
            // Position 15 is the last of 16 entries. With 15 left it becomes min(15, 14) = 14, so
            // the "last" case keeps taking the last entry as the dictionary shrinks.
            const std::size_t position = std::min(c.position, dictionary->count() - 1);
            // A copy, because the entry's own string, which the next line passes in, goes away
            // with the entry.
            const std::string removed = dictionary->begin()[static_cast<std::ptrdiff_t>(position)].key;
            dictionary->removeObjectForKey(dictionary->begin()[static_cast<std::ptrdiff_t>(position)].key);
            ASSERT_FALSE(dictionary->hasKey(removed)) << c.name;
            for (const auto& entry : *dictionary) {
                ASSERT_EQ(valueOf(*dictionary, entry.key), "value of " + entry.key)
                    << c.name << " after " << removed;
            }
        }
        // The loop stops at 8 entries, so this one makes 9 and takes the dictionary back up over
        // the size at which it indexes.
        dictionary->setObject(engine::String::create("value of back"), "back");
        EXPECT_EQ(valueOf(*dictionary, "back"), "value of back") << c.name;
        EXPECT_EQ(dictionary->count(), 9u) << c.name;
    }
}

TEST(EngineArray, IndexingAndSearch) {
    engine::Array* array = engine::Array::create();
    engine::String* a = engine::String::create("a");
    array->addObject(a);
    array->addObject(engine::String::create("b"));
    // An index past the end appends, so the order is a, b, c.
    array->insertObject(engine::String::create("c"), 99);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAt(3), nullptr);
    EXPECT_EQ(array->indexOf(a), 0u);
    EXPECT_TRUE(array->containsObject(engine::String::create("b")));
    // indexOf compares objects by identity while containsObject goes by isEqual. A new "b" is
    // therefore contained, yet has no index.
    EXPECT_EQ(array->indexOf(engine::String::create("b")), engine::Array::npos);
    array->removeObject(a);
    EXPECT_EQ(static_cast<engine::String*>(array->objectAt(0))->text(), "b");
    array->removeLastObject();
    EXPECT_EQ(array->count(), 1u);
}

TEST(EngineGeometry, RectContainsEdgesAndIntersects) {
    // The second pair is the size, so the rect spans x from 10 to 40 and y from 20 to 60, edges
    // included. A rect that only touches the corner (40, 60) intersects it, and one starting at x
    // = 41 does not.
    const engine::Rect rect{{10, 20}, {30, 40}};
    EXPECT_TRUE(rect.containsPoint({10, 20}));
    EXPECT_TRUE(rect.containsPoint({40, 60}));
    EXPECT_FALSE(rect.containsPoint({40.5f, 60}));
    EXPECT_TRUE(rect.intersects({{40, 60}, {5, 5}}));
    EXPECT_FALSE(rect.intersects({{41, 0}, {5, 5}}));
}

}  // namespace
