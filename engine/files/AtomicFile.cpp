#include "engine/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& hookMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::function<bool(const std::string&)>& beforeRenameHook() {
    static auto* hook = new std::function<bool(const std::string&)>();
    return *hook;
}

bool hookAllowsRename(const std::string& path) {
    std::function<bool(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = beforeRenameHook();
    }
    return !hook || hook(path);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
    // The temp file sits beside the target so the rename never crosses file systems.
    std::string pattern = path_ + ".tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // mkstemp makes the file private; a document gets the usual mode of a new file.
    fchmod(fd, 0644);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(buffer.data());
        return;
    }
    tempPath_ = buffer.data();
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (!file_ || failed_) {
        return false;
    }
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
    }
    return !failed_;
}

bool AtomicFile::commit() {
    if (!file_ || failed_) {
        discard();
        return false;
    }
    bool written = std::fflush(file_) == 0;
    if (written && durability_ == Durability::Sync) {
        written = fsync(fileno(file_)) == 0;
    }
    written = (std::fclose(file_) == 0) && written;
    file_ = nullptr;
    if (!written || !hookAllowsRename(path_) || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
        return false;
    }
    tempPath_.clear();
    return true;
}

void AtomicFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool AtomicFile::writeWhole(const std::string& path, std::string_view contents) {
    AtomicFile file(path);
    return file.write(contents) && file.commit();
}

void AtomicFile::setBeforeRenameHookForTesting(std::function<bool(const std::string& path)> hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    beforeRenameHook() = std::move(hook);
}

}  // namespace engine
