#pragma once

#include <cstddef>

#include "LMREngine/Timers/LinkedObject.h"

namespace lumora {

// A doubly linked list of untyped object pointers behind a sentinel head that is never removed.
// It owns its nodes, not the objects.
class LinkedArray {
public:
    LinkedArray();
    ~LinkedArray();
    LinkedArray(const LinkedArray&) = delete;
    LinkedArray& operator=(const LinkedArray&) = delete;

    // Appends after the last node.
    LinkedObject* Add(void* object);
    // Removes the node and returns the one before it, so a walk can go on from there. The head
    // itself is never removed.
    LinkedObject* RemoveCurrent(LinkedObject* node);
    std::size_t Count() const { return count_; }

    LinkedObject* head() const { return head_; }
    LinkedObject* last() const { return last_; }

private:
    std::size_t count_ = 0;
    LinkedObject* head_;
    LinkedObject* last_;
};

}  // namespace lumora
