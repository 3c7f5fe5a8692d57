#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// A whole-file write that a crash cannot leave half done: the bytes go to a temp file in the target's
// folder, which replaces the target by a rename only once it is complete. Until commit() succeeds the
// target keeps its old contents (or stays absent); a write that is dropped removes its temp file.
// Each write first removes the temp files that crashed writers of the same target left behind
// ("NAME.tmp-XXXXXX" with no live writer holding its lock), so crashes do not fill the folder.
class AtomicFile {
public:
    enum class Durability {
        Flush,  // flushed to the system before the rename: survives a crash of the process
        Sync,   // also fsync'ed: survives a crash of the machine
    };

    explicit AtomicFile(std::string path, Durability durability = Durability::Sync);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temp file could not be made (a missing folder, no right to write).
    bool isOpen() const { return file_ != nullptr; }
    // Appends bytes; false once any write has failed.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view data) { return write(data.data(), data.size()); }
    // Flushes and renames into place; false (the target untouched, the temp file gone) on any failure.
    bool commit();
    // Drops the write: the temp file goes, the target is untouched.
    void discard();

    // The whole write in one call, with the default durability.
    static bool writeWhole(const std::string& path, std::string_view contents);

    // Test seam: called with the target path when a write is complete, just before its rename;
    // answering false stops the write there, as a crash would. Empty removes the seam.
    static void setBeforeRenameHookForTesting(std::function<bool(const std::string& path)> hook);

private:
    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    Durability durability_;
    bool failed_ = false;
};

}  // namespace engine
