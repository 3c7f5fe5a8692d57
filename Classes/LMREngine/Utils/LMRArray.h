#pragma once

#include "engine/base/Object.h"

namespace lumora {

// A list of up to 200 untyped pointers kept inside the object itself, so it never allocates. It
// neither owns what it holds nor takes references on it.
class LMRArray : public engine::Object {
public:
    static constexpr int kCapacity = 200;

    LMRArray() = default;

    // Appends. A full array keeps what it holds, refuses the pointer, logs it and answers false.
    bool AddObject(void* object);
    // Inserts at the index: past the end appends, a negative index inserts first. Refused as above
    // when the array is full.
    bool AddObject(void* object, int index);
    // The elements after the index move down by one. An index outside 0 … count − 1 does nothing.
    void RemoveObjectAtIndex(int index);
    // Removes the first element with the same address; nothing when there is none.
    void RemoveObject(const void* object);
    bool ContainsObject(const void* object) const;
    // The first index whose element the object says it equals (its own isEqual); −1 when none.
    int GetIndexOfObject(const engine::Object* object) const;
    int Count() const { return count_; }
    // Null for an index outside 0 … count − 1.
    void* ObjectAtIndex(int index) const;
    // Forgets every element; nothing is released.
    void RemoveAllObjects();

private:
    void* slots_[kCapacity] = {};
    int count_ = 0;
};

}  // namespace lumora
