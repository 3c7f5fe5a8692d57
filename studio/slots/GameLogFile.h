#pragma once

#include <cstdint>
#include <string>

namespace kestrane {

// The spin history "GAME_LOG" in the documents folder: entries of a line break, the local time of
// day ("%T"), a colon and a text. It is kept to about a megabyte: an entry that would take it past
// the cap first moves it to "GAME_LOG.old" (replacing the older one), and a new file starts.
class GameLogFile {
public:
    static constexpr const char* kFileName = "GAME_LOG";
    static constexpr const char* kOldFileName = "GAME_LOG.old";
    static constexpr std::uintmax_t kCapBytes = 1u << 20;

    // Makes the file, empty, when it is missing.
    static void EnsureExists();
    // Appends "\n<time>:" and the text. A failed write is logged and play goes on.
    static void WriteEntry(const std::string& text);
    // The entry as WriteEntry appends it at the current time.
    static std::string FormatEntry(const std::string& text);
};

}  // namespace kestrane
