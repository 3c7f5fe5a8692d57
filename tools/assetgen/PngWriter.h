#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Writes an RGBA picture (top row first) as a PNG with the same bytes on every run: no time chunk,
// one compression level and one row filter. The file is replaced atomically. False and `error` when the file
// cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace assetgen
