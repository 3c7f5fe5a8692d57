/*
 * Unpacks a zip archive through minizip, one entry at a time. UnzipOpenFile takes the archive's
 * size and clears the running totals, UnzipFileTo walks the entries, and UnpackCurrentEntry checks
 * the name, the place of the data and the unpacked length before it commits a file. A refused name
 * or damaged content fails that entry and the walk goes on; a broken bound sets overBounds_, which
 * ends it. unpackedBytes_ and ranges_ build up from entry to entry, so a check depends on what
 * came before it.
 */
#include "LMREngine/Files/ZipArchive.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "engine/files/AtomicFile.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char kTag[] = "ZipArchive";
constexpr std::size_t kReadBufferSize = 4096;

// Compares whole parts between slashes: "a/../b" is caught, while "a..b/c" passes.
bool hasDotDotPart(const std::string& name) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = name.find('/', from);
        const std::size_t length = (end == std::string::npos ? name.size() : end) - from;
        if (length == 2 && name.compare(from, 2, "..") == 0) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        from = end + 1;
    }
}

}  // namespace

ZipArchive::~ZipArchive() {
    UnzipCloseFile();
}

// Returns null for a name that may be used. The empty name is ruled out before name[0] is read.
// Nine stored bytes with a NUL as the sixth have a strlen of 5 and so are refused. Backslashes
// must already be slashes, since the path tests look only for '/'.
const char* ZipArchive::RefusalReason(const std::string& name, std::size_t storedLength) {
    if (storedLength == 0) {
        return "has no name";
    }
    if (std::strlen(name.c_str()) != storedLength) {
        return "has a NUL in its name";
    }
    if (name[0] == '/') {
        return "has an absolute name";
    }
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return "has a drive prefix";
    }
    if (hasDotDotPart(name)) {
        return "leads out of the folder";
    }
    return nullptr;
}

bool ZipArchive::UnzipOpenFile(const std::string& path) {
    UnzipCloseFile();
    zip_ = unzOpen64(path.c_str());
    if (!zip_) {
        return false;
    }
    std::error_code error;
    archiveBytes_ = std::filesystem::file_size(path, error);
    if (error) {
        // With a size of 0, BoundsRefusal turns down every entry that has compressed data.
        archiveBytes_ = 0;
    }
    unpackedBytes_ = 0;
    overBounds_ = false;
    ranges_.clear();
    unz_global_info info{};
    if (unzGetGlobalInfo(zip_, &info) == UNZ_OK) {
        engine::log(engine::LogPriority::Debug, kTag, "[ZipArchive] %d entries in the zip file",
                    static_cast<int>(info.number_entry));
    }
    return true;
}

bool ZipArchive::UnzipCloseFile() {
    if (!zip_) {
        return true;
    }
    const int closed = unzClose(zip_);
    // Cleared even when the close failed, so a second call or the destructor doesn't close the
    // handle again.
    zip_ = nullptr;
    return closed == UNZ_OK;
}

bool ZipArchive::UnzipFileTo(const std::string& folder, bool overwrite) {
    LMRFileSaverAdapter::CreateFolderInPath(folder);
    bool result = true;
    // Only logged here: with no current entry, unzOpenCurrentFile below fails and ends the call
    // with false.
    if (unzGoToFirstFile(zip_) != UNZ_OK) {
        engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] Failed");
    }
    std::vector<char> buffer(kReadBufferSize, 0);
    int moved = UNZ_OK;
    do {
        const int opened = unzOpenCurrentFile(zip_);
        if (opened != UNZ_OK) {
            engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] Error occurs, Error: %d", opened);
            return false;
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            engine::log(engine::LogPriority::Error, kTag,
                        "[ZipArchive] Error occurs while getting file info");
            unzCloseCurrentFile(zip_);
            return false;
        }
        // The first call gave the name's length, which sizes this buffer; the + 1 in the second
        // call makes room for the terminating NUL.
        std::string name(info.size_filename, '\0');
        unzGetCurrentFileInfo64(zip_, nullptr, name.data(), name.size() + 1, nullptr, 0, nullptr, 0);
        if (!UnpackCurrentEntry(folder, std::move(name), info, overwrite, buffer.data())) {
            result = false;
        }
        if (overBounds_) {
            return false;
        }
    } while ((moved = unzGoToNextFile(zip_)) == UNZ_OK);
    // Anything but the end of the list is a damaged directory: the entries after it were never seen.
    // An entry count of 0xffff is minizip's mark of an unknown count, whose walk can only end this way.
    unz_global_info64 global{};
    const bool countKnown = unzGetGlobalInfo64(zip_, &global) == UNZ_OK && global.number_entry != 0xffff;
    if (moved != UNZ_END_OF_LIST_OF_FILE && countKnown) {
        engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] Error occurs, Error: %d", moved);
        result = false;
    }
    return result;
}

bool ZipArchive::UnpackCurrentEntry(const std::string& folder, std::string name,
                                    const unz_file_info64_s& info, bool overwrite, char* buffer) {
    const bool isFolder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    // Done before RefusalReason, so that a name like a\..\b shows its ".." part.
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (const char* refusal = RefusalReason(name, info.size_filename)) {
        engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] Skipped an entry that %s: %s", refusal,
                    name.c_str());
        unzCloseCurrentFile(zip_);
        return false;
    }
    const std::string refusal = BoundsRefusal(info);
    if (!refusal.empty()) {
        engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] %s is damaged: %s", name.c_str(),
                    refusal.c_str());
        unzCloseCurrentFile(zip_);
        overBounds_ = true;
        return false;
    }
    const std::string fullPath = folder + "/" + name;
    if (isFolder) {
        LMRFileSaverAdapter::CreateFolderInPath(fullPath);
        unzCloseCurrentFile(zip_);
        return true;
    }
    // An archive need not list its folders, so the parent is made for each file. The slash added
    // above means find_last_of has a match.
    LMRFileSaverAdapter::CreateFolderInPath(fullPath.substr(0, fullPath.find_last_of('/')));
    // Without overwrite an existing file is kept and the entry counts as a success.
    if (!overwrite && LMRFileSaverAdapter::FileExistAtPath(fullPath)) {
        unzCloseCurrentFile(zip_);
        return true;
    }
    engine::AtomicFile file(fullPath, engine::AtomicFile::Durability::Flush);
    bool copied = file.isOpen();
    int read = 0;
    std::uint64_t length = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    // The archive's share of the bounds: what it may still unpack, in all and by its own size.
    // A small archive may always unpack a mebibyte.
    const std::uint64_t limit =
        std::min(kMaxUnpackedBytes, std::max<std::uint64_t>(archiveBytes_ * kMaxRatio, 1u << 20));
    // The values are unsigned, so a spent limit is tested before subtracting. With a limit of
    // 1,048,576 and 900,000 bytes already unpacked, this entry may add 148,576.
    const std::uint64_t allowed = limit > unpackedBytes_ ? limit - unpackedBytes_ : 0;
    // A read of 0 ends the entry, and a negative one is an error handled after the loop. A file
    // that did not open skips the loop.
    while (copied && (read = unzReadCurrentFile(zip_, buffer, kReadBufferSize)) > 0) {
        length += static_cast<std::uint64_t>(read);
        // More than it declares is damage; more than the bounds leave is refused, before writing it.
        if (length > info.uncompressed_size || length > allowed) {
            engine::log(
                engine::LogPriority::Error, kTag, "[ZipArchive] %s is damaged: %s", name.c_str(),
                length > allowed ? "the archive unpacks past its bounds" : "it holds more than it declares");
            // Going past the bounds ends the whole walk; holding more than declared fails this
            // entry only. The file isn't committed either way.
            overBounds_ = length > allowed;
            unzCloseCurrentFile(zip_);
            return false;
        }
        copied = file.write(buffer, static_cast<std::size_t>(read));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(read));
    }
    if (read < 0) {
        engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] Failed to reading zip file");
        copied = false;
    }
    // minizip checks the CRC on close only once every declared byte was read, and a stream may end
    // early, so the length and the CRC are checked here too.
    int closed = unzCloseCurrentFile(zip_);
    // An error from the close itself is kept. If 10,000 bytes are declared and the stream ends
    // after 8,192, the lengths differ and the entry counts as a bad zip file.
    if (closed == UNZ_OK && info.uncompressed_size != length) {
        closed = UNZ_BADZIPFILE;
    } else if (closed == UNZ_OK && info.crc != crc) {
        closed = UNZ_CRCERROR;
    }
    if (copied && closed != UNZ_OK) {
        engine::log(engine::LogPriority::Error, kTag, "[ZipArchive] %s is damaged, Error: %d", name.c_str(),
                    closed);
        copied = false;
    }
    // An entry that failed the length or CRC check counts too, since its bytes were unpacked.
    unpackedBytes_ += length;
    // The commit comes last, so a file appears under its final name only after its length and CRC
    // have matched.
    if (!copied || !file.commit()) {
        return false;  // the file's temp copy goes with it; an existing file keeps its bytes
    }
    LMRFileSaverAdapter::RemoveFromBackupFlag(fullPath);
    return true;
}

// Returns an empty text when the entry may be unpacked. The entry has to be open, as the stream
// position is that of the open entry. An accepted range is recorded, so an entry passes once per
// opening of the archive; one without compressed data takes no range.
std::string ZipArchive::BoundsRefusal(const unz_file_info64_s& info) {
    if (info.compressed_size == 0) {
        return std::string();
    }
    // The entry's data start where minizip put the stream after its local header.
    const std::uint64_t start = unzGetCurrentFileZStreamPos64(zip_);
    const std::uint64_t end = start + info.compressed_size;
    // The first test catches a sum that wrapped around 64 bits.
    if (end < start || end > archiveBytes_) {
        return "its data run past the end of the archive";
    }
    // The kept ranges don't overlap, so only the two neighbours need a look. With 100-200 and
    // 300-400 kept, 150-250 finds 300 as next, which is clear, but the range before ends at 200,
    // past 150, and so it is refused. 200-300 touches both and passes.
    auto next = ranges_.lower_bound(start);
    if (next != ranges_.end() && next->first < end) {
        return "its data overlap another entry's";
    }
    if (next != ranges_.begin() && std::prev(next)->second > start) {
        return "its data overlap another entry's";
    }
    ranges_.emplace(start, end);
    return std::string();
}

}  // namespace lumora
