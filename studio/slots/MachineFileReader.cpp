/*
 * Reads a whole file as raw bytes and hands its text to the JSON parser; a file that won't open
 * and unparsable text both give null, each with its own message.
 */
#include "studio/slots/MachineFileReader.h"

#include <fstream>
#include <sstream>

#include "LMREngine/Utils/LMRJSONParser.h"

namespace kestrane {

engine::Object* ReadMachineJSONFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    engine::Object* parsed = lumora::LMRJSONParser::ParseData(text.str());
    if (!parsed) {
        error = path + " is not JSON";
    }
    return parsed;
}

}  // namespace kestrane
