#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Writes a zip archive with minizip: each entry a name and its bytes, in order (a name ending with
// "/" is a folder entry). Deflated unless `stored` is set. False when the file cannot be written.
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool stored = false);

// How many file descriptors the process has open now.
std::size_t openDescriptorCount();

}  // namespace testing_support
