#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Analytics/LMRTrackerState.h"
#include "engine/base/Dictionary.h"
#include "engine/files/JournaledFile.h"

namespace aam {

// Where the event tracker keeps its state for one state key ("LMRAAM_<app id>_<user id>"): the
// documents file "<key>.json", holding the state's dictionary as the stored settings held it, and
// its journal, to which each queued event ("E" and its stored line) and each source or sink ("S",
// the two sums and the amount) is appended at once. The whole file is written only when a report
// is frozen or delivered, the user changes, or the journal has grown; so an event costs one short
// write, not a rewrite of the settings file, and is stored when the tracker's call returns. A key's
// state that older builds kept in the stored settings is read from there while no file exists,
// and moves to the file with the first write. GL thread only.
class LMRTrackerFile {
public:
    explicit LMRTrackerFile(std::string key);

    // The stored state, autoreleased, or null when none is stored (then the settings' older form).
    engine::Dictionary* load();
    // False when the journal could not take it: the caller writes the whole state instead.
    bool appendEvent(const std::string& storedLine);
    bool appendSum(LMRTrackerState::Sum count, LMRTrackerState::Sum amount, std::int64_t by);
    // The whole state, the journal emptied; the settings' older form goes once this succeeds.
    bool write(const engine::Dictionary* state);
    // The key's file, journal and settings entry all gone.
    void remove();

    const std::string& key() const { return key_; }
    // The older form is still stored under the key in the settings (the next write moves it).
    bool inSettings() const { return inSettings_; }
    std::size_t journalBytes() const { return file_.journalBytes(); }
    // The documents file's name for a key: the key with every byte outside [A-Za-z0-9._-] as %XX.
    static std::string FileNameFor(const std::string& key);

private:
    std::string key_;
    engine::JournaledFile file_;
    bool inSettings_ = false;  // the older form is still stored under the key
};

}  // namespace aam
