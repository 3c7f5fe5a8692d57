/*
 * Picks the one writable folder of the process and vets outside names before they are joined to
 * it. The folder is a process-wide string behind a mutex: setPath stores it, and path fills it
 * from the environment the first time it is asked for while none is set. ensureExists, isWritable
 * and resolve all go through path, so they follow a later setPath. The name checks work on the
 * text alone and touch neither the disk nor that shared string.
 */
#include "engine/files/DocumentsFolder.h"

#include "engine/files/AtomicFile.h"
#include "engine/platform/Log.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

// Allocated once and never deleted, so a call made while static objects are being destroyed still
// finds a live mutex.
std::mutex& pathMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::string& currentPath() {
    static std::string* path = new std::string();
    return *path;
}

std::string withoutTrailingSlash(std::string path) {
    // The size check keeps the root: "/data//" becomes "/data", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Files inside are refused by relative paths (an outside name must not pick the folder), so a
// folder given relative to the working folder is anchored there once, when it is set.
std::string anchored(std::string path) {
    // An empty path stays empty, which path() reads as "not set": setPath("") brings the default
    // back at the next call.
    if (path.empty() || path[0] == '/') {
        return path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalizing can leave a slash at the end, hence the second trim: with /work as the working
    // folder, "." becomes "/work/." and then "/work/", stored as "/work".
    return error ? path : withoutTrailingSlash(absolute.lexically_normal().string());
}

}  // namespace

std::string DocumentsFolder::defaultPath() {
    if (const char* configured = std::getenv("GLH_DOCUMENTS"); configured && *configured) {
        return withoutTrailingSlash(configured);
    }
    // A relative XDG_DATA_HOME is passed over, while GLH_DOCUMENTS may be relative because path()
    // anchors it.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return withoutTrailingSlash(std::string(data) + "/glimmerhall");
    }
    const char* home = std::getenv("HOME");
    const std::string base = (home && *home) ? home : "/tmp";
    return withoutTrailingSlash(base + "/.local/share/glimmerhall");
}

std::string DocumentsFolder::path() {
    std::lock_guard<std::mutex> lock(pathMutex());
    if (currentPath().empty()) {
        currentPath() = anchored(defaultPath());
    }
    return currentPath();
}

void DocumentsFolder::setPath(std::string path) {
    std::lock_guard<std::mutex> lock(pathMutex());
    currentPath() = anchored(withoutTrailingSlash(std::move(path)));
}

bool DocumentsFolder::ensureExists() {
    std::error_code error;
    const std::filesystem::path folder(path());
    std::filesystem::create_directories(folder, error);
    // create_directories also answers false when the folder was already there, so success is
    // judged by the error code and by what now stands at the path.
    return !error && std::filesystem::is_directory(folder, error);
}

bool DocumentsFolder::isWritable() {
    if (!ensureExists()) {
        return false;
    }
    const std::string probe = path() + "/.write-check";
    const bool written = AtomicFile::writeWhole(probe, "ok");
    std::error_code ignored;
    // Runs after a failed write too; a probe that is not there is no error worth reporting.
    std::filesystem::remove(probe, ignored);
    return written;
}

bool DocumentsFolder::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    // A name made only of "." and separators ("./", ".") would name the folder itself.
    bool namesSomething = false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = name.find('/', from);
        const std::size_t length = (end == std::string::npos ? name.size() : end) - from;
        // Only a whole component of two dots is refused: "a/../b" fails, while "a..b" and "..."
        // pass.
        if (length == 2 && name.compare(from, 2, "..") == 0) {
            return false;
        }
        // Empty components and single dots do not count, so "./" (a "." and an empty part) ends
        // with nothing named, while "./a" passes.
        if (length > 1 || (length == 1 && name[from] != '.')) {
            namesSomething = true;
        }
        if (end == std::string::npos) {
            return namesSomething;
        }
        from = end + 1;
    }
}

bool DocumentsFolder::isSafePathSegment(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        // Plain ASCII ranges do not depend on the locale, and they refuse the bytes of multi-byte
        // UTF-8 letters.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::string DocumentsFolder::resolve(const std::string& name, const char* caller) {
    if (!isSafeRelativeName(name)) {
        log(LogPriority::Error, "Documents", "%s: refused the name \"%s\"", caller ? caller : "",
            name.c_str());
        return std::string();
    }
    return path() + "/" + name;
}

}  // namespace engine
