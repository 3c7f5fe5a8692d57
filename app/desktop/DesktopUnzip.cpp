/*
 * Unpacks a zip through minizip, whose file callbacks are pointed at a string in memory. unzipInto
 * passes a Memory as the opaque pointer; the open callback returns it as the stream, and read,
 * seek and tell then work on its position. An entry's name is checked before its bytes are
 * unpacked and written, and a failed entry ends the loop and makes the result false.
 */
#include "app/desktop/DesktopUnzip.h"

#include <ioapi.h>
#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/files/AtomicFile.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// minizip reading from a string in memory.
struct Memory {
    const std::string* bytes;
    // Stays within the string's size: seekMemory refuses targets past the end, and readMemory
    // advances by no more than is left.
    uLong position = 0;
};

voidpf openMemory(voidpf opaque, const char*, int) {
    return opaque;
}

// Shortens a read at the end of the string: with 100 bytes, position 90 and size 20 it copies 10
// and returns 10.
uLong readMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* memory = static_cast<Memory*>(stream);
    const uLong left = static_cast<uLong>(memory->bytes->size()) - memory->position;
    const uLong count = std::min(size, left);
    std::memcpy(buffer, memory->bytes->data() + memory->position, count);
    memory->position += count;
    return count;
}

long tellMemory(voidpf, voidpf stream) {
    return static_cast<long>(static_cast<Memory*>(stream)->position);
}

// minizip learns the archive's size by a seek to the end followed by a tell, so a position equal
// to the size must be accepted. A refused seek leaves the position as it was.
long seekMemory(voidpf, voidpf stream, uLong offset, int origin) {
    auto* memory = static_cast<Memory*>(stream);
    const uLong size = static_cast<uLong>(memory->bytes->size());
    uLong base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = memory->position;
    if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = size;
    if (base + offset > size)
        return -1;
    memory->position = base + offset;
    return 0;
}

// Nothing to free: the Memory belongs to unzipInto and the string to its caller.
int closeMemory(voidpf, voidpf) {
    return 0;
}

int errorMemory(voidpf, voidpf) {
    return 0;
}

// Compares whole path parts: "a/../b" is refused although it would stay inside, while "a..b" is
// allowed. Backslashes are refused because some systems take them as separators.
bool safeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    for (const fs::path& part : fs::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

bool unzipInto(const std::string& archive, const std::string& folder) {
    Memory memory{&archive};
    zlib_filefunc_def functions{};
    functions.zopen_file = openMemory;
    functions.zread_file = readMemory;
    functions.ztell_file = tellMemory;
    functions.zseek_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    functions.opaque = &memory;
    // Opened before the folder is touched, so bytes that are no zip leave the old contents in
    // place. A failure in a later entry leaves the files written so far.
    unzFile zip = unzOpen2("memory", &functions);
    if (zip == nullptr) {
        return false;
    }
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    bool whole = !error;
    for (int found = unzGoToFirstFile(zip); whole && found == UNZ_OK; found = unzGoToNextFile(zip)) {
        unz_file_info info;
        char name[1024];
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            whole = false;
            break;
        }
        const std::string entry = name;
        if (!safeName(entry)) {
            whole = false;
            break;
        }
        // Directory entries are skipped, since each file makes its own parents below; an empty
        // directory in the archive is thus not made. back() is defined here because safeName
        // refuses an empty name.
        if (entry.back() == '/') {
            continue;
        }
        const fs::path target = fs::path(folder) / entry;
        fs::create_directories(target.parent_path(), error);
        std::vector<char> content(info.uncompressed_size);
        const bool opened = unzOpenCurrentFile(zip) == UNZ_OK;
        // An empty entry is opened and closed but not read; its 0 then matches its size.
        const int read = opened && !content.empty()
                             ? unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()))
                             : 0;
        // A stream that ends early closes cleanly: the size read is what tells.
        const bool closed = opened && unzCloseCurrentFile(zip) == UNZ_OK;
        // An entry that declares 500 bytes but yields 300 fails on the size; once all bytes are
        // read, a wrong checksum makes the close fail instead.
        whole = closed && !error && read == static_cast<int>(content.size()) &&
                engine::AtomicFile::writeWhole(target.string(), std::string(content.begin(), content.end()));
    }
    unzClose(zip);
    return whole;
}

}  // namespace desktop
