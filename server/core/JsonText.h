#pragma once

#include <json/json.h>

#include <string>

namespace server {

// JSON in and out of the server. Input comes from clients and data files, so parsing is strict about
// depth: a deeply nested document from outside must not exhaust the stack.
bool parseJson(const std::string& text, Json::Value& out, std::string* error = nullptr);

// True when every text and member name in the value is well-formed UTF-8.
bool hasOnlyUtf8Texts(const Json::Value& value);

// Compact text: no spaces, no trailing line feed.
std::string writeJson(const Json::Value& value);

// The name of a value's JSON type as the request log reports it: "null", "boolean", "number",
// "string", "array" or "object".
const char* jsonTypeName(const Json::Value& value);

}  // namespace server
