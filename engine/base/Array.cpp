/*
 * Keeps an ordered vector of counted pointers: adding an element takes a reference and removing it
 * gives that reference back. The removal methods unlink an element before releasing it, because
 * the release can run a destructor that reaches this array again. The static creators pass their
 * own reference to the frame's pool, while copy() leaves it with the caller.
 */
#include "engine/base/Array.h"

#include <cassert>

namespace engine {

Array::~Array() {
    removeAllObjects();
}

Array* Array::create() {
    return autoreleased(new Array());
}

Array* Array::createWithCapacity(std::size_t capacity) {
    auto* array = new Array();
    // Only storage is set aside; count() is still 0.
    array->reserve(capacity);
    return autoreleased(array);
}

Object* Array::objectAt(std::size_t index) const {
    return index < objects_.size() ? objects_[index] : nullptr;
}

Object* Array::lastObject() const {
    return objects_.empty() ? nullptr : objects_.back();
}

std::size_t Array::indexOf(const Object* object) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i] == object) {
            return i;
        }
    }
    return npos;
}

// Makes two passes, pointers first and then isEqual, which is asked of the element. A String "a"
// is thus found through another String "a", for which indexOf gives npos.
bool Array::containsObject(const Object* object) const {
    if (indexOf(object) != npos) {
        return true;
    }
    for (const Object* element : objects_) {
        if (element->isEqual(object)) {
            return true;
        }
    }
    return false;
}

void Array::addObject(Object* object) {
    assert(object && "an engine array holds no null");
    object->retain();
    objects_.push_back(object);
}

void Array::insertObject(Object* object, std::size_t index) {
    assert(object && "an engine array holds no null");
    object->retain();
    if (index >= objects_.size()) {
        objects_.push_back(object);
    } else {
        objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
}

void Array::replaceObjectAt(std::size_t index, Object* object) {
    assert(object && "an engine array holds no null");
    // An index past the end is ignored here, where insertObject would append. Storing the object
    // already in place leaves its count alone.
    if (index >= objects_.size() || objects_[index] == object) {
        return;
    }
    object->retain();
    objects_[index]->release();
    objects_[index] = object;
}

void Array::removeObjectAt(std::size_t index) {
    if (index >= objects_.size()) {
        return;
    }
    Object* object = objects_[index];
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
}

void Array::removeObject(const Object* object) {
    // For an absent object indexOf gives npos, the largest size_t, which fails the range check
    // there, so nothing is removed.
    removeObjectAt(indexOf(object));
}

void Array::removeLastObject() {
    if (!objects_.empty()) {
        removeObjectAt(objects_.size() - 1);
    }
}

void Array::removeAllObjects() {
    // Take the list first: releasing an element may run code that looks at this array.
    std::vector<Object*> objects;
    objects.swap(objects_);
    for (Object* object : objects) {
        object->release();
    }
    // The storage stays for the next fill (a grid refilled every spin allocates nothing), unless
    // a release added elements meanwhile.
    if (objects_.empty()) {
        // These pointers were released above and must not be used again; clear() drops them but
        // keeps the capacity, which the swap hands back.
        objects.clear();
        objects_.swap(objects);
    }
}

Object* Array::copy() const {
    auto* array = new Array();
    array->reserve(objects_.size());
    for (Object* object : objects_) {
        // The elements are shared, not cloned; addObject takes the new array's own reference to
        // each.
        array->addObject(object);
    }
    return array;
}

}  // namespace engine
