/*
 * Turns Java values into JSON and JSON into one-line text, which append adds to a file in the
 * documents folder. Nothing here locks, so callers that share a file must order their own appends.
 */
#include "app/desktop/JsonLines.h"

#include <cstdio>

#include "engine/files/DocumentsFolder.h"
#include "engine/platform/Log.h"

namespace desktop {

std::string JsonLines::compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

Json::Value JsonLines::valueOf(const engine::JavaValue& value) {
    using Kind = engine::JavaValue::Kind;
    switch (value.kind()) {
        case Kind::Boolean:
            return value.asBoolean();
        case Kind::Int:
            return value.asInt();
        case Kind::Long:
            return Json::Int64(value.asLong());
        case Kind::Float:
            // Widened to double, so 0.1f is kept as about 0.100000001.
            return value.asFloat();
        case Kind::Double:
            return value.asDouble();
        case Kind::TextArray: {
            Json::Value texts(Json::arrayValue);
            for (const std::string& text : value.asTextArray()) texts.append(text);
            return texts;
        }
        case Kind::Text:
            return value.asText();
        // A void value has no JSON kind of its own and becomes null.
        case Kind::Void:
            break;
    }
    return Json::Value();
}

bool JsonLines::append(const char* documentsFile, const Json::Value& line, const char* tag) {
    const std::string text = compact(line) + "\n";
    const std::string path = engine::DocumentsFolder::resolve(documentsFile, tag);
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "ae");
    const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose is tested before written, so an opened file is closed even after a short write. It
    // also flushes the buffer, so a full disk may show up first in its result.
    if (!file || std::fclose(file) != 0 || !written) {
        engine::log(engine::LogPriority::Error, tag, "cannot append to %s", documentsFile);
        return false;
    }
    return true;
}

}  // namespace desktop
