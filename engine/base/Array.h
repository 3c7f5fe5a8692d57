#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// An ordered list of engine objects. It holds a reference to each element while it holds it.
class Array : public Object {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Array() = default;
    ~Array() override;

    // A new, empty array that belongs to the current frame.
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);

    std::size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    // Null when the index is out of range.
    Object* objectAt(std::size_t index) const;
    Object* lastObject() const;
    std::size_t indexOf(const Object* object) const;
    // By identity, then by isEqual.
    bool containsObject(const Object* object) const;

    void addObject(Object* object);
    // An index past the end appends.
    void insertObject(Object* object, std::size_t index);
    void replaceObjectAt(std::size_t index, Object* object);
    void removeObjectAt(std::size_t index);
    // Removes the first element that is this very object.
    void removeObject(const Object* object);
    void removeLastObject();
    // Keeps the storage for the elements that come next.
    void removeAllObjects();
    void reserve(std::size_t capacity) { objects_.reserve(capacity); }

    std::vector<Object*>::const_iterator begin() const { return objects_.begin(); }
    std::vector<Object*>::const_iterator end() const { return objects_.end(); }

    // A new array (owned by the caller) holding the same elements.
    Object* copy() const override;

private:
    std::vector<Object*> objects_;
};

}  // namespace engine
