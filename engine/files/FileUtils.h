#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the engine finds the game's assets: plain asset folders (searched first, in order) and the
// app package, a zip whose entries under "assets/" are the packed assets. Absolute paths are plain
// files; a relative name is an asset name.
class FileUtils {
public:
    static constexpr const char* kPackagePrefix = "assets/";

    // The app package's path: set by the host or a test, else $GLH_PACKAGE, else
    // "glimmerhall-package.zip" beside the running program. Empty path: no package.
    static std::string packagePath();
    static void setPackagePath(std::string path);
    static std::string defaultPackagePath();

    static std::vector<std::string> assetFolders();
    static void setAssetFolders(std::vector<std::string> folders);

    // Whether an asset of that name exists in an asset folder or the package. The name is checked
    // like a documents name (not empty, not absolute, no ".."); the package's names count letter case.
    static bool assetExists(const std::string& name);

    // An absolute path comes back unchanged. A relative asset name becomes the path of the first asset
    // folder holding it, else "assets/" + name when the package holds it; a name found nowhere comes
    // back unchanged.
    static std::string fullPathForFilename(const std::string& name);

    // The whole file: an absolute path from the file system, a path beginning with "assets/" from the
    // package. Empty when the file is missing or unreadable.
    static std::optional<std::string> readFile(const std::string& fullPath);

    // An asset's bytes by name (images, sounds, XML): an absolute path or a file on disk as it
    // stands, else resolved as fullPathForFilename does. False when it is missing or unreadable.
    static bool readAsset(const std::string& name, std::vector<std::uint8_t>& bytes);
};

}  // namespace engine
