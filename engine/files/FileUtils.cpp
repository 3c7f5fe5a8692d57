/*
 * Finds assets by name and reads them, from folders on disk first and from the app package after
 * them. The package path and the folder list are process-wide settings behind one mutex; their
 * getters hand out copies, so searching and reading run without the lock. fullPathForFilename
 * turns a name into a disk path or an "assets/" path, and readFile chooses its source by how that
 * path begins. readAsset joins the two and also accepts a file reached from the working folder.
 */
#include "engine/files/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/files/AppPackage.h"
#include "engine/files/DocumentsFolder.h"

namespace engine {
namespace {

struct Settings {
    std::mutex mutex;
    // Tells "not chosen yet" from "chosen to be empty", since an empty package path is a valid
    // choice that means no package.
    bool packageSet = false;
    std::string package;
    std::vector<std::string> folders;
};

Settings& settings() {
    static Settings* value = new Settings();
    return *value;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a file counts; a folder bearing the asset's name
    // does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> readPlainFile(const std::string& path) {
    // The "e" opens the file close-on-exec, so a program started meanwhile does not inherit the
    // descriptor.
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file) {
        return std::nullopt;
    }
    std::string contents;
    char buffer[16384];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, read);
    }
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and a partly
    // read file is dropped rather than returned short.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return contents;
}

// The first asset folder that holds the name as a file; empty when none does.
std::string findInFolders(const std::string& name) {
    // Loops over a copy of the list, so a setAssetFolders call meanwhile cannot disturb the
    // search. The first folder with the file wins over later ones.
    for (const std::string& folder : FileUtils::assetFolders()) {
        std::string candidate = folder + "/" + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

}  // namespace

std::string FileUtils::defaultPackagePath() {
    if (const char* configured = std::getenv("GLH_PACKAGE"); configured && *configured) {
        return configured;
    }
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        return std::string();
    }
    // readlink writes no terminating NUL, so the string is built from the length it returned.
    std::string folder(program, static_cast<std::size_t>(length));
    // Keeps the slash: "/opt/game/run" becomes "/opt/game/", ready for the file name.
    folder.erase(folder.find_last_of('/') + 1);
    return folder + "glimmerhall-package.zip";
}

std::string FileUtils::packagePath() {
    Settings& current = settings();
    std::lock_guard<std::mutex> lock(current.mutex);
    if (!current.packageSet) {
        // Called with the settings mutex held, so defaultPackagePath must not use the getters or
        // setters here: the mutex is not recursive.
        current.package = defaultPackagePath();
        current.packageSet = true;
    }
    return current.package;
}

void FileUtils::setPackagePath(std::string path) {
    Settings& current = settings();
    std::lock_guard<std::mutex> lock(current.mutex);
    current.package = std::move(path);
    current.packageSet = true;
}

std::vector<std::string> FileUtils::assetFolders() {
    Settings& current = settings();
    std::lock_guard<std::mutex> lock(current.mutex);
    return current.folders;
}

void FileUtils::setAssetFolders(std::vector<std::string> folders) {
    for (std::string& folder : folders) {
        std::error_code ignored;
        // Anchored to the working folder of this moment, so a later change of it does not move the
        // search. It also makes found paths begin with "/", by which readFile knows a disk file.
        folder = std::filesystem::absolute(folder, ignored).string();
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
    }
    Settings& current = settings();
    std::lock_guard<std::mutex> lock(current.mutex);
    current.folders = std::move(folders);
}

bool FileUtils::assetExists(const std::string& name) {
    if (!DocumentsFolder::isSafeRelativeName(name)) {
        return false;
    }
    if (!findInFolders(name).empty()) {
        return true;
    }
    const std::string package = packagePath();
    return !package.empty() && AppPackage::containsEntry(package, kPackagePrefix + name);
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty() || name[0] == '/' || !DocumentsFolder::isSafeRelativeName(name)) {
        return name;
    }
    if (std::string found = findInFolders(name); !found.empty()) {
        return found;
    }
    const std::string package = packagePath();
    // The package is asked only after every folder has missed. "ui/a.png" found there comes back
    // as "assets/ui/a.png", which is the entry's own name in the package.
    if (!package.empty() && AppPackage::containsEntry(package, kPackagePrefix + name)) {
        return kPackagePrefix + name;
    }
    return name;
}

std::optional<std::string> FileUtils::readFile(const std::string& fullPath) {
    if (fullPath.empty()) {
        return std::nullopt;
    }
    if (fullPath[0] == '/') {
        return readPlainFile(fullPath);
    }
    const std::string prefix = kPackagePrefix;
    if (fullPath.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const std::string package = packagePath();
    if (package.empty()) {
        return std::nullopt;
    }
    // The prefix is passed along, since entry names in the package include it.
    return AppPackage::readEntry(package, fullPath);
}

bool FileUtils::readAsset(const std::string& name, std::vector<std::uint8_t>& bytes) {
    const std::string path = isRegularFile(name) ? name : fullPathForFilename(name);
    // A file found relative to the working folder has to be read directly, because readFile takes
    // a path without a leading "/" for a package entry or refuses it.
    const std::optional<std::string> contents = isRegularFile(path) ? readPlainFile(path) : readFile(path);
    // On failure the caller's bytes stay as they were. An empty file is a success, since the
    // optional then holds an empty string.
    if (!contents) {
        return false;
    }
    bytes.assign(contents->begin(), contents->end());
    return true;
}

}  // namespace engine
