/*
 * Builds zip archives through minizip for tests, and counts the process's open descriptors through
 * Linux's /proc.
 */
#include "tests/support/ZipWriter.h"

#include <zip.h>

#include <filesystem>

namespace testing_support {

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool stored) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        return false;
    }
    bool ok = true;
    for (const auto& [name, contents] : entries) {
        zip_fileinfo info{};
        // After the first failure, ok short-circuits the remaining calls for every later entry.
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION,
                                         contents.size() > 0xffffffffu) == ZIP_OK;
        ok = ok &&
             (contents.empty() ||
              zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes before ok in the condition, so the archive is closed even after a failed
    // entry.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The count includes the descriptor the directory iterator itself holds, so compare two counts.
std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

}  // namespace testing_support
