#include "studio/services/userdata/KEDynamoDBParser.h"

#include <memory>

#include <json/reader.h>
#include <json/writer.h>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/platform/Log.h"

namespace kestrane {

using lumora::LMRJSONParser;
using lumora::LMRString;

namespace {

constexpr const char* kTag = "KEDynamoDBParser";

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Tells whether the text could stand between two JSON quotes as it is: no bare quote, no byte
// below 0x20, and no escape unknown to JSON. An empty text passes, and bytes from 0x80 up are
// accepted without a check of their encoding.
bool isJsonStringBody(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == '"') {
            return false;
        }
        if (byte != '\\') {
            continue;
        }
        // Moves onto the escaped character, so that the loop does not judge an escaped quote or
        // backslash a second time. A backslash at the very end escapes nothing and fails.
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u':
                if (i + 4 >= text.size()) {
                    return false;
                }
                for (std::size_t k = 1; k <= 4; ++k) {
                    if (!isHex(text[i + k])) {
                        return false;
                    }
                }
                i += 4;
                break;
            default:
                return false;
        }
    }
    return true;
}

const LMRString* asText(const engine::Object* object) {
    const auto* typed = dynamic_cast<const LMRString*>(object);
    return typed && typed->isString() && !typed->isBool() ? typed : nullptr;
}

// Searches depth first and stops at the first text that is not a valid string body; a single one
// makes jsonOf work on a copy.
bool holdsRawText(const engine::Object* object) {
    if (const LMRString* text = asText(object)) {
        return !isJsonStringBody(text->text());
    }
    if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        for (const engine::Dictionary::Entry& entry : *dictionary) {
            if (holdsRawText(entry.value)) {
                return true;
            }
        }
    } else if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
        for (const engine::Object* element : *array) {
            if (holdsRawText(element)) {
                return true;
            }
        }
    }
    return false;
}

// A copy of the tree (owned by the caller) whose texts are all in held form.
engine::Object* heldCopy(const engine::Object* object) {
    // The text is changed on a copy because the original belongs to the caller's record, which has
    // to stay as it was.
    if (const LMRString* text = asText(object)) {
        auto* copy = static_cast<LMRString*>(text->copy());
        copy->setText(KEDynamoDBParser::HeldForm(text->text()));
        return copy;
    }
    if (const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object)) {
        auto* copy = new engine::Dictionary();
        for (const engine::Dictionary::Entry& entry : *dictionary) {
            engine::Object* value = heldCopy(entry.value);
            copy->setObject(value, entry.key);
            // The dictionary holds its own reference, so the one returned by heldCopy is given up
            // here; without this every value would leak.
            value->release();
        }
        return copy;
    }
    if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
        auto* copy = new engine::Array();
        for (const engine::Object* element : *array) {
            engine::Object* value = heldCopy(element);
            copy->addObject(value);
            value->release();
        }
        return copy;
    }
    // Numbers and booleans are written bare; share them.
    auto* shared = const_cast<engine::Object*>(object);
    // The extra reference lets the caller release a shared value exactly like a fresh copy.
    shared->retain();
    return shared;
}

std::string jsonOf(const engine::Object* object) {
    // A tree whose texts are all in held form is written directly, which saves copying it.
    if (!holdsRawText(object)) {
        return LMRJSONParser::GetJsonString(object);
    }
    engine::Object* copy = heldCopy(object);
    std::string json = LMRJSONParser::GetJsonString(copy);
    copy->release();
    return json;
}

// The text of an escaped JSON string body, unescaped once; false when it is not one.
bool unescapeOnce(const std::string& body, std::string& text) {
    static const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string quoted = "\"" + body + "\"";
    Json::Value value;
    std::string errors;
    // The body check comes first because a bare quote would end the literal early, and the reader
    // could then accept the front part alone as the value.
    if (!isJsonStringBody(body) ||
        !reader->parse(quoted.data(), quoted.data() + quoted.size(), &value, &errors) || !value.isString()) {
        return false;
    }
    text = value.asString();
    return true;
}

// Builds {"Value": {tag: text}}. The caller owns the result and releases it once it is stored.
engine::Dictionary* attribute(const std::string& tag, const std::string& text) {
    auto* tagged = new engine::Dictionary();
    tagged->setObject(LMRString::createWithString(text), tag);
    auto* wrapped = new engine::Dictionary();
    wrapped->setObject(tagged, "Value");
    tagged->release();
    return wrapped;
}

bool endsWithMarker(const std::string& name) {
    return !name.empty() && name.back() == '_';
}

}  // namespace

// A second call does not escape again: a"b becomes a\"b, which is a valid body and comes back
// unchanged. The form alone decides, so a text holding a backslash followed by n counts as escaped
// already.
std::string KEDynamoDBParser::HeldForm(const std::string& text) {
    return isJsonStringBody(text) ? text : LMRJSONParser::EscapeString(text);
}

engine::Dictionary* KEDynamoDBParser::encode(const engine::Dictionary* record) {
    engine::Dictionary* result = engine::Dictionary::create();
    if (!record) {
        return result;
    }
    for (const engine::Dictionary::Entry& entry : *record) {
        const engine::Object* value = entry.value;
        std::string name = entry.key;
        std::string tag = "S";
        std::string text;
        if (dynamic_cast<const engine::Array*>(value) || dynamic_cast<const engine::Dictionary*>(value)) {
            name += "_";
            text = getStringOfObject(value);
        } else if (const auto* string = dynamic_cast<const engine::String*>(value)) {
            const auto* typed = dynamic_cast<const LMRString*>(string);
            // Booleans are tested ahead of texts, since they need the marked key and travel as a
            // word under S.
            if (typed && typed->isBool()) {
                name += "_";
                text = typed->boolValue() ? "true" : "false";
            } else if (typed && typed->isString()) {
                // An empty text travels as the word null, which decodeMember turns back into an
                // empty text.
                text = typed->text().empty() ? "null" : HeldForm(typed->text());
            } else {
                // Whatever string is left, a plain engine::String included, goes out as a number
                // with its text unchanged.
                tag = "N";
                text = string->text();
            }
        } else {
            continue;
        }
        engine::Dictionary* wrapped = attribute(tag, text);
        result->setObject(wrapped, name);
        wrapped->release();
    }
    return result;
}

void KEDynamoDBParser::decodeMember(engine::Dictionary* record, const std::string& name,
                                    const std::string& tag, engine::Object* value) {
    if (!value || (tag != "S" && tag != "N")) {
        return;
    }
    // Numbers keep their key as it is, even one ending in the marker.
    if (tag == "N") {
        record->setObject(value, name);
        return;
    }
    const auto* string = dynamic_cast<const engine::String*>(value);
    const std::string text = string ? string->text() : std::string();
    const bool marked = endsWithMarker(name);
    const std::string key = marked ? name.substr(0, name.size() - 1) : name;
    if (string && text == "null") {
        record->setObject(LMRString::createWithString(""), key);
        return;
    }
    // Escaping leaves [ and { alone, so the first character tells a container from a marked
    // boolean. With [1,2] under flags_ the record gets an array under flags; with true under
    // sound_ the value falls through and is stored unparsed under sound.
    if (marked && string && (text.rfind('[', 0) == 0 || text.rfind('{', 0) == 0)) {
        engine::Object* container = getObjectOfString(text);
        if (!container) {
            // Skipping keeps the rest of the record; the key reads as missing.
            engine::log(engine::LogPriority::Error, kTag, "attribute %s holds no JSON text; skipped",
                        name.c_str());
            return;
        }
        record->setObject(container, key);
        return;
    }
    record->setObject(value, key);
}

engine::Dictionary* KEDynamoDBParser::decode(const engine::Dictionary* item) {
    engine::Dictionary* record = engine::Dictionary::create();
    if (!item) {
        return record;
    }
    for (const engine::Dictionary::Entry& entry : *item) {
        const auto* tags = dynamic_cast<const engine::Dictionary*>(entry.value);
        if (!tags) {
            continue;
        }
        for (const engine::Dictionary::Entry& tagged : *tags) {
            decodeMember(record, entry.key, tagged.key, tagged.value);
        }
    }
    return record;
}

engine::Dictionary* KEDynamoDBParser::decodeWithValue(const engine::Dictionary* item) {
    engine::Dictionary* record = engine::Dictionary::create();
    if (!item) {
        return record;
    }
    for (const engine::Dictionary::Entry& entry : *item) {
        const auto* members = dynamic_cast<const engine::Dictionary*>(entry.value);
        if (!members) {
            continue;
        }
        // One level deeper than decode. The wrapper's key is not compared, so each dictionary
        // found under the attribute is read as a set of tags.
        for (const engine::Dictionary::Entry& member : *members) {
            const auto* tags = dynamic_cast<const engine::Dictionary*>(member.value);
            if (!tags) {
                continue;
            }
            for (const engine::Dictionary::Entry& tagged : *tags) {
                decodeMember(record, entry.key, tagged.key, tagged.value);
            }
        }
    }
    return record;
}

std::string KEDynamoDBParser::getStringOfObject(const engine::Object* object) {
    // The library call escapes the JSON and adds quotes around it, and cutting the first and last
    // character leaves the body. {"a":1} becomes {\"a\":1}.
    const std::string quoted = Json::valueToQuotedString(jsonOf(object).c_str());
    return quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
}

engine::Object* KEDynamoDBParser::getObjectOfString(const std::string& text) {
    std::string json;
    // Only the outer level of escaping goes here; escapes within the container's own texts are
    // left for ParseData.
    if (!unescapeOnce(text, json)) {
        return nullptr;
    }
    return LMRJSONParser::ParseData(json);
}

engine::Object* KEDynamoDBParser::getObjectOfString(const engine::String* string) {
    return string ? getObjectOfString(string->text()) : nullptr;
}

}  // namespace kestrane
