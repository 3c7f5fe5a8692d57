/*
 * Keeps a user's data by key as typed strings and containers, and moves single values between that
 * form and C++ fields. The parameters dictionary is the known state: InitWithDictionary merges a
 * loaded record into it, the readers fill fields from a given dictionary, and the change tests
 * compare fields with the parameters and put what differs into the modified dictionary. Numbers
 * can also travel as differences, which the offset writers take against the parameters and
 * UpdateOffsetUserDataDict adds to them later. All these comparisons and differences rest on the
 * parameters, so changing those too early hides a change.
 */
#include "studio/services/userdata/KEUserData.h"

#include <algorithm>
#include <limits>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/String.h"
#include "studio/services/common/TextNumbers.h"

namespace kestrane {

using lumora::LMRJSONParser;
using lumora::LMRString;

namespace {

// A copy owned by the caller; an object that cannot copy itself is shared instead.
engine::Object* ownedCopy(const engine::Object* value) {
    // On both paths the caller ends up with one reference to release. A shared object is not
    // isolated, though: a later change to it shows in both places.
    if (engine::Object* copy = value->copy()) {
        return copy;
    }
    auto* shared = const_cast<engine::Object*>(value);
    shared->retain();
    return shared;
}

// The dictionary keeps its own reference to the copy, so the one from ownedCopy is released after
// storing.
void storeCopy(engine::Dictionary* target, const engine::Object* value, const std::string& key) {
    engine::Object* copy = ownedCopy(value);
    target->setObject(copy, key);
    copy->release();
}

// Balances come from the server; a difference or sum beyond the type stops at its limit.
template <typename Integer>
Integer saturatedDifference(Integer value, Integer known) {
    Integer result;
    // The builtin reports overflow without the undefined behaviour of a plain signed subtraction.
    // A value of zero or more can only run over the top, a negative one only under the bottom: as
    // int, 2147483647 - (-1) gives 2147483647, and -2147483648 - 1 gives -2147483648.
    if (__builtin_sub_overflow(value, known, &result)) {
        return value < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
    }
    return result;
}

template <typename Integer>
Integer saturatedSum(Integer a, Integer b) {
    Integer result;
    // A sum overflows only when both numbers have the same sign, so the sign of a is enough to
    // choose the limit.
    if (__builtin_add_overflow(a, b, &result)) {
        return a < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
    }
    return result;
}

}  // namespace

// All three dictionaries exist from the start, each with one reference owned by this object, which
// the destructor gives up.
KEUserData::KEUserData()
    : modifiedDict_(new engine::Dictionary()),
      offsetDict_(new engine::Dictionary()),
      parameters_(new engine::Dictionary()) {}

KEUserData::~KEUserData() {
    engine::assignRetained(modifiedDict_, nullptr);
    engine::assignRetained(offsetDict_, nullptr);
    engine::assignRetained(parameters_, nullptr);
}

void KEUserData::setModifiedDict(engine::Dictionary* dictionary) {
    engine::assignRetained(modifiedDict_, dictionary);
}

void KEUserData::setOffsetDict(engine::Dictionary* dictionary) {
    engine::assignRetained(offsetDict_, dictionary);
}

void KEUserData::setParameters(engine::Dictionary* dictionary) {
    engine::assignRetained(parameters_, dictionary);
}

// A null dictionary, a missing key and a value that is not a string all give an empty text, so the
// callers cannot tell these cases apart.
std::string KEUserData::storedText(const engine::Dictionary* dictionary, const std::string& key) {
    const auto* string =
        dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
    return string ? string->text() : std::string();
}

void KEUserData::InitWithDictionary(engine::Dictionary* record) {
    if (!record) {
        return;
    }
    // A record without firstName is treated as that of a fresh user. The blobVersion of 0 is put
    // into the caller's own record, and before the merge below, so that the parameters receive it
    // too.
    if (!record->hasKey("firstName")) {
        lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
        settings->setBool(true, "isFreshUser");
        settings->synchronize();
        record->setObject(LMRString::createWithInt(0), "blobVersion");
    }
    UpdateParameterDict(record);
    // Lets the next InitUserData run SetDefaultVariables again for the new record. A null record
    // has returned earlier and leaves the flag as it was.
    initialised_ = false;
}

// Repeated calls do nothing until InitWithDictionary has taken another record.
void KEUserData::InitUserData() {
    if (initialised_) {
        return;
    }
    SetDefaultVariables(getParameters());
    initialised_ = true;
}

void KEUserData::UpdateParameterDict(const engine::Dictionary* dictionary) {
    UpdateDictionary(dictionary, getParameters());
}

void KEUserData::UpdateDictionary(const engine::Dictionary* source, engine::Dictionary* target) {
    // Updating a dictionary from itself would store into it while the loop is still walking it.
    if (!source || !target || source == target) {
        return;
    }
    // This merges: keys found only in the target stay, and those in both take the source's value.
    for (const engine::Dictionary::Entry& entry : *source) {
        storeCopy(target, entry.value, entry.key);
    }
}

void KEUserData::UpdateArray(const engine::Array* source, engine::Array* target) {
    // The test for the same array has to come before the clearing, which would otherwise empty the
    // source as well.
    if (!target || source == target) {
        return;
    }
    // Unlike UpdateDictionary, this replaces the whole content, so a null source leaves the target
    // empty.
    target->removeAllObjects();
    if (!source) {
        return;
    }
    for (const engine::Object* element : *source) {
        engine::Object* copy = ownedCopy(element);
        target->addObject(copy);
        copy->release();
    }
}

// Readers.

void KEUserData::SetUserDataVariable(bool& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    // The readers for plain values assign even when the key is missing: the field then gets what
    // the conversion makes of an empty text, not its earlier value.
    field = textIsTrue(storedText(dictionary, key));
}

void KEUserData::SetUserDataVariable(int& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    field = leadingInt(storedText(dictionary, key));
}

void KEUserData::SetUserDataVariable(float& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    // Parsed as double and then narrowed, the same steps as in the float change test, so a field
    // just read from the parameters compares equal there.
    field = static_cast<float>(leadingDouble(storedText(dictionary, key)));
}

void KEUserData::SetUserDataVariable(double& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    field = leadingDouble(storedText(dictionary, key));
}

void KEUserData::SetUserDataVariable(long long& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    field = leadingLongLong(storedText(dictionary, key));
}

void KEUserData::SetUserDataVariable(std::string& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    field = storedText(dictionary, key);
}

void KEUserData::SetUserDataVariable(engine::Dictionary*& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    // A null field receives a new dictionary, and its reference belongs to whoever owns the field.
    if (!field) {
        field = new engine::Dictionary();
    }
    // A value of another kind is outside the record; the field keeps what it holds.
    const auto* stored =
        dictionary ? dynamic_cast<const engine::Dictionary*>(dictionary->objectForKey(key)) : nullptr;
    // Because this merges, a missing key changes nothing, and an entry that has gone from the
    // record stays in the field.
    UpdateDictionary(stored, field);
}

void KEUserData::SetUserDataVariable(engine::Array*& field, const std::string& key,
                                     const engine::Dictionary* dictionary) {
    if (!field) {
        field = new engine::Array();
    }
    const engine::Object* found = dictionary ? dictionary->objectForKey(key) : nullptr;
    const auto* stored = dynamic_cast<const engine::Array*>(found);
    // A value of another kind leaves the array alone, while a missing key goes on with null and
    // empties it.
    if (found && !stored) {
        return;
    }
    UpdateArray(stored, field);
}

// Defaults.

void KEUserData::SetDefaultUserDataVariable(bool value, const std::string& key) {
    // No existing value is looked for, so a default replaces whatever the parameters hold under
    // the key. Whether one is wanted must be settled before the call.
    getParameters()->setObject(LMRString::createWithBool(value), key);
}

void KEUserData::SetDefaultUserDataVariable(int value, const std::string& key) {
    getParameters()->setObject(LMRString::createWithInt(value), key);
}

void KEUserData::SetDefaultUserDataVariable(float value, const std::string& key) {
    getParameters()->setObject(LMRString::createWithFloat(value), key);
}

void KEUserData::SetDefaultUserDataVariable(double value, const std::string& key) {
    getParameters()->setObject(LMRString::createWithDouble(value), key);
}

void KEUserData::SetDefaultUserDataVariable(long long value, const std::string& key) {
    getParameters()->setObject(LMRString::createWithLongLong(value), key);
}

void KEUserData::SetDefaultUserDataVariable(const std::string& value, const std::string& key) {
    getParameters()->setObject(LMRString::createWithString(value), key);
}

void KEUserData::SetDefaultUserDataVariable(engine::Dictionary* value, const std::string& key) {
    // The container is handed over itself, without the copy that SetUserDataDict makes.
    getParameters()->setObject(value, key);
}

void KEUserData::SetDefaultUserDataVariable(engine::Array* value, const std::string& key) {
    getParameters()->setObject(value, key);
}

// Writers.

void KEUserData::SetUserDataDict(bool value, const std::string& key, engine::Dictionary* dictionary) {
    // The writers store the value without comparing it with the parameters, so unchanged values
    // are written too. The dictionary must not be null.
    dictionary->setObject(LMRString::createWithBool(value), key);
}

void KEUserData::SetUserDataDict(int value, const std::string& key, engine::Dictionary* dictionary) {
    dictionary->setObject(LMRString::createWithInt(value), key);
}

void KEUserData::SetUserDataDict(double value, const std::string& key, engine::Dictionary* dictionary) {
    dictionary->setObject(LMRString::createWithDouble(value), key);
}

void KEUserData::SetUserDataDict(long long value, const std::string& key, engine::Dictionary* dictionary) {
    dictionary->setObject(LMRString::createWithLongLong(value), key);
}

void KEUserData::SetUserDataDict(float value, const std::string& key, engine::Dictionary* dictionary) {
    dictionary->setObject(LMRString::createWithFloat(value), key);
}

void KEUserData::SetUserDataDict(const std::string& value, const std::string& key,
                                 engine::Dictionary* dictionary) {
    dictionary->setObject(LMRString::createWithString(value), key);
}

void KEUserData::SetUserDataDict(const engine::Object* value, const std::string& key,
                                 engine::Dictionary* dictionary) {
    // Null writes nothing, so an older entry under the key stays. Otherwise a copy is stored,
    // which keeps later changes to the caller's container out of the dictionary wherever the
    // object can be copied.
    if (value) {
        storeCopy(dictionary, value, key);
    }
}

// Offsets.

void KEUserData::SetOffsetUserDataDict(int value, const std::string& key, engine::Dictionary* dictionary) {
    // Stores the distance from the known value: with 100 in the parameters, 130 is written as 30
    // and 80 as -20. The parameters stay at 100 until UpdateOffsetUserDataDict applies the offset;
    // a second call before that measures from 100 again.
    dictionary->setObject(
        LMRString::createWithInt(saturatedDifference(value, leadingInt(storedText(getParameters(), key)))),
        key);
}

void KEUserData::SetOffsetUserDataDict(double value, const std::string& key, engine::Dictionary* dictionary) {
    dictionary->setObject(
        LMRString::createWithDouble(value - leadingDouble(storedText(getParameters(), key))), key);
}

void KEUserData::SetOffsetUserDataDict(long long value, const std::string& key,
                                       engine::Dictionary* dictionary) {
    dictionary->setObject(LMRString::createWithLongLong(
                              saturatedDifference(value, leadingLongLong(storedText(getParameters(), key)))),
                          key);
}

void KEUserData::SetOffsetUserDataDict(float value, const std::string& key, engine::Dictionary* dictionary) {
    // The known value is narrowed before subtracting, so a field read from the same text gives a
    // difference of exactly 0 instead of a rounding remainder.
    const float known = static_cast<float>(leadingDouble(storedText(getParameters(), key)));
    dictionary->setObject(LMRString::createWithFloat(value - known), key);
}

// The unnamed first argument only selects the overload by its type; its value is not read. An
// offset of 30 on a known 100 leaves 130 in the parameters, and applying the same dictionary twice
// would count it twice.
void KEUserData::UpdateOffsetUserDataDict(int, const std::string& key, const engine::Dictionary* dictionary) {
    const int sum =
        saturatedSum(leadingInt(storedText(getParameters(), key)), leadingInt(storedText(dictionary, key)));
    getParameters()->setObject(LMRString::createWithInt(sum), key);
}

void KEUserData::UpdateOffsetUserDataDict(double, const std::string& key,
                                          const engine::Dictionary* dictionary) {
    const double sum =
        leadingDouble(storedText(getParameters(), key)) + leadingDouble(storedText(dictionary, key));
    getParameters()->setObject(LMRString::createWithDouble(sum), key);
}

void KEUserData::UpdateOffsetUserDataDict(long long, const std::string& key,
                                          const engine::Dictionary* dictionary) {
    const long long sum = saturatedSum(leadingLongLong(storedText(getParameters(), key)),
                                       leadingLongLong(storedText(dictionary, key)));
    getParameters()->setObject(LMRString::createWithLongLong(sum), key);
}

void KEUserData::UpdateOffsetUserDataDict(float, const std::string& key,
                                          const engine::Dictionary* dictionary) {
    const float sum = static_cast<float>(leadingDouble(storedText(getParameters(), key))) +
                      static_cast<float>(leadingDouble(storedText(dictionary, key)));
    getParameters()->setObject(LMRString::createWithFloat(sum), key);
}

// Moves a balance onto a new server value without losing what was gained or spent locally. With
// value 130, 20 withdrawn, 100 known and 500 from the server, the value becomes 110, then 500 +
// (110 - 100) = 510, and the parameters take 500.
void KEUserData::RebaseBalance(long long& value, const std::string& key, const engine::Dictionary* withdrawn,
                               const engine::Dictionary* record) {
    if (withdrawn) {
        // The withdrawn amount has to leave the value first; otherwise the difference taken below
        // would carry it over to the server's balance.
        value = std::max(0LL, saturatedDifference(value, leadingLongLong(storedText(withdrawn, key))));
    }
    // A record with no text under the key leaves both the value and the parameters without a new
    // base.
    if (record && !storedText(record, key).empty()) {
        const long long known = leadingLongLong(storedText(getParameters(), key));
        const long long server = leadingLongLong(storedText(record, key));
        // The local difference may be negative and larger than the server's balance: value 50,
        // known 100 and server 30 would give -20, which is held at 0. The parameters are replaced
        // only after the old known value has been used.
        value = std::max(0LL, saturatedSum(server, saturatedDifference(value, known)));
        getParameters()->setObject(LMRString::createWithLongLong(server), key);
    }
}

void KEUserData::RebaseBalance(int& value, const std::string& key, const engine::Dictionary* withdrawn,
                               const engine::Dictionary* record) {
    // Working in long long lets the wider overload do the arithmetic, beyond the range of int
    // where needed.
    long long wide = value;
    RebaseBalance(wide, key, withdrawn, record);
    // Only the upper limit needs a test: the wide value is either the int passed in or has been
    // raised to at least 0.
    value = static_cast<int>(std::min<long long>(wide, std::numeric_limits<int>::max()));
}

// Change tests.

void KEUserData::CheckAndSetModifiedDictionary(bool value, const std::string& key) {
    // The change tests compare parsed values, not their texts, so two spellings of the same value
    // do not count as a change. They leave the parameters alone, so a difference is found again on
    // each call until the parameters catch up.
    if (textIsTrue(storedText(getParameters(), key)) != value) {
        getModifiedDict()->setObject(LMRString::createWithBool(value), key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(int value, const std::string& key) {
    if (leadingInt(storedText(getParameters(), key)) != value) {
        getModifiedDict()->setObject(LMRString::createWithInt(value), key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(double value, const std::string& key) {
    if (leadingDouble(storedText(getParameters(), key)) != value) {
        getModifiedDict()->setObject(LMRString::createWithDouble(value), key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(long long value, const std::string& key) {
    if (leadingLongLong(storedText(getParameters(), key)) != value) {
        getModifiedDict()->setObject(LMRString::createWithLongLong(value), key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(float value, const std::string& key) {
    // Without the narrowing, a stored 0.1 read as double would differ from the float 0.1, and an
    // untouched field would be reported as changed every time.
    if (static_cast<float>(leadingDouble(storedText(getParameters(), key))) != value) {
        getModifiedDict()->setObject(LMRString::createWithFloat(value), key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(const std::string& value, const std::string& key) {
    // A missing key reads as empty text, so an empty value is not recorded for a key the
    // parameters lack.
    if (storedText(getParameters(), key) != value) {
        getModifiedDict()->setObject(LMRString::createWithString(value), key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(engine::Array* value, const std::string& key) {
    if (!value) {
        return;
    }
    // Compared by their JSON texts, since equal arrays are usually different objects. The order of
    // the elements counts: [1,2] and [2,1] differ.
    if (LMRJSONParser::GetJsonString(value) !=
        LMRJSONParser::GetJsonString(getParameters()->objectForKey(key))) {
        getModifiedDict()->setObject(value, key);
    }
}

void KEUserData::CheckAndSetModifiedDictionary(engine::Dictionary* value, const std::string& key) {
    if (!value) {
        return;
    }
    // Through JSON and back, so that its values carry the flags the server's copy will have.
    auto* normalised =
        dynamic_cast<engine::Dictionary*>(LMRJSONParser::ParseData(LMRJSONParser::GetJsonString(value)));
    // When the JSON does not read back as a dictionary, the caller's own object is compared and
    // stored instead.
    if (!normalised) {
        normalised = value;
    }
    // The normalised form is used for the comparison and is also what gets recorded, so both rest
    // on the same flags.
    if (LMRJSONParser::GetJsonString(normalised) !=
        LMRJSONParser::GetJsonString(getParameters()->objectForKey(key))) {
        getModifiedDict()->setObject(normalised, key);
    }
}

}  // namespace kestrane
