#pragma once

#include <string>

#include "engine/base/Object.h"

struct unz_file_info64_s;

namespace lumora {

// Unpacks one zip archive into a folder: UnzipOpenFile, UnzipFileTo once, UnzipCloseFile, then drop
// the object. Every entry stays inside the target folder; each file is written beside its final
// place and renamed there only once it holds its declared size and its CRC matches, so a damaged
// entry leaves no partial file and an existing file keeps its old bytes.
class ZipArchive : public engine::Object {
public:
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

    void* zip_ = nullptr;
};

}  // namespace lumora
