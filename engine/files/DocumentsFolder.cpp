#include "engine/files/DocumentsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

std::mutex& pathMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::string& currentPath() {
    static std::string* path = new std::string();
    return *path;
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::string DocumentsFolder::defaultPath() {
    if (const char* configured = std::getenv("GLH_DOCUMENTS"); configured && *configured) {
        return withoutTrailingSlash(configured);
    }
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
        currentPath() = defaultPath();
    }
    return currentPath();
}

void DocumentsFolder::setPath(std::string path) {
    std::lock_guard<std::mutex> lock(pathMutex());
    currentPath() = withoutTrailingSlash(std::move(path));
}

bool DocumentsFolder::ensureExists() {
    std::error_code error;
    const std::filesystem::path folder(path());
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

}  // namespace engine
