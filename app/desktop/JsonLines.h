#pragma once

#include <json/json.h>

#include <string>

#include "engine/java/JavaValue.h"

namespace desktop {

// The JSON the desktop stand-ins keep in their documents files: compact text, Java arguments as
// JSON values, and logs of one object a line.
class JsonLines {
public:
    JsonLines() = delete;

    // One line, without indentation; texts in UTF-8 as they are.
    static std::string compact(const Json::Value& value);
    // A boolean, number, text or array of texts as the same JSON kind.
    static Json::Value valueOf(const engine::JavaValue& value);
    // Appends the object as one line to the documents file; false, with a log line, when it cannot.
    static bool append(const char* documentsFile, const Json::Value& line, const char* tag);
};

}  // namespace desktop
