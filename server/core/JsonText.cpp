/*
 * Wraps jsoncpp with one fixed set of reading and writing rules. parseJson reads a whole text and
 * reports failure by its return value, hasOnlyUtf8Texts walks a parsed value, and writeJson makes
 * the one-line form. The nesting limit set for the reader also bounds the recursion of that walk.
 */
#include "server/core/JsonText.h"

#include <memory>

#include "server/core/Utf8Text.h"

namespace server {

namespace {

constexpr int kMaxNesting = 64;

}  // namespace

bool parseJson(const std::string& text, Json::Value& out, std::string* error) {
    Json::CharReaderBuilder builder;
    // Comments are not kept. Text after the document makes the parse fail, so "{} x" is refused,
    // while a repeated member name is accepted and its last value wins.
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxNesting;
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Parsed into a local value, so out keeps its old content when the text is refused.
    Json::Value parsed;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    } catch (const std::exception& e) {
        // jsoncpp throws when the nesting limit is reached.
        errors = e.what();
        ok = false;
    }
    if (!ok) {
        if (error) {
            *error = errors;
        }
        return false;
    }
    out = std::move(parsed);
    return true;
}

bool hasOnlyUtf8Texts(const Json::Value& value) {
    // Parsed values nest at most kMaxNesting deep, so the recursion is bounded.
    switch (value.type()) {
        case Json::stringValue: {
            // The begin and end pointers carry the length, so a zero byte inside the text does not
            // cut the check short.
            const char* begin = nullptr;
            const char* end = nullptr;
            return value.getString(&begin, &end) && isValidUtf8(std::string_view(begin, end - begin));
        }
        case Json::arrayValue:
            for (const Json::Value& item : value) {
                if (!hasOnlyUtf8Texts(item)) {
                    return false;
                }
            }
            return true;
        case Json::objectValue:
            // Member names are checked as well as values, since a name is text too.
            for (auto it = value.begin(); it != value.end(); ++it) {
                const char* end = nullptr;
                const char* name = it.memberName(&end);
                if (!isValidUtf8(std::string_view(name, end - name)) || !hasOnlyUtf8Texts(*it)) {
                    return false;
                }
            }
            return true;
        default:
            return true;
    }
}

std::string writeJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

const char* jsonTypeName(const Json::Value& value) {
    switch (value.type()) {
        case Json::nullValue:
            return "null";
        case Json::booleanValue:
            return "boolean";
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
            return "number";
        case Json::stringValue:
            return "string";
        case Json::arrayValue:
            return "array";
        case Json::objectValue:
            return "object";
    }
    // Each jsoncpp type has its case above; this return covers a value outside the enum.
    return "null";
}

}  // namespace server
