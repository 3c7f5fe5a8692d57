#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace oxb {

// The game's copy of the attribute-form converter: the same conversions as
// kestrane::KEDynamoDBParser, except that encode and decode hand their dictionaries to the caller,
// who releases them.
class DynamoDBParser {
public:
    DynamoDBParser() = delete;

    static engine::Dictionary* encode(const engine::Dictionary* record);
    static engine::Dictionary* decode(const engine::Dictionary* item);
    static std::string getStringOfObject(const engine::Object* object);
    static engine::Object* getObjectOfString(const std::string& text);
};

}  // namespace oxb
