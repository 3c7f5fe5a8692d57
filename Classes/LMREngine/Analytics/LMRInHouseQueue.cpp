/*
 * Moves records from a waiting list into one frozen batch and mirrors both on disk. append
 * journals a record and adds it to the list, nextUploadBody freezes the oldest items under a key,
 * and confirmBatch discards them. An empty batchKey_ means that no batch is frozen, and the
 * methods branch on it. The pending totals are kept by hand beside the list, so code that adds or
 * removes an item must change them too.
 */
#include "LMREngine/Analytics/LMRInHouseQueue.h"

#include <json/json.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/LMRFormEncoding.h"
#include "engine/base/String.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

bool parse(const std::string& text, Json::Value& value) {
    static const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
}

// Records in an item: one, or as many as the joined texts hold.
std::size_t recordsIn(const std::string& text) {
    // The cheap search spares most texts a parse. A match alone proves nothing, as "},{" may stand
    // inside a string value, so the parser decides: {"a":1},{"a":2} becomes an array of 2, and a
    // text that does not parse counts as 1.
    if (text.find("},{") == std::string::npos) {
        return 1;
    }
    Json::Value joined;
    return parse("[" + text + "]", joined) && joined.isArray() && joined.size() > 0 ? joined.size() : 1;
}

}  // namespace

LMRInHouseQueue::LMRInHouseQueue(std::string fileName, std::string logTag)
    : fileName_(std::move(fileName)), logTag_(std::move(logTag)) {}

LMRInHouseQueue::Item LMRInHouseQueue::makeItem(std::string text, std::size_t records) {
    Item item;
    // Quoted before the text is moved away. Keeping the quoted form lets save() join items without
    // escaping them again.
    item.quoted = Json::valueToQuotedString(text.c_str());
    item.text = std::move(text);
    item.records = records;
    return item;
}

// Adds without looking at the bounds; callers run dropOldestBeyondBounds afterwards.
void LMRInHouseQueue::push(Item item) {
    pendingRecords_ += item.records;
    pendingBytes_ += item.text.size();
    pending_.push_back(std::move(item));
}

engine::JournaledFile& LMRInHouseQueue::file() {
    if (!file_) {
        file_ =
            std::make_unique<engine::JournaledFile>(LMRFileSaverAdapter::GetFilePathInDocuments(fileName_));
    }
    return *file_;
}

void LMRInHouseQueue::restore() {
    pending_.clear();
    pendingRecords_ = 0;
    pendingBytes_ = 0;
    batchKey_.clear();
    batchText_.clear();
    batchQuoted_.clear();
    batchRecords_ = 0;
    // The documents folder as it is now (a new start may have another).
    file_.reset();
    const engine::JournaledFile::Contents contents = file().load();
    Json::Value stored;
    if (contents.exists && parse(contents.snapshot, stored)) {
        const Json::Value* queue = &stored;
        if (stored.isObject()) {
            const Json::Value& key = stored[kKeyField];
            const Json::Value& batch = stored["batch"];
            // A missing member reads as null and fails these tests, so an object without a usable
            // key and batch restores its queue alone.
            if (key.isString() && !key.asString().empty() && batch.isString() && !batch.asString().empty()) {
                batchKey_ = key.asString();
                Item frozen = makeItem(batch.asString(), recordsIn(batch.asString()));
                batchText_ = std::move(frozen.text);
                batchQuoted_ = std::move(frozen.quoted);
                batchRecords_ = frozen.records;
            }
            queue = &stored["queue"];
        }
        if (queue->isArray()) {
            for (const Json::Value& item : *queue) {
                if (item.isString()) {
                    push(makeItem(item.asString(), recordsIn(item.asString())));
                }
            }
        }
    }
    // The records made after the file was written, each a JSON string.
    Json::Value entry;
    // Journal entries go behind the file's items, which keeps the list oldest first. A line that
    // is not a whole JSON string is skipped.
    for (const std::string& line : contents.entries) {
        if (parse(line, entry) && entry.isString()) {
            push(makeItem(entry.asString(), 1));
        }
    }
    // append drops records in memory without rewriting the file, so an overfull file can come back
    // here and needs the same bounds applied.
    dropOldestBeyondBounds();
}

void LMRInHouseQueue::append(const std::string& record) {
    Item item = makeItem(record, 1);
    // Journaled before push moves the item away and leaves its quoted text empty.
    const bool journaled = file().append(item.quoted);
    push(std::move(item));
    dropOldestBeyondBounds();
    // A failed append is made good by writing the whole queue, this record included. Otherwise the
    // journal may reach the larger of 1 MB and the queue's size: 1 MB for a queue of 200 KB, 3 MB
    // for one of 3 MB.
    if (!journaled || file().journalBytes() > std::max(kMinJournalBytes, byteCount())) {
        save();
    }
}

void LMRInHouseQueue::replacePending(const engine::Array* items) {
    pending_.clear();
    pendingRecords_ = 0;
    pendingBytes_ = 0;
    if (items) {
        for (engine::Object* object : *items) {
            if (const auto* text = dynamic_cast<const engine::String*>(object)) {
                push(makeItem(text->text(), recordsIn(text->text())));
            }
        }
    }
    // A null array or one without strings leaves nothing waiting; the frozen batch is untouched
    // either way.
    dropOldestBeyondBounds();
    save();
}

void LMRInHouseQueue::dropOldestBeyondBounds() {
    std::size_t dropped = 0;
    // The frozen batch counts towards the bounds but is never dropped. With 500 records frozen and
    // 9,500 waiting, one more makes 10,001 and the oldest waiting item goes, with all the records
    // it holds.
    while (!pending_.empty() && (recordCount() > kMaxRecords || byteCount() > kMaxBytes)) {
        dropped += pending_.front().records;
        pendingRecords_ -= pending_.front().records;
        pendingBytes_ -= pending_.front().text.size();
        pending_.pop_front();
    }
    if (dropped > 0) {
        engine::log(engine::LogPriority::Warn, logTag_.c_str(),
                    "queue full: dropped the %zu oldest record(s)", dropped);
    }
}

std::string LMRInHouseQueue::nextUploadBody() {
    // With a batch already frozen this whole block is passed over, so a repeat carries the same
    // text and key.
    if (batchKey_.empty()) {
        if (pending_.empty()) {
            return std::string();
        }
        // The oldest records, whole items, up to the batch's size (an item from an older file may
        // hold more on its own).
        std::size_t records = 0;
        std::string joined;
        // The first item is taken whatever its size. Items of 300, 150 and 100 records give a
        // batch of 450, as the third would make 550; a first item of 700 goes alone.
        while (!pending_.empty() &&
               (records == 0 || records + pending_.front().records <= kMaxBatchRecords)) {
            Item& item = pending_.front();
            if (!joined.empty()) {
                joined += ',';
            }
            joined += item.text;
            records += item.records;
            pendingRecords_ -= item.records;
            pendingBytes_ -= item.text.size();
            // Last, because item refers to the element removed here.
            pending_.pop_front();
        }
        Item frozen = makeItem(std::move(joined), records);
        batchText_ = std::move(frozen.text);
        batchQuoted_ = std::move(frozen.quoted);
        batchRecords_ = records;
        // The key must be set before save(), which writes the batch only when there is one.
        batchKey_ = LMRFormEncoding::NewUploadKey();
        // Saved before it is sent: a crash from here on sends this very batch again. A batch that
        // could not be saved is not sent, or a restart would send its records under another key.
        if (!save()) {
            restoreUnsavedBatch();
            return std::string();
        }
    }
    // The brackets make the joined records one JSON array before it is encoded.
    return std::string(kField) + "=" + LMRFormEncoding::Encode("[" + batchText_ + "]") + "&" + kKeyField +
           "=" + batchKey_;
}

void LMRInHouseQueue::restoreUnsavedBatch() {
    // The records return as a single item, not as the items they came from, so the count has to be
    // passed along. The next freeze takes that item first and adds more only up to the batch
    // limit.
    Item unfrozen = makeItem(std::move(batchText_), batchRecords_);
    pendingRecords_ += unfrozen.records;
    pendingBytes_ += unfrozen.text.size();
    pending_.push_front(std::move(unfrozen));
    batchKey_.clear();
    batchText_.clear();
    batchQuoted_.clear();
    batchRecords_ = 0;
}

void LMRInHouseQueue::confirmBatch() {
    if (batchKey_.empty()) {
        return;
    }
    batchKey_.clear();
    batchText_.clear();
    batchQuoted_.clear();
    batchRecords_ = 0;
    // If this write fails, the file still holds the batch with its key, and a new start sends it
    // again under that key.
    save();
}

bool LMRInHouseQueue::IsConfirmation(const engine::Object* reply) {
    const auto* text = dynamic_cast<const engine::String*>(reply);
    // Only the first character counts, so "10" confirms as well. Null or an object that is not a
    // string does not.
    return text && !text->text().empty() && text->text()[0] == '1';
}

engine::Array* LMRInHouseQueue::items() const {
    engine::Array* array = engine::Array::createWithCapacity(pending_.size() + 1);
    if (!batchKey_.empty()) {
        array->addObject(LMRString::createWithString(batchText_)->setAsString());
    }
    for (const Item& item : pending_) {
        array->addObject(LMRString::createWithString(item.text)->setAsString());
    }
    return array;
}

bool LMRInHouseQueue::save() {
    std::string text;
    // An estimate to avoid regrowth: 3 per item for two quotes and a comma, and an eighth of the
    // bytes for escapes.
    text.reserve(batchQuoted_.size() + pendingBytes_ + pendingBytes_ / 8 + pending_.size() * 3 + 64);
    if (!batchKey_.empty()) {
        text += "{\"";
        text += kKeyField;
        text += "\":\"" + batchKey_ + "\",\"batch\":" + batchQuoted_ + ",\"queue\":";
    }
    text += '[';
    bool first = true;
    for (const Item& item : pending_) {
        if (!first) {
            text += ',';
        }
        first = false;
        text += item.quoted;
    }
    text += ']';
    if (!batchKey_.empty()) {
        text += '}';
    }
    // Flushed, not synced: the file survives the process's end, at a cost that a sync to the disk
    // would multiply.
    if (!file().rewrite(text)) {
        engine::log(engine::LogPriority::Error, logTag_.c_str(), "cannot write %s", fileName_.c_str());
        return false;
    }
    return true;
}

}  // namespace lumora
