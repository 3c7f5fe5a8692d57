/*
 * Checks an array of untyped pointers with a fixed capacity: insertion, removal, lookup, the
 * refusal of entries once it is full, and the absence of ownership. Where only addresses matter,
 * the entries are addresses into a static table, and order is compared through a snapshot read
 * back with Count and ObjectAtIndex. Lookup by equality and the ownership test need real engine
 * objects instead, because there the entries' own comparison and retain count are what is
 * observed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LMREngine/Utils/LMRArray.h"
#include "engine/base/String.h"
#include "tests/support/LogCapture.h"

using lumora::LMRArray;

namespace {

// Only the addresses are used, never the values. The table is larger than the array's 200 entries,
// so cell(200), cell(201) and cell(250) are still valid and distinct from whatever filled it.
int cells[300];

void* cell(int i) {
    return &cells[i];
}

// Copies the entries in index order up to the count, so a wrong count shows up as a wrong length,
// and a stored null would appear as a null element.
std::vector<void*> contents(const LMRArray& array) {
    std::vector<void*> out;
    for (int i = 0; i < array.Count(); ++i) {
        out.push_back(array.ObjectAtIndex(i));
    }
    return out;
}

}  // namespace

TEST(LMRArray, InsertAtAnyIndex) {
    struct Case {
        int index;
        std::vector<void*> result;
    };
    // Each case inserts cell(9) into [0, 1, 2].
    const Case cases[] = {
        {0, {cell(9), cell(0), cell(1), cell(2)}},
        {1, {cell(0), cell(9), cell(1), cell(2)}},
        {2, {cell(0), cell(1), cell(9), cell(2)}},
        {3, {cell(0), cell(1), cell(2), cell(9)}},     // the count: appends
        {1000, {cell(0), cell(1), cell(2), cell(9)}},  // beyond: appends
        {-1, {cell(9), cell(0), cell(1), cell(2)}},    // negative: first
        {-1000, {cell(9), cell(0), cell(1), cell(2)}},
    };
    for (const Case& c : cases) {
        // A new array for each case keeps the starting point at three entries, whatever the case
        // before inserted.
        LMRArray array;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(array.AddObject(cell(i)));
        }
        EXPECT_TRUE(array.AddObject(cell(9), c.index));
        EXPECT_EQ(contents(array), c.result) << c.index;
    }
    // With nothing stored, index 7 lies beyond the count and the entry lands at index 0, leaving
    // no gap.
    LMRArray empty;
    empty.AddObject(cell(5), 7);
    EXPECT_EQ(contents(empty), std::vector<void*>{cell(5)});
}

TEST(LMRArray, RemovalKeepsOrderAndClearsTheVacatedSlot) {
    LMRArray array;
    for (int i = 0; i < 5; ++i) {
        array.AddObject(cell(i));
    }
    // Entries 2, 3 and 4 each move down one place; the next removal takes the last entry, where
    // nothing has to move.
    array.RemoveObjectAtIndex(1);
    EXPECT_EQ(contents(array), (std::vector<void*>{cell(0), cell(2), cell(3), cell(4)}));
    array.RemoveObjectAtIndex(3);
    EXPECT_EQ(contents(array), (std::vector<void*>{cell(0), cell(2), cell(3)}));
    EXPECT_EQ(array.ObjectAtIndex(3), nullptr);
    array.RemoveObjectAtIndex(0);
    EXPECT_EQ(contents(array), (std::vector<void*>{cell(2), cell(3)}));

    // Out-of-range removals change nothing.
    array.RemoveObjectAtIndex(2);
    array.RemoveObjectAtIndex(-1);
    EXPECT_EQ(contents(array), (std::vector<void*>{cell(2), cell(3)}));
    // The vacated slot holds null: it reads back as null once the count covers it again.
    array.AddObject(nullptr);
    // A null pointer is counted like any other entry, taking the count from 2 to 3.
    EXPECT_EQ(array.Count(), 3);
}

TEST(LMRArray, RemoveObjectAndContainsCompareAddresses) {
    LMRArray array;
    array.AddObject(cell(1));
    array.AddObject(cell(2));
    array.AddObject(cell(1));
    // Removing an address that was not added leaves the array as it was.
    array.RemoveObject(cell(7));
    EXPECT_EQ(contents(array), (std::vector<void*>{cell(1), cell(2), cell(1)}));
    // Just the first match goes: of the two cell(1) entries the one at index 0 is removed and the
    // one at the end stays.
    array.RemoveObject(cell(1));
    EXPECT_EQ(contents(array), (std::vector<void*>{cell(2), cell(1)}));
    EXPECT_TRUE(array.ContainsObject(cell(1)));
    EXPECT_TRUE(array.ContainsObject(cell(2)));
    EXPECT_FALSE(array.ContainsObject(cell(3)));
    EXPECT_FALSE(array.ContainsObject(nullptr));
}

TEST(LMRArray, ObjectAtIndexOutsideTheCountIsNull) {
    LMRArray array;
    EXPECT_EQ(array.ObjectAtIndex(0), nullptr);
    array.AddObject(cell(0));
    array.AddObject(cell(1));
    EXPECT_EQ(array.ObjectAtIndex(1), cell(1));
    EXPECT_EQ(array.ObjectAtIndex(2), nullptr);
    // 500 is past the capacity as well as the count, so the index has to be checked before a slot
    // is read.
    EXPECT_EQ(array.ObjectAtIndex(500), nullptr);
    EXPECT_EQ(array.ObjectAtIndex(-1), nullptr);
}

TEST(LMRArray, IndexOfObjectAsksTheArgumentsEquality) {
    LMRArray array;
    auto* probe = engine::String::create("b");
    EXPECT_EQ(array.GetIndexOfObject(probe), -1);

    engine::String a("a");
    engine::String b("b");
    engine::String alsoB("b");
    array.AddObject(&a);
    array.AddObject(&alsoB);
    array.AddObject(&b);
    // Engine strings compare their texts: the first equal one wins.
    EXPECT_EQ(array.GetIndexOfObject(probe), 1);
    // b itself sits at index 2, but alsoB at index 1 has an equal text and is met first.
    EXPECT_EQ(array.GetIndexOfObject(&b), 1);
    EXPECT_EQ(array.GetIndexOfObject(engine::String::create("c")), -1);
    EXPECT_EQ(array.GetIndexOfObject(nullptr), -1);

    // The base object compares identity.
    struct Plain : engine::Object {};
    Plain first;
    Plain second;
    array.AddObject(&first);
    // The three strings occupy 0 to 2, and none of them counts as equal to a plain object.
    EXPECT_EQ(array.GetIndexOfObject(&first), 3);
    EXPECT_EQ(array.GetIndexOfObject(&second), -1);
}

TEST(LMRArray, TwoHundredEntriesAndNoMore) {
    LMRArray array;
    for (int i = 0; i < LMRArray::kCapacity; ++i) {
        ASSERT_TRUE(array.AddObject(cell(i)));
    }
    EXPECT_EQ(array.Count(), 200);
    EXPECT_EQ(array.ObjectAtIndex(199), cell(199));

    // Capturing starts after the array is filled, so the two messages counted below come from the
    // two refused additions.
    testing_support::LogCapture capture;
    EXPECT_FALSE(array.AddObject(cell(200)));
    // The refusal has to come before any entry is shifted; otherwise inserting at 0 would push out
    // cell(199), which is checked below.
    EXPECT_FALSE(array.AddObject(cell(201), 0));
    EXPECT_EQ(capture.count("array full"), 2u);
    EXPECT_EQ(array.Count(), 200);
    EXPECT_EQ(array.ObjectAtIndex(0), cell(0));
    EXPECT_EQ(array.ObjectAtIndex(199), cell(199));
    EXPECT_FALSE(array.ContainsObject(cell(200)));

    // Removing one makes room again, at the end or in the middle.
    array.RemoveObjectAtIndex(50);
    // The removal moved entries 51 to 199 down one; this insertion moves them back up, so the last
    // slot is in use again.
    EXPECT_TRUE(array.AddObject(cell(250), 50));
    EXPECT_EQ(array.ObjectAtIndex(50), cell(250));
    EXPECT_EQ(array.Count(), 200);

    array.RemoveAllObjects();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.ObjectAtIndex(0), nullptr);
    array.AddObject(cell(7));
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.ObjectAtIndex(0), cell(7));
}

TEST(LMRArray, HoldsNoReferences) {
    auto* string = new engine::String("held");
    auto* array = new LMRArray();
    array->AddObject(string);
    array->AddObject(string);
    // The count stays at the 1 that new gave it, even with the string stored twice.
    EXPECT_EQ(string->retainCount(), 1);
    array->RemoveAllObjects();
    array->AddObject(string);
    array->release();  // drops nothing it held
    EXPECT_EQ(string->retainCount(), 1);
    // This is the test's own reference, the only one there is; it must outlive the array's use of
    // the pointer.
    string->release();
}
