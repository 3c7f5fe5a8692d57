/*
 * Builds timestamped entries and appends them to the spin history, moving a full file aside first;
 * the static methods share no state but the files.
 */
#include "studio/slots/GameLogFile.h"

#include <filesystem>
#include <system_error>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRDate.h"
#include "engine/platform/Log.h"

namespace kestrane {

namespace {
constexpr const char* kTag = "GameLogFile";
}

void GameLogFile::EnsureExists() {
    if (!lumora::LMRFileSaverAdapter::FileExistAtPath(
            lumora::LMRFileSaverAdapter::GetFilePathInDocuments(kFileName))) {
        lumora::LMRFileSaverAdapter::SaveFileContentToDocuments(kFileName, "");
    }
}

std::string GameLogFile::FormatEntry(const std::string& text) {
    return "\n" + lumora::LMRDate::date()->stringWithFormat("%T") + ":" + text;
}

void GameLogFile::WriteEntry(const std::string& text) {
    const std::string entry = FormatEntry(text);
    const std::filesystem::path path(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(kFileName));
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing file sets error and skips the move; size > 0 keeps an empty file in place even for
    // an oversized entry. At 1048570 bytes a 6-byte entry still fits, a 7-byte one moves the file.
    if (!error && size > 0 && size + entry.size() > kCapBytes) {
        const std::filesystem::path old(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(kOldFileName));
        std::filesystem::rename(path, old, error);
        // A failed move loses nothing: the entry is still appended below, to the file that stayed.
        if (error) {
            engine::log(engine::LogPriority::Error, kTag, "cannot move %s aside: %s", kFileName,
                        error.message().c_str());
        }
    }
    lumora::LMRFileSaverAdapter::AppendContentToFileInDocuments(kFileName, entry);
}

}  // namespace kestrane
