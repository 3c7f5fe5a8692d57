#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Object.h"

struct unz_file_info64_s;

namespace lumora {

// Unpacks one zip archive into a folder: UnzipOpenFile, UnzipFileTo once, UnzipCloseFile, then drop
// the object. Every entry stays inside the target folder; each file is written beside its final
// place and renamed there only once it holds its declared size and its CRC matches, so a damaged
// entry leaves no partial file and an existing file keeps its old bytes.
//
// Archives come from outside, so their size is bounded: all entries together unpack to at most
// kMaxUnpackedBytes and to at most kMaxRatio times the archive's own size, and each entry's data
// must lie inside the archive without overlapping another entry's (the shape of a zip bomb, whose
// entries share one stream). An entry past a bound is refused and ends the unpacking.
class ZipArchive : public engine::Object {
public:
    static constexpr std::uint64_t kMaxUnpackedBytes = 256ull * 1024 * 1024;
    static constexpr std::uint64_t kMaxRatio = 100;

    ZipArchive() = default;

    // Opens the archive at the absolute path; true when it opened.
    bool UnzipOpenFile(const std::string& path);
    // Unpacks every entry into the folder (made first, with its parents); with overwrite false an
    // existing file is left alone. True when no entry failed.
    bool UnzipFileTo(const std::string& folder, bool overwrite);
    // True when no archive was open or it closed cleanly.
    bool UnzipCloseFile();

    // Why an entry name may not be unpacked; empty when it may. The name's backslashes are already
    // turned into "/".
    static const char* RefusalReason(const std::string& name, std::size_t storedLength);

protected:
    ~ZipArchive() override;

private:
    // Unpacks the open current entry, described by info, and closes it; false when the entry failed.
    bool UnpackCurrentEntry(const std::string& folder, std::string name, const unz_file_info64_s& info,
                            bool overwrite, char* buffer);

    // Why the open entry's data may not be read; empty when they may.
    std::string BoundsRefusal(const unz_file_info64_s& info);

    void* zip_ = nullptr;
    std::uint64_t archiveBytes_ = 0;
    std::uint64_t unpackedBytes_ = 0;
    bool overBounds_ = false;
    // The entries' data seen so far, start -> end.
    std::map<std::uint64_t, std::uint64_t> ranges_;
};

}  // namespace lumora
