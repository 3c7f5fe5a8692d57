/*
 * Answers lookups in a zip archive from a cached index that maps entry names to positions. The
 * public calls go through currentIndex(), which checks the file's version with stat and builds the
 * index again when it has changed. Callers hold the index by shared pointer, so one that is
 * replaced meanwhile stays valid for them. Reading an entry opens a handle of its own and inflates
 * outside the index lock.
 */
#include "engine/files/AppPackage.h"

#include <sys/stat.h>
#include <unzip.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr const char kTag[] = "AppPackage";

// Identifies one state of a file; a difference in any field makes the cached index stale.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileVersion& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs;
    }
};

struct Index {
    FileVersion version;
    std::unordered_map<std::string, unz64_file_pos> entries;
};

std::optional<FileVersion> versionOf(const std::string& path) {
    struct stat info {};
    // A directory or other special file is treated like a missing one.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    FileVersion version;
    version.device = info.st_dev;
    version.inode = info.st_ino;
    version.size = info.st_size;
    // Nanoseconds can tell apart two writes within the same second, where the file system records
    // them.
    version.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return version;
}

// unique_ptr does not call its deleter for a null handle, so a failed open needs no special case.
struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

std::shared_ptr<const Index> buildIndex(const std::string& path, const FileVersion& version) {
    auto index = std::make_shared<Index>();
    index->version = version;
    ZipHandle zip(unzOpen64(path.c_str()));
    if (!zip) {
        // A file that does not open as a zip gets an empty index, not null. It is cached like any
        // other, so the file is not tried again until its version changes.
        return index;
    }
    std::string name;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK; status = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            break;
        }
        // The first call supplies only the name's length, and the second fills the string. The
        // extra byte in its buffer size is for the terminator, which lands on the string's own.
        name.assign(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip.get(), nullptr, name.data(), name.size() + 1, nullptr, 0, nullptr,
                                    0) != UNZ_OK) {
            break;
        }
        unz64_file_pos position{};
        if (unzGetFilePos64(zip.get(), &position) == UNZ_OK) {
            // The first of two equal names wins, as a search from the start would find it.
            index->entries.emplace(name, position);
        }
    }
    return index;
}

// The index of the package as it is now; null when the file is missing.
std::shared_ptr<const Index> currentIndex(const std::string& path) {
    // The mutex and the map are never destroyed, so calls made while the process exits still find
    // them.
    static std::mutex* mutex = new std::mutex();
    static auto* indexes = new std::unordered_map<std::string, std::shared_ptr<const Index>>();
    const auto version = versionOf(path);
    // The lock stays held while an index is built, so threads asking for the same new package
    // build it once and the others wait.
    std::lock_guard<std::mutex> lock(*mutex);
    if (!version) {
        indexes->erase(path);
        return nullptr;
    }
    // A first request creates a null slot here, which the test below fills.
    auto& index = (*indexes)[path];
    if (!index || !(index->version == *version)) {
        index = buildIndex(path, *version);
    }
    return index;
}

}  // namespace

bool AppPackage::containsEntry(const std::string& packagePath, const std::string& entryName) {
    const auto index = currentIndex(packagePath);
    return index && index->entries.count(entryName) != 0;
}

std::size_t AppPackage::entryCount(const std::string& packagePath) {
    const auto index = currentIndex(packagePath);
    return index ? index->entries.size() : 0;
}

std::optional<std::string> AppPackage::readEntry(const std::string& packagePath,
                                                 const std::string& entryName) {
    const auto index = currentIndex(packagePath);
    if (!index) {
        return std::nullopt;
    }
    const auto found = index->entries.find(entryName);
    if (found == index->entries.end()) {
        return std::nullopt;
    }
    ZipHandle zip(unzOpen64(packagePath.c_str()));
    unz64_file_pos position = found->second;
    if (!zip || unzGoToFilePos64(zip.get(), &position) != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK) {
        log(LogPriority::Error, kTag, "cannot open %s in %s", entryName.c_str(), packagePath.c_str());
        return std::nullopt;
    }
    unz_file_info64 info{};
    std::string contents;
    // The recorded size only helps to reserve storage. If it cannot be read or is 2147483648 or
    // more, the loop grows the string as bytes arrive.
    if (unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size < (1ULL << 31)) {
        contents.reserve(static_cast<std::size_t>(info.uncompressed_size));
    }
    char buffer[16384];
    int read = 0;
    while ((read = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
        contents.append(buffer, static_cast<std::size_t>(read));
    }
    // minizip reports a CRC mismatch here, once the entry has been read to its end, so this result
    // matters even when every read succeeded.
    const int closed = unzCloseCurrentFile(zip.get());
    // A final read of 0 means the end of the entry; a negative one is an error code, and the
    // partial contents are dropped.
    if (read < 0 || closed != UNZ_OK) {
        log(LogPriority::Error, kTag, "%s in %s is damaged (error %d)", entryName.c_str(),
            packagePath.c_str(), read < 0 ? read : closed);
        return std::nullopt;
    }
    return contents;
}

}  // namespace engine
