#include "engine/files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

constexpr const char kTempInfix[] = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// True when the name is a temp file name of the target's (the target's name, the infix, six letters
// or digits as mkstemp makes them).
bool isTempNameOf(const std::string& name, const std::string& targetName) {
    const std::string prefix = targetName + kTempInfix;
    if (name.size() != prefix.size() + kTempSuffixLength || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// Removes the temp files a writer of the target left when it died before its rename. A live writer
// holds a lock on its temp file from its creation to its rename, and a lock dies with its process,
// so a temp file whose lock can be taken is stale.
void removeStaleTempFiles(const std::string& target, const std::string& ownTemp) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = readdir(dir)) {
        if (isTempNameOf(entry->d_name, targetName)) {
            candidates.push_back(folder + "/" + entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& candidate : candidates) {
        if (candidate == ownTemp) {
            continue;
        }
        const int fd = open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        // The name must still be the file that was locked: a live writer may have renamed it away.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(candidate.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev) {
            unlink(candidate.c_str());
        }
        close(fd);
    }
}

// Makes and locks a new temp file beside the target; -1 when it cannot. A cleaner of another writer
// may unlink the file between its creation and the lock; then the next one is made.
int makeLockedTempFile(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = target + kTempInfix + std::string(kTempSuffixLength, 'X');
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = mkostemp(buffer.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        struct stat held {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && held.st_nlink > 0) {
            tempPath = buffer.data();
            return fd;
        }
        close(fd);
    }
    return -1;
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
    // The temp file sits beside the target so the rename never crosses file systems.
    std::string tempPath;
    const int fd = makeLockedTempFile(path_, tempPath);
    if (fd < 0) {
        return;
    }
    removeStaleTempFiles(path_, tempPath);
    // mkstemp makes the file private; a document gets the usual mode of a new file.
    fchmod(fd, 0644);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(tempPath.c_str());
        return;
    }
    tempPath_ = std::move(tempPath);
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
    // The file stays open, and so locked, until it is renamed: a closed temp file is stale to the
    // cleaners of other writers.
    const bool renamed =
        written && hookAllowsRename(path_) && std::rename(tempPath_.c_str(), path_.c_str()) == 0;
    if (!renamed) {
        unlink(tempPath_.c_str());
    }
    std::fclose(file_);  // every byte was flushed above
    file_ = nullptr;
    tempPath_.clear();
    return renamed;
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
