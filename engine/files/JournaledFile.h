#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file kept as a snapshot written whole now and then plus an append-only journal of the changes
// made since, so that a change costs one short write instead of a rewrite of everything. The
// journal ("NAME" with its extension replaced by ".journal") begins with a line naming the
// snapshot it follows (its size and a hash of its bytes); after a crash between a snapshot's
// rewrite and the journal's renewal the journal follows the old snapshot and is ignored, so no
// change is applied twice. Each entry is one line (no line feed in it) written with one system
// call: it survives the end of the process as soon as append returns (not a power cut: nothing is
// synced). A last line without its line feed was cut by a crash and does not count.
//
//     JournaledFile file(path);
//     const JournaledFile::Contents contents = file.load();   // snapshot, then its entries
//     file.append("entry");                                   // false: rewrite the state instead
//     file.rewrite(snapshotOfEverything);                     // now and then, the journal emptied
class JournaledFile {
public:
    struct Contents {
        bool exists = false;               // a snapshot was there
        std::string snapshot;              // its bytes (empty when absent)
        std::vector<std::string> entries;  // the journal's complete entries after it, oldest first
    };

    explicit JournaledFile(std::string snapshotPath);
    ~JournaledFile();
    JournaledFile(const JournaledFile&) = delete;
    JournaledFile& operator=(const JournaledFile&) = delete;

    // Reads the snapshot and the entries of a journal that follows it.
    Contents load();
    // Appends one entry after the snapshot last loaded or written. False when it could not be
    // written, or when the journal ends in a cut line: the caller then rewrites the whole state.
    bool append(std::string_view entry);
    // Replaces the snapshot (atomically, flushed) and starts an empty journal after it. False when
    // the snapshot could not be written: the files stay as they were.
    bool rewrite(std::string_view snapshot);
    // Both files gone.
    void remove();

    // Bytes appended to the journal since its snapshot was loaded or written.
    std::size_t journalBytes() const { return journalBytes_; }
    const std::string& snapshotPath() const { return snapshotPath_; }
    const std::string& journalPath() const { return journalPath_; }

private:
    enum class Journal { Unknown, Open, Renew, Cut };
    static std::string headerFor(std::string_view snapshot);
    bool renew();
    void close();

    std::string snapshotPath_;
    std::string journalPath_;
    std::string header_;  // the header line of a journal following the current snapshot
    Journal journal_ = Journal::Unknown;
    int descriptor_ = -1;
    std::size_t journalBytes_ = 0;
};

}  // namespace engine
