#pragma once

#include <string>

namespace engine {

// The writable folder where the game keeps its settings, player copy, queues and downloads.
// Set by the host (a flag), by GLH_DOCUMENTS, or by a test; otherwise it lies under the user's
// data directory.
class DocumentsFolder {
public:
    // The folder, without a trailing slash; one given relative to the working folder is made
    // absolute when it is set.
    static std::string path();
    static void setPath(std::string path);
    // GLH_DOCUMENTS, else $XDG_DATA_HOME/glimmerhall, else $HOME/.local/share/glimmerhall.
    static std::string defaultPath();
    // Creates the folder and its parents; false when that fails.
    static bool ensureExists();
    // Whether a file can be written there now: the folder made if missing, a small probe file
    // written atomically and removed again.
    static bool isWritable();

    // Whether a name that came from outside may be used inside a folder: not empty, not absolute,
    // no ".." component, no NUL byte, and naming more than the folder itself (not "." or "./").
    static bool isSafeRelativeName(const std::string& name);
    // Whether a name from outside (a machine name, a player id) may stand as one component of a
    // path: only letters, digits, ".", "_" and "-", and neither "." nor "..". Stricter than
    // isSafeRelativeName: no separator, so it cannot reach into another folder.
    static bool isSafePathSegment(const std::string& name);
    // path() + "/" + name for a safe name; an unsafe one is refused with a log line naming `caller`,
    // and the answer is empty.
    static std::string resolve(const std::string& name, const char* caller);
};

}  // namespace engine
