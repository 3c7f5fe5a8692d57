/*
 * Stores entries in a vector in insertion order and, from kIndexedFrom entries on, keeps a hash
 * index from key to position beside it. Lookups go through find(), which chooses the scan or the
 * index by the entry count alone. Each change must therefore bring index_ into line with entries_
 * before it releases a value, since that release may run code that looks something up here.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"

namespace engine {

Dictionary::~Dictionary() {
    removeAllObjects();
}

Dictionary* Dictionary::create() {
    return autoreleased(new Dictionary());
}

std::size_t Dictionary::find(const std::string& key) const {
    // The threshold must match the one in rebuildIndex, setObject and removeObjectForKey, or a
    // lookup would consult an index that was not filled.
    if (entries_.size() < kIndexedFrom) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) {
                return i;
            }
        }
        return kMissing;
    }
    const auto found = index_.find(key);
    return found == index_.end() ? kMissing : found->second;
}

void Dictionary::rebuildIndex() {
    index_.clear();
    if (entries_.size() < kIndexedFrom) {
        return;
    }
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_.emplace(entries_[i].key, i);
    }
}

Object* Dictionary::objectForKey(const std::string& key) const {
    const std::size_t position = find(key);
    return position == kMissing ? nullptr : entries_[position].value;
}

void Dictionary::setObject(Object* value, const std::string& key) {
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    // Retained before the old value is released, so storing the value a key already has cannot
    // drop its last reference.
    value->retain();
    const std::size_t position = find(key);
    if (position == kMissing) {
        entries_.push_back({key, value});
        // The ninth entry builds the index for all nine, as there was none before; the tenth and
        // later ones add just their own slot.
        if (entries_.size() == kIndexedFrom) {
            rebuildIndex();
        } else if (entries_.size() > kIndexedFrom) {
            index_.emplace(key, entries_.size() - 1);
        }
        return;
    }
    Object* old = entries_[position].value;
    entries_[position].value = value;
    old->release();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    const std::size_t position = find(key);
    if (position == kMissing) {
        return;
    }
    Object* old = entries_[position].value;
    // The index is mended in place, not built again: a removal from a large dictionary (a reply's
    // rows, a record's friends) then allocates nothing. `key` may be the entry's own: used first.
    if (!index_.empty()) {
        index_.erase(key);
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Going from nine entries to eight drops the index, and find() scans again.
    if (entries_.size() < kIndexedFrom) {
        index_.clear();
    } else if (position < entries_.size()) {
        // Entries behind the gap moved down one place: removing position 2 of 12 turns positions 3
        // to 11 into 2 to 10. Removing the last entry shifts nothing and skips this walk.
        for (auto& slot : index_) {
            if (slot.second > position) {
                --slot.second;
            }
        }
    }
    old->release();
}

void Dictionary::removeAllObjects() {
    // Take the entries first: releasing a value may run code that looks at this dictionary.
    std::vector<Entry> entries;
    // The old storage goes away with the local vector, so a later fill allocates anew.
    entries.swap(entries_);
    index_.clear();
    for (Entry& entry : entries) {
        entry.value->release();
    }
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        keys.push_back(entry.key);
    }
    return keys;
}

Array* Dictionary::allKeys() const {
    Array* keys = Array::createWithCapacity(entries_.size());
    for (const Entry& entry : entries_) {
        auto* key = new String(entry.key);
        keys->addObject(key);
        // The new string has a count of one and the array adds another; this release leaves the
        // array as its only owner.
        key->release();
    }
    return keys;
}

Object* Dictionary::copy() const {
    auto* dictionary = new Dictionary();
    dictionary->entries_.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        // Going through setObject retains each shared value and builds the copy's index when it
        // reaches the threshold.
        dictionary->setObject(entry.value, entry.key);
    }
    return dictionary;
}

}  // namespace engine
