#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace kestrane {

// Converts the player record (a flat dictionary of typed framework strings, arrays and dictionaries)
// to and from the game server's attribute form, where each attribute is {"S": text} or {"N": text},
// wrapped in {"Value": ...} in updates. Arrays, dictionaries and booleans travel under the key
// followed by "_", containers as their JSON text. Returned dictionaries belong to the current frame.
class KEDynamoDBParser {
public:
    KEDynamoDBParser() = delete;

    // Record -> attribute form with the "Value" wrapper; empty for null.
    static engine::Dictionary* encode(const engine::Dictionary* record);
    // Attribute form without the wrapper (a "User.getData" item) -> record; empty for null.
    static engine::Dictionary* decode(const engine::Dictionary* item);
    // Attribute form with the wrapper (the replies of saves) -> record; empty for null.
    static engine::Dictionary* decodeWithValue(const engine::Dictionary* item);

    // The JSON text of a container, escaped as the body of a JSON string.
    static std::string getStringOfObject(const engine::Object* object);
    // The container (or typed string) whose JSON text the escaped text holds; null when the text is
    // not an escaped JSON text.
    static engine::Object* getObjectOfString(const std::string& text);
    static engine::Object* getObjectOfString(const engine::String* string);

    // The text as the body of a JSON string: unchanged when it already is one (the form the JSON
    // reader holds texts in), escaped otherwise.
    static std::string HeldForm(const std::string& text);

private:
    static void decodeMember(engine::Dictionary* record, const std::string& name, const std::string& tag,
                             engine::Object* value);
};

}  // namespace kestrane
