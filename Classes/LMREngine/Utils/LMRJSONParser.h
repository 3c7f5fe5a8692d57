#pragma once

#include <string>

#include <json/value.h>

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {

// Converts between JSON text and the engine containers the system carries its data in. Every value
// is held as text in an LMRString whose flags say what JSON kind it was; texts stay in their
// JSON-escaped form, so a tree read and written again is valid JSON with its escapes kept.
class LMRJSONParser {
public:
    LMRJSONParser() = delete;

    // A dictionary, an array or an LMRString (belonging to the current frame), or null when the
    // text is not JSON. Comments are accepted; a null value reads as an empty dictionary.
    static engine::Object* ParseData(const std::string& text);
    // The same through jsoncpp's reading and the conversion below, which ParseData leaves the texts
    // to that are not plain JSON (comments, repeated names, numbers past 64 bits, ...).
    static engine::Object* ParseWithJsoncpp(const std::string& text);
    // Compact JSON of a tree of dictionaries, arrays and strings; empty for null.
    static std::string GetJsonString(const engine::Object* object);

    // The held form of a text: the JSON escapes of the text, without quotes.
    static std::string EscapeString(const char* text, std::size_t length);
    static std::string EscapeString(const std::string& text) {
        return EscapeString(text.data(), text.size());
    }
    // The text a held form stands for; a held text that is not a valid escaped form comes back
    // unchanged.
    static std::string UnescapeString(const std::string& held);

    // Reading side, one value at a time. `source` is the text the value was read from; numbers
    // that need their exact digits are taken from it.
    static engine::Object* CheckAndCreateJSON(const Json::Value& value, const std::string& source);
    static engine::Dictionary* CreateDictionary(const Json::Value& value, const std::string& source);
    static engine::Array* CreateArray(const Json::Value& value, const std::string& source);
    static LMRString* CreateObject(const Json::Value& value, const std::string& source);

private:
    static void WriteObject(const engine::Object* object, std::string& out);
    static void WriteDictionary(const engine::Dictionary* dictionary, std::string& out);
    static void WriteArray(const engine::Array* array, std::string& out);
    static void WriteString(const engine::String* string, std::string& out);
};

}  // namespace lumora
