#include "server/core/JsonText.h"

#include <memory>

namespace server {

namespace {

constexpr int kMaxNesting = 64;

}  // namespace

bool parseJson(const std::string& text, Json::Value& out, std::string* error) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxNesting;
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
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
    return "null";
}

}  // namespace server
