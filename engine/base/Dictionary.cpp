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

Object* Dictionary::objectForKey(const std::string& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : entries_[found->second].value;
}

void Dictionary::setObject(Object* value, const std::string& key) {
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    value->retain();
    const auto found = index_.find(key);
    if (found == index_.end()) {
        index_.emplace(key, entries_.size());
        entries_.push_back({key, value});
        return;
    }
    Object* old = entries_[found->second].value;
    entries_[found->second].value = value;
    old->release();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) {
        return;
    }
    const std::size_t position = found->second;
    Object* old = entries_[position].value;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < entries_.size(); ++i) {
        index_[entries_[i].key] = i;
    }
    old->release();
}

void Dictionary::removeAllObjects() {
    // Take the entries first: releasing a value may run code that looks at this dictionary.
    std::vector<Entry> entries;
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
        key->release();
    }
    return keys;
}

Object* Dictionary::copy() const {
    auto* dictionary = new Dictionary();
    dictionary->entries_.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        dictionary->setObject(entry.value, entry.key);
    }
    return dictionary;
}

}  // namespace engine
