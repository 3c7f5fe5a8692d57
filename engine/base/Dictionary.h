#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Array;

// Engine objects under text keys. Iteration follows insertion order; replacing the value of a key
// keeps the key's place. It holds a reference to each value while it holds it.
class Dictionary : public Object {
public:
    struct Entry {
        std::string key;
        Object* value;
    };

    Dictionary() = default;
    ~Dictionary() override;

    // A new, empty dictionary that belongs to the current frame.
    static Dictionary* create();

    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Null when the key is absent.
    Object* objectForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const { return find(key) != kMissing; }

    // A null value removes the key.
    void setObject(Object* value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    std::vector<std::string> keys() const;
    // The keys as engine strings, in iteration order; the array belongs to the current frame.
    Array* allKeys() const;

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // A new dictionary (owned by the caller) holding the same values under the same keys.
    Object* copy() const override;

    void reserve(std::size_t capacity) { entries_.reserve(capacity); }

private:
    static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
    // Most dictionaries (server rows, layout nodes) hold a handful of keys: those are searched in
    // place, and only larger ones pay for a hash index.
    static constexpr std::size_t kIndexedFrom = 9;

    std::size_t find(const std::string& key) const;
    void rebuildIndex();

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // empty below kIndexedFrom entries
};

}  // namespace engine
