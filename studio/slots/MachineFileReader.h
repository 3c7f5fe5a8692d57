#pragma once

#include <string>

namespace engine {
class Object;
}

namespace kestrane {

// Reads a machine file of the documents folder as JSON into engine containers (dictionaries, arrays,
// typed framework strings). Null when the file is missing or is not JSON; the reason goes to error.
// The result belongs to the current frame.
engine::Object* ReadMachineJSONFile(const std::string& path, std::string& error);

}  // namespace kestrane
