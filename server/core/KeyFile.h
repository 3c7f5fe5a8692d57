#pragma once

#include <string>

namespace server {

// A key file's text without its line end; empty, with a line on stderr naming what is then
// refused, when the file holds none.
std::string readKeyFile(const std::string& path, const char* refused);

}  // namespace server
