#pragma once

#include <optional>
#include <string>

namespace engine {

// Read access to a zip file such as the app package, through minizip. Entry names are compared
// exactly (letter case counts). No call keeps the file open: each one opens the archive and closes
// it before it answers. The names are indexed once per version of the file (its identity, size and
// modification time), so a repeated lookup costs one stat.
class AppPackage {
public:
    static bool containsEntry(const std::string& packagePath, const std::string& entryName);
    // The entry's inflated bytes; empty when the package or the entry is missing, or the entry is
    // damaged (its CRC does not match).
    static std::optional<std::string> readEntry(const std::string& packagePath, const std::string& entryName);
    // The number of entries; 0 when the file is not a zip archive.
    static std::size_t entryCount(const std::string& packagePath);
};

}  // namespace engine
