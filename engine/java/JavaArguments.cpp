/*
 * Turns engine containers into the JavaValue text arrays that a Java call takes. Both conversions
 * copy the texts, so the results hold no pointer into the container.
 */
#include "engine/java/JavaArguments.h"

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace engine {
namespace {

// dynamic_cast gives null for a null pointer as well as for another type, so a null element also
// reads as an empty text.
std::string textOf(const Object* object) {
    const auto* string = dynamic_cast<const String*>(object);
    return string != nullptr ? string->text() : std::string();
}

}  // namespace

JavaValue JavaArguments::textArray(const Array* strings) {
    std::vector<std::string> texts;
    if (strings != nullptr) {
        texts.reserve(strings->count());
        for (const Object* element : *strings) texts.push_back(textOf(element));
    }
    return JavaValue::textArray(std::move(texts));
}

std::pair<JavaValue, JavaValue> JavaArguments::keysAndValues(const Dictionary* dictionary) {
    std::vector<std::string> keys;
    std::vector<std::string> values;
    if (dictionary != nullptr) {
        keys.reserve(dictionary->count());
        values.reserve(dictionary->count());
        // Key and value are pushed in the same step, so keys[i] belongs to values[i]; an entry b
        // holding an array gives "b" and "".
        for (const Dictionary::Entry& entry : *dictionary) {
            keys.push_back(entry.key);
            values.push_back(textOf(entry.value));
        }
    }
    return {JavaValue::textArray(std::move(keys)), JavaValue::textArray(std::move(values))};
}

}  // namespace engine
