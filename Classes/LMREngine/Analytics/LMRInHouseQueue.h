#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/base/Array.h"
#include "engine/files/JournaledFile.h"

namespace lumora {

// The queue of an in-house analytics client, mirrored into a documents file, from which batches go
// to the tracker: each item is the JSON text of one record (or, read from an older file, of several
// joined by ","). GL thread only; shared by the studio's client and the framework's twin.
//
// Nothing is lost and nothing counted twice: a batch, once formed from the oldest records (at most
// 500), is frozen with a random key and saved before it is sent; until the tracker confirms it the
// same batch goes again with the same key, and later records wait behind it for the next batch.
// At most 10,000 records or 5 MB wait; past that the oldest unsent ones go, with a log line.
//
// The file is the JSON array of the items (each a JSON string), as older builds wrote it, while no
// batch is frozen; with one it is {"batchId": KEY, "batch": TEXT, "queue": [ITEMS]}. Both read back.
// It is written whole only when a batch is frozen or confirmed (or the journal grows past the
// queue's own size); a record made in between is appended at once to the file's journal (its
// JSON string on a line), so a record costs one short write however long the queue is, and is in
// the files when append returns. A file of an older build, without a journal, reads as it was.
class LMRInHouseQueue {
public:
    static constexpr std::size_t kMaxRecords = 10000;
    static constexpr std::size_t kMaxBytes = 5 * 1024 * 1024;
    static constexpr std::size_t kMaxBatchRecords = 500;
    // The form field of an upload and the key's field after it.
    static constexpr const char* kField = "KestraneAnalyticsTracker";
    static constexpr const char* kKeyField = "batchId";

    // The documents file's name and the log tag of the client it serves.
    LMRInHouseQueue(std::string fileName, std::string logTag);

    // Replaces the queue with what the file and its journal hold; a missing or unreadable file
    // gives an empty one.
    void restore();
    // Queues a record behind every other, in the journal before this returns.
    void append(const std::string& record);
    // The items waiting behind the frozen batch replaced by these (texts of records); saved.
    void replacePending(const engine::Array* items);

    bool empty() const { return pending_.empty() && batchKey_.empty(); }
    // The body of the next upload: the frozen batch, freezing (and saving) one first when none is;
    // empty when nothing waits or a new batch could not be saved.
    std::string nextUploadBody();
    // The tracker confirmed the frozen batch: it goes, and the file is saved.
    void confirmBatch();

    // Records waiting, the frozen batch's included.
    std::size_t recordCount() const { return batchRecords_ + pendingRecords_; }
    std::size_t byteCount() const { return batchText_.size() + pendingBytes_; }
    const std::string& batchKey() const { return batchKey_; }
    // The queue as framework strings, oldest first, the frozen batch (if any) as the first item.
    engine::Array* items() const;

    // Writes the file whole through the engine's atomic file and empties its journal; false when
    // it could not (the file and journal as they were).
    bool save();
    // True for a reply that confirms a batch: a text beginning "1".
    static bool IsConfirmation(const engine::Object* reply);

private:
    struct Item {
        std::string text;
        std::string quoted;  // the text as a JSON string, as the file holds it
        std::size_t records = 1;
    };
    static Item makeItem(std::string text, std::size_t records);
    void push(Item item);
    void dropOldestBeyondBounds();
    // Puts a frozen batch back in front of the waiting records, as it was before.
    void restoreUnsavedBatch();

    // The journal may grow to the queue's size (at least this) before the file is written again.
    static constexpr std::size_t kMinJournalBytes = 1024 * 1024;
    engine::JournaledFile& file();

    std::string fileName_;
    std::string logTag_;
    std::unique_ptr<engine::JournaledFile> file_;
    std::deque<Item> pending_;
    std::size_t pendingRecords_ = 0;
    std::size_t pendingBytes_ = 0;
    std::string batchKey_;  // empty: no batch frozen
    std::string batchText_;
    std::string batchQuoted_;
    std::size_t batchRecords_ = 0;
};

}  // namespace lumora
