/*
 * Resolves relative asset paths against an ordered list of folders and reads whole files, through
 * an installed reader if there is one and from disk otherwise. The folders and the reader share
 * one mutex, which is held for lookups but not while a file's contents are read.
 */
#include "engine/files/AssetFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> folders;
    AssetFiles::Reader reader;
};

State& state() {
    static State* s = new State();
    return *s;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readFromDisk(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // fullPath takes the mutex, which is not recursive, so this function must be called without
    // it.
    const std::string resolved = AssetFiles::fullPath(path);
    if (!isRegularFile(resolved)) {
        return false;
    }
    std::FILE* file = std::fopen(resolved.c_str(), "rb");
    if (!file) {
        return false;
    }
    // Cleared only after the file has opened, so a missing file leaves the caller's bytes as they
    // were.
    bytes.clear();
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
    // before the file is closed.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace

void AssetFiles::setSearchFolders(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().folders = std::move(folders);
}

std::vector<std::string> AssetFiles::searchFolders() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().folders;
}

std::string AssetFiles::fullPath(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    for (const std::string& folder : state().folders) {
        // The first folder that has the file wins: with "a" and "b", "x.png" is tried as
        // "a/x.png", then "b/x.png". An empty folder tries the path as given.
        const std::string candidate = folder.empty() ? path : folder + "/" + path;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    // A path found nowhere comes back unchanged, so a result does not prove that the file exists.
    return path;
}

bool AssetFiles::read(const std::string& path, std::vector<std::uint8_t>& bytes) {
    Reader reader;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Copied so that it runs outside the lock; a reader may then call fullPath without a
        // deadlock.
        reader = state().reader;
    }
    return reader ? reader(path, bytes) : readFromDisk(path, bytes);
}

void AssetFiles::setReader(Reader reader) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().reader = std::move(reader);
}

}  // namespace engine
