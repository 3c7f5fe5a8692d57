#include "studio/slots/MachineFileReader.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace kestrane {

namespace {

// Same tree as the framework's JSON reader: numbers and texts as typed framework strings.
engine::Object* convert(const Json::Value& value) {
    if (value.isObject() || value.isNull()) {
        engine::Dictionary* dictionary = engine::Dictionary::create();
        for (const std::string& name : value.getMemberNames()) {
            dictionary->setObject(convert(value[name]), name);
        }
        return dictionary;
    }
    if (value.isArray()) {
        engine::Array* array = engine::Array::createWithCapacity(value.size());
        for (const Json::Value& element : value) {
            array->addObject(convert(element));
        }
        return array;
    }
    if (value.isBool()) {
        return lumora::LMRString::createWithBool(value.asBool());
    }
    if (value.isInt()) {
        return lumora::LMRString::createWithInt(value.asInt());
    }
    if (value.isUInt()) {
        return lumora::LMRString::createWithUInt(value.asUInt());
    }
    if (value.isNumeric()) {
        return lumora::LMRString::createWithDouble(value.asDouble());
    }
    std::string quoted = Json::valueToQuotedString(value.asCString());
    return lumora::LMRString::createWithString(quoted.substr(1, quoted.size() - 2))->setAsString();
}

}  // namespace

engine::Object* ReadMachineJSONFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const std::string contents = text.str();
    Json::Value root;
    std::string problems;
    if (!reader->parse(contents.data(), contents.data() + contents.size(), &root, &problems)) {
        error = path + " is not JSON";
        return nullptr;
    }
    return convert(root);
}

}  // namespace kestrane
