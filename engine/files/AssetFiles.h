#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Where the engine reads its asset files (images, sounds, XML): an absolute path as it stands, a
// relative one from the first search folder that has it. The app package replaces the reader to
// serve files from the package; tests point the search folders at their fixtures.
class AssetFiles {
public:
    using Reader = std::function<bool(const std::string& path, std::vector<std::uint8_t>& bytes)>;

    static void setSearchFolders(std::vector<std::string> folders);
    static std::vector<std::string> searchFolders();
    // The path a relative name resolves to on disk; the name itself when no folder has it.
    static std::string fullPath(const std::string& path);
    // The whole file; false when it is missing or unreadable.
    static bool read(const std::string& path, std::vector<std::uint8_t>& bytes);
    // Replaces how files are read (an empty reader restores the file system's).
    static void setReader(Reader reader);
};

}  // namespace engine
